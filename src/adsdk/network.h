#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adsdk/ad_service.h"
#include "adsdk/ads.h"
#include "adsdk/event.h"
#include "adsdk/types.h"

namespace adsdk {

// How the network answers loads of one format or one unit.
struct LoadRule {
  double fillRate = 1.0;           // chance that a load fills, drawn from the seeded stream
  double latency = 0.5;            // unscaled seconds from the request to the answer
  std::string error = "No fill.";  // the message of a load that does not fill
  // A faulty answer to full-screen loads: neither an advertisement nor an error.
  bool answerEmpty = false;
};

// One request as the network received it.
struct RequestRecord {
  Format format = Format::Banner;
  std::string unitId;
  std::map<std::string, std::string> extras;
  std::optional<AdSize> size;                    // banner views
  std::optional<AdPosition> position;            // banner views
  std::optional<ScreenOrientation> orientation;  // app-open advertisements
  // The value of an extra; empty when the request does not carry it.
  std::string Extra(std::string_view key) const;
};

// The full-screen advertisement on display.
struct ShownAd {
  Format format = Format::Interstitial;
  std::string unitId;
  double secondsOnScreen = 0.0;  // unscaled
  bool rewardGranted = false;
};

// A banner view on screen, for drawing.
struct VisibleView {
  Format format = Format::Banner;
  std::string unitId;
  AdSize size;
  AdPosition position = AdPosition::Bottom;
};

// The advertising network behind the service, simulated on this device. It answers in
// unscaled time, advanced by the engine's frames, and its choices come from its own
// seeded stream, so the same seed and the same calls give the same run. It attaches
// itself to the running engine (a frame service and a focus listener) on Reset,
// AdService::Initialize and AppStateNotifier::AppStateChanged.
//
// Defaults: every load fills after 0.5 s; a full-screen advertisement closes by itself
// 3 s after it opened, a rewarded one granting its reward first.
class SimulatedNetwork {
 public:
  static constexpr double kAutoCloseSeconds = 3.0;
  // The device's screen in density-independent pixels.
  static constexpr int kScreenShortSide = 412;
  static constexpr int kScreenLongSide = 915;

  static SimulatedNetwork& Get();

  // Forgets every advertisement, request, rule, handler of the app-state notifier and
  // queued action, stops the service's thread, sets the clock back to its epoch and the
  // main-thread option back to off. Call on the main thread once the run's engine exists
  // (and after engine::Application::Reset, if the caller resets that too).
  void Reset(std::uint64_t seed = 0);

  // Answers of loads requested from now on; loads in flight keep theirs. A unit's rule
  // overrides its format's.
  void SetFill(Format format, bool fill);
  void SetFillAll(bool fill);
  void SetRule(Format format, LoadRule rule);
  void SetUnitRule(Format format, std::string unitId, LoadRule rule);
  void SetRewardItem(Reward reward);  // granted by rewarded advertisements loaded later
  void SetOrientation(ScreenOrientation orientation);
  ScreenOrientation orientation() const;

  // The user. In manual mode a full-screen advertisement stays up until Close.
  void SetManual(bool manual);
  bool manual() const;
  // Each returns false when there is nothing to act on.
  bool Close();               // the user closes the full-screen advertisement on display
  bool GrantReward();         // the user earns the reward of the rewarded one on display (once)
  bool Click(Format format);  // the user taps the advertisement of that format on screen
  // The next show of a full-screen advertisement that would open fails instead; the
  // advertisement stays showable.
  void FailNextShow();

  std::optional<ShownAd> Showing() const;
  // A full-screen advertisement is on display: its screen covers the game's, and the
  // engine runs no frame of the game until it closes.
  bool CoversGame() const;
  // Full-screen formats: on display. Banner and rectangle: a loaded view not hidden.
  bool IsShowing(Format format) const;
  std::vector<VisibleView> VisibleViews() const;

  int RequestCount(Format format) const;
  std::optional<RequestRecord> LastRequest(Format format) const;
  std::vector<RequestRecord> Requests() const;

  // Blocks until the service's thread has delivered everything handed to it (events
  // raised off the main thread). Returns at once on that thread itself.
  void WaitForDeliveries();

  ~SimulatedNetwork();
  SimulatedNetwork(const SimulatedNetwork&) = delete;
  SimulatedNetwork& operator=(const SimulatedNetwork&) = delete;

 private:
  friend class AdService;
  friend class MainThreadExecutor;
  friend class AppStateNotifier;
  friend class LocalClock;
  friend class BannerView;
  friend class FullScreenAd;
  friend class InterstitialAd;
  friend class RewardedAd;
  friend class AppOpenAd;
  struct Impl;
  struct AttachGuard;
  using FullScreenLoaded =
      std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;

  SimulatedNetwork();

  void EnsureAttached();
  void RegisterFocusListener();
  void OnFocusChanged(std::uint64_t generation, bool foreground);
  void FrameService();
  void Deliver(std::function<void()> event);

  void Initialize(std::function<void(const InitializationStatus&)> onComplete);
  void SetOnMainThread(bool onMainThread);
  bool onMainThread() const;
  void Execute(std::function<void()> action);
  Event<AppState>& appStateChanged();
  LocalClock::TimePoint Now() const;
  void AdvanceClock(double seconds);

  void Register(const std::shared_ptr<BannerView>& view);
  void LoadView(BannerView& view, const AdRequest& request);
  void SetVisible(BannerView& view, bool visible);
  void DestroyView(BannerView& view);
  bool ViewAlive(const BannerView& view) const;

  void LoadFullScreen(Format format, std::string unitId, const AdRequest& request,
                      std::optional<ScreenOrientation> orientation, FullScreenLoaded onLoaded);
  bool CanShow(const FullScreenAd& ad) const;
  void DestroyAd(FullScreenAd& ad);
  void Show(std::shared_ptr<FullScreenAd> ad, std::function<void(const Reward&)> onReward);

  std::unique_ptr<Impl> impl_;
};

}  // namespace adsdk
