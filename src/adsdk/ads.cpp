/*
 * Turns the calls a game makes on its advertisement objects into calls on the one
 * SimulatedNetwork, which decides the outcomes. The objects hold their identity and a few flags
 * that the network changes under its lock; nothing here raises an event. A full-screen load wraps
 * the caller's callback in a lambda that casts the network's base pointer to the type asked for.
 * Results come back later, through that callback or the object's events.
 */
#include "adsdk/ads.h"

#include <utility>

#include "adsdk/network.h"

namespace adsdk {

// Only a size equal to the medium rectangle makes a Rectangle; any other size, even an invalid
// one, counts as a Banner. The format picks the load rule and the request counter.
BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : unitId_(std::move(unitId)),
      size_(size),
      position_(position),
      format_(size == AdSize::MediumRectangle() ? Format::Rectangle : Format::Banner) {}

std::shared_ptr<BannerView> BannerView::Create(std::string unitId, AdSize size,
                                               AdPosition position) {
  // make_shared cannot reach the private constructor. A shared_ptr must own the view before it
  // loads, since the network takes a weak pointer from the view itself.
  std::shared_ptr<BannerView> view(new BannerView(std::move(unitId), size, position));
  SimulatedNetwork::Get().Register(view);
  return view;
}

void BannerView::LoadAd(const AdRequest& request) {
  SimulatedNetwork::Get().LoadView(*this, request);
}
void BannerView::Show() {
  SimulatedNetwork::Get().SetVisible(*this, true);
}
void BannerView::Hide() {
  SimulatedNetwork::Get().SetVisible(*this, false);
}
void BannerView::Destroy() {
  SimulatedNetwork::Get().DestroyView(*this);
}

FullScreenAd::FullScreenAd(Format format, std::string unitId)
    : format_(format), unitId_(std::move(unitId)) {}

bool FullScreenAd::CanShowAd() const {
  return SimulatedNetwork::Get().CanShow(*this);
}
void FullScreenAd::Destroy() {
  SimulatedNetwork::Get().DestroyAd(*this);
}

void FullScreenAd::ShowAd(std::function<void(const Reward&)> onReward) {
  // The network holds this pointer while the advertisement is on screen, so the caller may drop
  // its own.
  SimulatedNetwork::Get().Show(shared_from_this(), std::move(onReward));
}

InterstitialAd::InterstitialAd(std::string unitId)
    : FullScreenAd(Format::Interstitial, std::move(unitId)) {}

void InterstitialAd::Load(std::string unitId, const AdRequest& request, LoadCallback onLoaded) {
  SimulatedNetwork::Get().LoadFullScreen(
      Format::Interstitial, std::move(unitId), request, std::nullopt,
      [onLoaded = std::move(onLoaded)](std::shared_ptr<FullScreenAd> ad,
                                       std::optional<AdError> error) {
        // A null pointer casts to null, so a failed load passes through unchanged. The cast fits
        // because the network builds the object from the format given above.
        if (onLoaded) onLoaded(std::static_pointer_cast<InterstitialAd>(ad), std::move(error));
      });
}

void InterstitialAd::Show() {
  ShowAd(nullptr);
}

RewardedAd::RewardedAd(std::string unitId, Reward reward)
    : FullScreenAd(Format::Rewarded, std::move(unitId)), reward_(std::move(reward)) {}

void RewardedAd::Load(std::string unitId, const AdRequest& request, LoadCallback onLoaded) {
  SimulatedNetwork::Get().LoadFullScreen(
      Format::Rewarded, std::move(unitId), request, std::nullopt,
      [onLoaded = std::move(onLoaded)](std::shared_ptr<FullScreenAd> ad,
                                       std::optional<AdError> error) {
        if (onLoaded) onLoaded(std::static_pointer_cast<RewardedAd>(ad), std::move(error));
      });
}

void RewardedAd::Show(std::function<void(const Reward&)> onReward) {
  ShowAd(std::move(onReward));
}

AppOpenAd::AppOpenAd(std::string unitId) : FullScreenAd(Format::AppOpen, std::move(unitId)) {}

void AppOpenAd::Load(std::string unitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback onLoaded) {
  // The orientation is only kept in the request record; it does not affect the answer.
  SimulatedNetwork::Get().LoadFullScreen(
      Format::AppOpen, std::move(unitId), request, orientation,
      [onLoaded = std::move(onLoaded)](std::shared_ptr<FullScreenAd> ad,
                                       std::optional<AdError> error) {
        if (onLoaded) onLoaded(std::static_pointer_cast<AppOpenAd>(ad), std::move(error));
      });
}

void AppOpenAd::Show() {
  ShowAd(nullptr);
}

}  // namespace adsdk
