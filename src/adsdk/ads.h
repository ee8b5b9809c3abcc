#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "adsdk/event.h"
#include "adsdk/types.h"

namespace adsdk {

class SimulatedNetwork;

// A view that stays on screen over the game: a banner or a medium rectangle. It is
// visible from creation (once loaded) until hidden or destroyed.
class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> Create(std::string unitId, AdSize size, AdPosition position);

  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  // A new load replaces one still in flight.
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  // Removes the view for good: nothing is shown and no event is raised after it.
  void Destroy();

  const std::string& unitId() const { return unitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  Format format() const { return format_; }

  Event<> OnAdLoaded;
  Event<const AdError&> OnAdFailedToLoad;
  Event<> OnAdImpression;
  Event<> OnAdClicked;
  Event<> OnAdOpened;  // the user opened the advertisement's page over the game
  Event<> OnAdClosed;
  Event<const AdValue&> OnAdPaid;

 private:
  friend class SimulatedNetwork;
  BannerView(std::string unitId, AdSize size, AdPosition position);

  const std::string unitId_;
  const AdSize size_;
  const AdPosition position_;
  const Format format_;
  // Guarded by the network's lock.
  bool loaded_ = false;
  bool visible_ = true;
  bool destroyed_ = false;
  std::uint64_t loadId_ = 0;
};

// What every full-screen advertisement offers. One advertisement is shown at most once.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  // False once it was shown or destroyed. A show that failed leaves it showable.
  bool CanShowAd() const;
  // Frees it; an advertisement on screen stays there until the user closes it.
  void Destroy();

  const std::string& unitId() const { return unitId_; }
  Format format() const { return format_; }

  Event<> OnAdOpened;
  Event<> OnAdClosed;
  Event<const AdError&> OnAdFailedToShow;
  Event<> OnAdImpression;
  Event<> OnAdClicked;
  Event<const AdValue&> OnAdPaid;

 protected:
  FullScreenAd(Format format, std::string unitId);
  void ShowAd(std::function<void(const Reward&)> onReward);

 private:
  friend class SimulatedNetwork;
  const Format format_;
  const std::string unitId_;
  // Guarded by the network's lock.
  bool shown_ = false;
  bool destroyed_ = false;
};

class InterstitialAd final : public FullScreenAd {
 public:
  // Exactly one of the two is set.
  using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
  static void Load(std::string unitId, const AdRequest& request, LoadCallback onLoaded);
  void Show();

 private:
  friend class SimulatedNetwork;
  explicit InterstitialAd(std::string unitId);
};

class RewardedAd final : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
  static void Load(std::string unitId, const AdRequest& request, LoadCallback onLoaded);
  // onReward hears the reward when the user has earned it, at most once per showing.
  void Show(std::function<void(const Reward&)> onReward);
  const Reward& GetRewardItem() const { return reward_; }

 private:
  friend class SimulatedNetwork;
  RewardedAd(std::string unitId, Reward reward);
  const Reward reward_;
};

class AppOpenAd final : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;
  static void Load(std::string unitId, ScreenOrientation orientation, const AdRequest& request,
                   LoadCallback onLoaded);
  void Show();

 private:
  friend class SimulatedNetwork;
  explicit AppOpenAd(std::string unitId);
};

}  // namespace adsdk
