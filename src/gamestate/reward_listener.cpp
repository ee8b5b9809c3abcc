#include "gamestate/reward_listener.h"

#include "ads/ad_manager.h"

namespace gamestate {

void RewardListener::Listen(std::function<void()> handler) {
  Stop();
  if (AdManager* ads = AdManager::Instance())
    id_ = ads->onRewardedAdComplete.Add(std::move(handler));
}

void RewardListener::Stop() {
  if (id_ == 0) return;
  // The manager lives for the run; it is looked up again rather than kept here.
  if (AdManager* ads = AdManager::Instance()) ads->onRewardedAdComplete.Remove(id_);
  id_ = 0;
}

}  // namespace gamestate
