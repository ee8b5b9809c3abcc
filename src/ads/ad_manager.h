#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ads/game_event.h"
#include "adsdk/ad_service.h"
#include "adsdk/ads.h"
#include "adsdk/types.h"
#include "engine/gameobject.h"
#include "engine/script.h"
#include "engine/script_info.h"

// The kinds of banner the manager can request.
enum class BannerAdType { SimpleBanner = 0, SmartBanner = 1 };

// The manager's settings as the bootstrap scene configures them.
struct AdManagerConfig {
  std::string privacyPolicyLink;
  adsdk::ScreenOrientation screenOrientation = adsdk::ScreenOrientation::Landscape;
  std::vector<std::string> appOpenAdIds;
  std::vector<std::string> bannerAdIds;
  std::vector<std::string> interstitalAdIds;
  std::vector<std::string> rewardedAdIds;
  std::string rectangleAdId;
  adsdk::AdPosition bannerAdPositionMainMenu = adsdk::AdPosition::Top;
  adsdk::AdPosition gamePlayBannerAdPosition = adsdk::AdPosition::Top;
  adsdk::AdPosition rectangleAdPosition = adsdk::AdPosition::Center;
  BannerAdType mainMenuBannerType = BannerAdType::SimpleBanner;
  BannerAdType gamePlayBannerType = BannerAdType::SimpleBanner;
  bool useTestAds = false;
};

// The one advertising manager of the run. It lives on the bootstrap scene's object, is
// kept across every scene load, asks for consent, starts the advertising service and
// requests, retries and shows every format. Screens reach it through Instance().
class AdManager : public engine::Script {
 public:
  // The service's published test units, used for every full-screen and rectangle request
  // in test mode.
  static constexpr std::string_view kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
  static constexpr std::string_view kTestRewardedId = "ca-app-pub-3940256099942544/5224354917";
  static constexpr std::string_view kTestAppOpenId = "ca-app-pub-3940256099942544/3419835294";
  static constexpr std::string_view kTestRectangleId = "ca-app-pub-3940256099942544/6300978111";
  static constexpr std::string_view kNoVideoToast =
      "Sorry! No Video is available. Kindly Try Again Later or Check Your Internet.";
  // Failures that still schedule a retry; the next one stops the format.
  static constexpr int kRetriedFailures = 20;

  // The manager, found among the active objects on first use and kept; null (with a log
  // line) when there is none.
  static AdManager* Instance();
  // The user's answer of this run: selects the "npa" extra of every request.
  static bool consent;
  static void ResetForTests();

  AdManager();
  ~AdManager() override;

  // What a scene file may set and press.
  static const engine::ScriptInfo& Info();

  // Set with the scene.
  AdManagerConfig config;
  engine::GameObject* consentDialog = nullptr;

  // Raised on the main thread once for each reward the user earned.
  GameEvent onRewardedAdComplete;

  // What screens call.
  void RequestBannerAdMainMenu();
  void RequestBannerAdGamePlay();
  void ShowBanner();
  void HideBanner();
  void RequestRectangleAd();
  void HideRectangle();
  void RequestInterstitial();
  void ShowInterstitial();
  void CreateAndLoadRewardedAd();
  void ShowRewardedAd();
  bool IsRewardedAvailable() const;
  void ShowPrivacy();
  void AcceptGDPRConsent();
  void DoNotAcceptGDPRConsenet();

  void IntializeMobileAds();

  // App-open advertisements.
  bool IsAppOpenAdAvailable() const;
  void DestroyAppOpenAd();
  static constexpr std::chrono::hours APPOPEN_TIMEOUT{4};

  // Runs the reward path as if the service had reported an earned reward: raises
  // onRewardedAdComplete, then logs the amount. For tests of the screens that listen.
  void GrantRewardForTests(double amount = 1.0);

  // Read-only views of the manager's bookkeeping, for tests and the debug view.
  int initAdIndexForTests() const { return initAdIndex; }
  int interstitialFailedCounterForTests() const { return interstitialFailedCounter; }
  bool isInterstitialStoppedForTests() const { return isInterstitialStopped; }
  int rewardedIndexForTests() const { return rewardedIndex; }
  int rewardedFailedCounterForTests() const { return rewardedFailedCounter; }
  bool isRewardedStoppedForTests() const { return isRewardedStopped; }
  int appOpenIndexForTests() const { return appOpenIndex; }
  int appOpenFailedCounterForTests() const { return appOpenFailedToLoadCounter; }
  bool appOpenStoppedForTests() const { return appOpenStopped; }
  bool consentSettled() const { return consentSettled_; }
  bool sdkReady() const { return sdkReady_; }

  const engine::MethodTable& NamedMethods() const override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // Outlives the manager in the callbacks handed to the service. `manager` is read and
  // cleared on the main thread only; other threads go by `mainThread`, fixed at creation.
  struct Alive {
    AdManager* manager = nullptr;
    const std::thread::id mainThread = std::this_thread::get_id();
  };

  void SettleConsent(bool accepted);
  void OnSdkReady();
  adsdk::AdRequest NpaRequest() const;
  static void PrintStatus(std::string message);

  // Interstitial.
  void RequestInit(int initIndex);
  void OnInterstitialLoaded(std::shared_ptr<adsdk::InterstitialAd> ad,
                            std::optional<adsdk::AdError> error);
  void ReInitializeInit();
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(std::string msg);

  // Rewarded.
  void LoadRewardedAd();
  void OnRewardedLoaded(std::shared_ptr<adsdk::RewardedAd> ad, std::optional<adsdk::AdError> error);
  void RequestRewarded();
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(std::string args);
  void OnReward(const adsdk::Reward& reward);

  // Banner and rectangle.
  void CreateBannerView(int idIndex, BannerAdType type, adsdk::AdPosition pos);

  // App-open.
  void RequestAndLoadAppOpenAd();
  void OnAppOpenLoaded(std::shared_ptr<adsdk::AppOpenAd> ad, std::optional<adsdk::AdError> error);
  void OnAppOpenFailedToShow(const adsdk::AdError& error);
  void LoadAppOpenAgain();
  void ShowAppOpneAdIfAvailable();
  static void OnAppStateChanged(const std::shared_ptr<Alive>& alive, adsdk::AppState state);

  // Runs `action` on the main thread during a later frame, if the manager still exists.
  template <class F>
  void OnMainThread(F action);
  // Wraps a handler of the service's callbacks: it runs at once on the main thread, is handed
  // to the main thread from any other, and is dropped once the manager is gone.
  template <class F>
  auto Delivered(F handler);
  // The unit of a request: the test unit in test mode, else entry `index` of `ids`.
  std::optional<std::string> UnitFor(const std::vector<std::string>& ids, int index,
                                     std::string_view testId, std::string_view format) const;

  std::shared_ptr<Alive> alive_;
  int appStateHandler_ = 0;
  bool duplicate_ = false;
  bool consentSettled_ = false;
  bool initializing_ = false;
  bool sdkReady_ = false;

  std::shared_ptr<adsdk::InterstitialAd> interstitial;
  int initAdIndex = 0;
  int interstitialFailedCounter = 0;
  bool isInterstitialStopped = false;
  bool initLoaded = false;

  std::shared_ptr<adsdk::RewardedAd> rewardedAd;
  int rewardedIndex = 0;
  int rewardedFailedCounter = 0;
  bool isRewardedStopped = false;

  std::shared_ptr<adsdk::BannerView> bannerView;
  std::shared_ptr<adsdk::BannerView> rectangleAdBannerView;

  std::shared_ptr<adsdk::AppOpenAd> appOpenAd;
  adsdk::LocalClock::TimePoint appOpenExpireTime{};
  int appOpenIndex = 0;
  int appOpenFailedToLoadCounter = 0;
  bool appOpenStopped = false;

  static AdManager* instance_;
};
