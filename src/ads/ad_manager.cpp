/*
 * Runs the game's ads from one manager that outlives scene changes: it settles the player's
 * consent, starts the ad service, then loads interstitial, rewarded, banner, rectangle and
 * app-open ads and shows them on request. Service callbacks reach the manager through Delivered
 * and OnMainThread, which share the alive_ token, so work that arrives after the manager has gone
 * is dropped. Interstitial and rewarded load failures and app-open show failures are retried by
 * name after growing delays, up to a limit. Consent must be stored before the service starts,
 * because requests built by NpaRequest read it.
 */
#include "ads/ad_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "progress/keys.h"

// Cache for Instance(); both the destructor and OnDestroy clear it, but only when it points at the
// manager that is going away, so a duplicate cannot wipe out the kept one.
AdManager* AdManager::instance_ = nullptr;

// The description is built on the first call and the same object is returned from then on.
const engine::ScriptInfo& AdManager::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<AdManager>("AdManager")
          .Field("consentDialog", &AdManager::consentDialog)
          .Handler("AcceptGDPRConsent", &AdManager::AcceptGDPRConsent)
          .Handler("DoNotAcceptGDPRConsenet", &AdManager::DoNotAcceptGDPRConsenet)
          .Done();
  return info;
}
// Static, so requests can read it whichever manager lives; it starts as a refusal until
// SettleConsent stores the answer.
bool AdManager::consent = false;

namespace {

// 2, 4, 8, 16, 32, then 64 seconds.
double RetryDelay(int failures) {
  // The exponent is capped at 6: one failure gives 2 s, three give 8 s, and six or more give 64 s.
  // Callers pass the count with the new failure included, so the 1 s of a zero count does not
  // occur here.
  return std::ldexp(1.0, std::min(6, failures));
}

// The next entry of a list of `count`, wrapping; stays put on an empty list.
int NextIndex(int index, std::size_t count) {
  if (count == 0) return index;
  // With three entries, index 1 goes to 2 and index 2 goes back to 0.
  return static_cast<int>((static_cast<std::size_t>(index) + 1) % count);
}

// Returns a pointer into the list itself, or nullptr for a negative index or one past the end. The
// pointer holds only while the list is unchanged, so callers use it or copy it at once.
const std::string* Entry(const std::vector<std::string>& list, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return &list[static_cast<std::size_t>(index)];
}

std::string PaidLine(std::string_view what, const adsdk::AdValue& value) {
  return fmt::format("{0} (currency: {1}, value: {2}", what, value.currencyCode, value.value);
}

// Shortest text that reads back as the same number, never in exponent form.
std::string PlainDecimal(double amount) {
  // Fixed notation can be long: the largest double has 309 digits before the point, and the
  // tiniest ones need over 300 zeros after it. 400 characters hold either, with the sign.
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::fixed);
  if (ec != std::errc{}) return fmt::format("{}", amount);
  // to_chars writes no terminating zero, so the string is cut at the returned end. 10.0 becomes
  // "10" and 0.5 stays "0.5".
  return std::string(buffer, end);
}

}  // namespace

// The token is shared with every callback handed out below. A callback keeps the token alive, not
// the manager, and finds a null manager pointer once this object is gone.
AdManager::AdManager() : alive_(std::make_shared<Alive>()) {
  alive_->manager = this;
}

AdManager::~AdManager() {
  // Repeated here because OnDestroy returns early for a duplicate and would leave its token
  // pointing at a dead object.
  alive_->manager = nullptr;
  if (instance_ == this) instance_ = nullptr;
}

// Returns the cached manager or searches the running engine for one. A failed search is not
// remembered, so the next call looks again; callers must expect nullptr when there is no engine or
// no manager.
AdManager* AdManager::Instance() {
  if (instance_) return instance_;
  engine::Engine* running = engine::Engine::Current();
  AdManager* found = running ? running->FindObjectOfType<AdManager>() : nullptr;
  if (!found) {
    engine::Log::Info("Cannot Find Object of TYpe AdManager");
    return nullptr;
  }
  instance_ = found;
  return found;
}

// Clears the static state, which would otherwise carry over from one test's game to the next.
void AdManager::ResetForTests() {
  instance_ = nullptr;
  consent = false;
}

// These strings are the ones passed to Invoke for delayed retries. Renaming one means changing the
// table and the Invoke call together.
const engine::MethodTable& AdManager::NamedMethods() const {
  static const engine::MethodTable table = engine::MakeMethodTable<AdManager>({
      {"ReInitializeInit", &AdManager::ReInitializeInit},
      {"RequestRewarded", &AdManager::RequestRewarded},
      {"LoadAppOpenAgain", &AdManager::LoadAppOpenAgain},
  });
  return table;
}

// Queues an action that takes the manager. Whether the manager still exists is asked when the
// action runs, not when it is queued, since it can be destroyed in between.
template <class F>
void AdManager::OnMainThread(F action) {
  adsdk::MainThreadExecutor::ExecuteInUpdate([alive = alive_, action = std::move(action)] {
    if (alive->manager) action(*alive->manager);
  });
}

// Wraps a handler so that it receives the manager as its first argument, followed by the event's
// own arguments. On the main thread it runs at once; from another thread it is queued. In both
// cases it is skipped if the manager has gone.
template <class F>
auto AdManager::Delivered(F handler) {
  // The service raises its events on the main thread once told to; anything that still
  // arrives on its own thread is handed over rather than touching the manager there.
  return [alive = alive_, handler = std::move(handler)](auto&&... args) {
    // Only the main thread may look at the manager: it can be going away meanwhile.
    if (std::this_thread::get_id() == alive->mainThread) {
      if (alive->manager) handler(*alive->manager, args...);
      return;
    }
    // The arguments are copied into the queued work, because references to the event's data may be
    // dead by the time it runs.
    adsdk::MainThreadExecutor::ExecuteInUpdate([alive, handler, ... copies = args] {
      if (alive->manager) handler(*alive->manager, copies...);
    });
  };
}

// ---------------------------------------------------------------------------------------
// Lifetime and consent

void AdManager::Awake() {
  // Instance() also caches what it finds, so the first manager to get here normally finds itself
  // and becomes the kept one.
  AdManager* kept = Instance();
  if (kept != this) {
    // A second bootstrap: the manager of the run is already there.
    duplicate_ = true;
    // duplicate_ is already set at this point, which makes Start and OnDestroy leave the shared
    // state and the kept manager alone.
    engine::Destroy(gameObject());
    // The kept manager has finished its consent step and will not load the next scene again, so
    // the duplicate does it. If consent is still open, the kept manager's SettleConsent will move
    // on instead.
    if (kept && kept->consentSettled_) engine::SceneManager::LoadScene(1);
    return;
  }
  // SettleConsent loads another scene, and the loaded ads and pending retries must survive that.
  engine::DontDestroyOnLoad(gameObject());
  // The handler captures the token rather than this, because the event may arrive on the service's
  // thread while the manager is being destroyed. The returned id is kept for removal in OnDestroy.
  appStateHandler_ = adsdk::AppStateNotifier::AppStateChanged().Add(
      [alive = alive_](adsdk::AppState state) { OnAppStateChanged(alive, state); });
}

void AdManager::Start() {
  if (duplicate_) return;
  // The dialog was shown in an earlier run, so the stored answer is applied again through the same
  // path as a button press. A stored value other than 1 counts as a refusal.
  if (engine::Settings::GetInt(progress::kConsentShown) != 0) {
    if (engine::Settings::GetInt(progress::kConsent) == 1) {
      AcceptGDPRConsent();
    } else {
      DoNotAcceptGDPRConsenet();
    }
    return;
  }
  if (consentDialog) consentDialog->SetActive(true);
  // Marked when the dialog appears, not when it is answered; from the next start on, the stored
  // answer is used without asking.
  engine::Settings::SetInt(progress::kConsentShown, 1);
}

void AdManager::OnDestroy() {
  // A duplicate never registered a state handler and does not own the cached instance, so it has
  // nothing to undo.
  if (duplicate_) return;
  // Zero means that no handler is registered; resetting the id keeps a second call from removing
  // it twice.
  if (appStateHandler_ != 0) {
    adsdk::AppStateNotifier::AppStateChanged().Remove(appStateHandler_);
    appStateHandler_ = 0;
  }
  // From here on, callbacks and queued actions that hold the token do nothing.
  alive_->manager = nullptr;
  if (instance_ == this) instance_ = nullptr;
}

void AdManager::AcceptGDPRConsent() {
  SettleConsent(true);
}

void AdManager::DoNotAcceptGDPRConsenet() {
  SettleConsent(false);
}

// Shared end of both answers and of the stored one. The consent flag is set before the service
// starts, since the first ad requests may follow as soon as it is ready. consentSettled_ tells a
// later duplicate that it may go straight to scene 1.
void AdManager::SettleConsent(bool accepted) {
  if (consentDialog) consentDialog->SetActive(false);
  engine::Settings::SetInt(progress::kConsent, accepted ? 1 : 0);
  consent = accepted;
  consentSettled_ = true;
  IntializeMobileAds();
  engine::SceneManager::LoadScene(1);
}

void AdManager::IntializeMobileAds() {
  adsdk::AdService::SetRaiseAdEventsOnMainThread(true);
  // The service starts once per run, whatever calls this again.
  if (initializing_) return;
  // Set before the call and never cleared here, so a repeat while the service is still starting is
  // also turned away.
  initializing_ = true;
  adsdk::AdService::Initialize(
      Delivered([](AdManager& self, const adsdk::InitializationStatus&) { self.OnSdkReady(); }));
}

// Makes the first request for four kinds of ad; the guard keeps a repeated ready signal from
// requesting them twice. The rectangle is not among them and waits for RequestRectangleAd.
void AdManager::OnSdkReady() {
  if (sdkReady_) return;
  sdkReady_ = true;
  RequestBannerAdMainMenu();
  RequestInit(0);
  LoadRewardedAd();
  RequestAndLoadAppOpenAd();
}

void AdManager::ShowPrivacy() {
  // Only a web link leaves the game; anything else configured here is refused.
  if (!engine::Application::OpenURL(config.privacyPolicyLink)) {
    engine::Log::Error(
        fmt::format("The privacy link \"{}\" is not a web link", config.privacyPolicyLink));
  }
}

// Builds a fresh request each time, so a changed consent takes effect with the next ad loaded. The
// "npa" extra is "0" after acceptance and "1" otherwise.
adsdk::AdRequest AdManager::NpaRequest() const {
  adsdk::AdRequest request;
  request.extras["npa"] = consent ? "0" : "1";
  return request;
}

// Queues the line instead of logging it directly, so it can be called from whichever thread raises
// an event. It therefore appears in the log after lines written directly at the same moment.
void AdManager::PrintStatus(std::string message) {
  adsdk::MainThreadExecutor::ExecuteInUpdate(
      [message = std::move(message)] { engine::Log::Info(message); });
}

std::optional<std::string> AdManager::UnitFor(const std::vector<std::string>& ids, int index,
                                              std::string_view testId,
                                              std::string_view format) const {
  // The test identifier is chosen before the list is looked at, so test ads work with an empty
  // list or an index out of range.
  if (config.useTestAds) return std::string(testId);
  if (const std::string* unit = Entry(ids, index)) return *unit;
  engine::Log::Error(fmt::format("No {} unit identifier at entry {}", format, index));
  // An empty result has already been logged; the caller just drops its request.
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Interstitial

void AdManager::RequestInterstitial() {
  RequestInit(initAdIndex);
}

// Asks for the entry given, without storing it in initAdIndex. The answer arrives later in
// OnInterstitialLoaded.
void AdManager::RequestInit(int initIndex) {
  adsdk::AdRequest request = NpaRequest();
  auto unit = UnitFor(config.interstitalAdIds, initIndex, kTestInterstitialId, "interstitial");
  if (!unit) return;
  adsdk::InterstitialAd::Load(
      *unit, request,
      Delivered([](AdManager& self, const std::shared_ptr<adsdk::InterstitialAd>& ad,
                   const std::optional<adsdk::AdError>& error) {
        self.OnInterstitialLoaded(ad, error);
      }));
}

void AdManager::OnInterstitialLoaded(std::shared_ptr<adsdk::InterstitialAd> ad,
                                     std::optional<adsdk::AdError> error) {
  // An error goes to the counted retry; a missing ad without an error is only logged and schedules
  // nothing.
  if (error) {
    HandleInterstitialFailedToLoad(error->message);
    return;
  }
  if (!ad) {
    PrintStatus("Interstitial ad failed to load.");
    return;
  }
  PrintStatus("Interstitial ad loaded.");
  interstitial = ad;
  HandleInterstitialLoaded();

  // Handlers that only print need no manager and are added bare. Those that touch the manager go
  // through Delivered.
  ad->OnAdOpened.Add([] { PrintStatus("Interstitial ad opening."); });
  ad->OnAdClosed.Add(Delivered([](AdManager& self) {
    PrintStatus("Interstitial ad closed.");
    // Replaces the ad that was just watched. initLoaded is still true from its load, so the same
    // entry is requested again.
    self.ReInitializeInit();
  }));
  ad->OnAdImpression.Add([] { PrintStatus("Interstitial ad recorded an impression."); });
  ad->OnAdClicked.Add([] { PrintStatus("Interstitial ad recorded a click."); });
  ad->OnAdFailedToShow.Add([](const adsdk::AdError& e) {
    PrintStatus("Interstitial ad failed to show with error: " + e.message);
  });
  ad->OnAdPaid.Add([](const adsdk::AdValue& value) {
    PrintStatus(PaidLine("Interstitial ad received a paid event.", value));
  });
}

void AdManager::HandleInterstitialLoaded() {
  OnMainThread([](AdManager& self) {
    // A successful load starts the count anew, so only failures in a row lead to longer delays and
    // to the stop.
    self.interstitialFailedCounter = 0;
    self.initLoaded = true;
    engine::Log::Info("HandleInterstitialLoaded event received");
  });
}

void AdManager::HandleInterstitialFailedToLoad(std::string msg) {
  OnMainThread([msg = std::move(msg)](AdManager& self) {
    if (self.isInterstitialStopped) return;
    self.initLoaded = false;
    // old is the count before this failure. The first failure has old 0 and waits RetryDelay(1), 2
    // s; the second waits 4 s. Once old reaches kRetriedFailures, no retry is scheduled and the
    // stop flag makes ReInitializeInit and later failures return at once.
    int old = self.interstitialFailedCounter++;
    if (old < kRetriedFailures) {
      self.Invoke("ReInitializeInit", RetryDelay(old + 1));
    } else {
      PrintStatus("Interstitail is not available Right Now");
      self.isInterstitialStopped = true;
    }
    engine::Log::Info("HandleInterstitialFailedToLoad event received with message: " + msg);
  });
}

void AdManager::ReInitializeInit() {
  if (isInterstitialStopped) return;
  if (interstitial) interstitial->Destroy();
  // Moves to the next entry only if there is no ad to show and the last load failed. After a
  // failure on the last of three entries, index 2 wraps to 0; after a normal close the index
  // stays.
  if ((!interstitial || !interstitial->CanShowAd()) && !initLoaded) {
    initAdIndex = NextIndex(initAdIndex, config.interstitalAdIds.size());
  }
  RequestInit(initAdIndex);
}

void AdManager::ShowInterstitial() {
  // Returns silently while no interstitial has ever loaded; the error and the new request below
  // are for an ad that exists but cannot be shown.
  if (!interstitial) return;
  if (interstitial->CanShowAd()) {
    interstitial->Show();
    return;
  }
  engine::Log::Error("Interstital is Not Avaliable Requesting Again*****");
  RequestInit(initAdIndex);
}

// ---------------------------------------------------------------------------------------
// Rewarded

void AdManager::CreateAndLoadRewardedAd() {
  LoadRewardedAd();
}

// Requests the entry at rewardedIndex without moving it, so closing an ad reloads the same unit.
// RequestRewarded is the way that moves on.
void AdManager::LoadRewardedAd() {
  auto unit = UnitFor(config.rewardedAdIds, rewardedIndex, kTestRewardedId, "rewarded");
  if (!unit) return;
  adsdk::RewardedAd::Load(
      *unit, NpaRequest(),
      Delivered(
          [](AdManager& self, const std::shared_ptr<adsdk::RewardedAd>& ad,
             const std::optional<adsdk::AdError>& error) { self.OnRewardedLoaded(ad, error); }));
}

void AdManager::OnRewardedLoaded(std::shared_ptr<adsdk::RewardedAd> ad,
                                 std::optional<adsdk::AdError> error) {
  // As with interstitials, only a reported error enters the delayed retry.
  if (error) {
    PrintStatus("Rewarded ad failed to load with error: " + error->message);
    HandleRewardedAdFailedToLoad(error->message);
    return;
  }
  if (!ad) {
    PrintStatus("Rewarded ad failed to load.");
    return;
  }
  PrintStatus("Rewarded ad loaded.");
  // Replaces the previous ad, which stayed in rewardedAd while this one was loading.
  rewardedAd = ad;
  HandleRewardedAdLoaded();

  ad->OnAdOpened.Add([] { PrintStatus("Rewarded ad opening."); });
  ad->OnAdClosed.Add(Delivered([](AdManager& self) {
    PrintStatus("Rewarded ad closed.");
    self.LoadRewardedAd();
  }));
  ad->OnAdImpression.Add([] { PrintStatus("Rewarded ad recorded an impression."); });
  ad->OnAdClicked.Add([] { PrintStatus("Rewarded ad recorded a click."); });
  // A failure to show loads a new ad immediately, without the delay or the count used for load
  // failures.
  ad->OnAdFailedToShow.Add(Delivered([](AdManager& self, const adsdk::AdError& e) {
    self.LoadRewardedAd();
    PrintStatus("Rewarded ad failed to show with error: " + e.message);
  }));
  ad->OnAdPaid.Add([](const adsdk::AdValue& value) {
    PrintStatus(PaidLine("Rewarded ad received a paid event.", value));
  });
}

void AdManager::HandleRewardedAdLoaded() {
  OnMainThread([](AdManager&) { engine::Log::Info("HandleRewardedAdLoaded event received"); });
}

void AdManager::HandleRewardedAdFailedToLoad(std::string args) {
  OnMainThread([args = std::move(args)](AdManager& self) {
    if (self.isRewardedStopped) return;
    // Same schedule as for interstitials: 2 s after the first failure, then doubling up to 64 s,
    // until kRetriedFailures retries have been used.
    int old = self.rewardedFailedCounter++;
    if (old < kRetriedFailures) {
      self.Invoke("RequestRewarded", RetryDelay(old + 1));
    } else {
      PrintStatus("Rewarded is not available Right Now");
      self.isRewardedStopped = true;
    }
    engine::Log::Info("HandleRewardedAdFailedToLoad event received with message: " + args);
  });
}

// Target of the delayed retry. It moves to the next entry every time, since it is scheduled only
// after the current one failed to load.
void AdManager::RequestRewarded() {
  if (rewardedAd) rewardedAd->Destroy();
  rewardedIndex = NextIndex(rewardedIndex, config.rewardedAdIds.size());
  LoadRewardedAd();
}

void AdManager::ShowRewardedAd() {
  // Tests only that an ad object is held; IsRewardedAvailable also asks whether it can be shown.
  if (rewardedAd) {
    rewardedAd->Show(
        Delivered([](AdManager& self, const adsdk::Reward& reward) { self.OnReward(reward); }));
    return;
  }
  // Tells the player there is no video now and starts a load, so that a later attempt may find
  // one.
  engine::Toast::ShowLong(kNoVideoToast);
  PrintStatus("Rewarded ad is not ready yet.");
  LoadRewardedAd();
}

void AdManager::OnReward(const adsdk::Reward& reward) {
  // Listeners get the signal without the amount; the amount only goes to the log.
  onRewardedAdComplete.Raise();
  PrintStatus("Rewarded ad granted a reward: " + PlainDecimal(reward.amount));
}

// Takes the same path as a reward from a real ad, so tests exercise the listeners without showing
// one.
void AdManager::GrantRewardForTests(double amount) {
  OnReward({"reward", amount});
}

bool AdManager::IsRewardedAvailable() const {
  return rewardedAd && rewardedAd->CanShowAd();
}

// ---------------------------------------------------------------------------------------
// Banner and rectangle

void AdManager::CreateBannerView(int idIndex, BannerAdType type, adsdk::AdPosition pos) {
  PrintStatus("Creating banner view*********");
  // The old banner goes first, whatever happens next. If the entry below is missing, bannerView
  // stays empty, which is why callers test it before loading.
  if (bannerView) {
    bannerView->Destroy();
    bannerView.reset();
  }
  adsdk::AdSize size = adsdk::AdSize::Banner();
  if (type == BannerAdType::SmartBanner) {
    size = adsdk::AdSize::CurrentOrientationAnchoredAdaptive(adsdk::AdSize::FullWidth);
    // The adaptive banner uses entry 0 whatever the caller asked for: the gameplay banner passes
    // 1, yet gets entry 0 when its type is SmartBanner.
    idIndex = 0;
  }
  const std::string* unit = Entry(config.bannerAdIds, idIndex);
  if (!unit) {
    engine::Log::Error(fmt::format("No banner unit identifier at entry {}", idIndex));
    return;
  }
  bannerView = adsdk::BannerView::Create(*unit, size, pos);

  // Handlers are attached here, before the callers start LoadAd, so an early result is not missed.
  bannerView->OnAdLoaded.Add([] { PrintStatus("Banner ad loaded."); });
  bannerView->OnAdFailedToLoad.Add([](const adsdk::AdError& e) {
    PrintStatus("Banner ad failed to load with error: " + e.message);
  });
  bannerView->OnAdImpression.Add([] { PrintStatus("Banner ad recorded an impression."); });
  bannerView->OnAdClicked.Add([] { PrintStatus("Banner ad recorded a click."); });
  bannerView->OnAdOpened.Add([] { PrintStatus("Banner ad opening."); });
  bannerView->OnAdClosed.Add([] { PrintStatus("Banner ad closed."); });
  bannerView->OnAdPaid.Add([](const adsdk::AdValue& value) {
    PrintStatus(PaidLine("Banner ad received a paid event.", value));
  });
}

void AdManager::RequestBannerAdMainMenu() {
  CreateBannerView(0, config.mainMenuBannerType, config.bannerAdPositionMainMenu);
  if (bannerView) bannerView->LoadAd(adsdk::AdRequest{});
}

// Shares bannerView with the main menu banner, so requesting one removes the other.
void AdManager::RequestBannerAdGamePlay() {
  CreateBannerView(1, config.gamePlayBannerType, config.gamePlayBannerAdPosition);
  if (bannerView) bannerView->LoadAd(adsdk::AdRequest{});
}

void AdManager::ShowBanner() {
  if (bannerView) bannerView->Show();
}

void AdManager::HideBanner() {
  // The twin of HideRectangle; ShowBanner brings it back.
  if (bannerView) bannerView->Hide();
}

void AdManager::RequestRectangleAd() {
  std::string unit = config.useTestAds ? std::string(kTestRectangleId) : config.rectangleAdId;
  // The rectangle has its own view, so it can be on screen together with the banner; a repeated
  // request replaces the old one.
  if (rectangleAdBannerView) {
    rectangleAdBannerView->Destroy();
    rectangleAdBannerView.reset();
  }
  rectangleAdBannerView =
      adsdk::BannerView::Create(unit, adsdk::AdSize::MediumRectangle(), config.rectangleAdPosition);

  rectangleAdBannerView->OnAdLoaded.Add(
      [] { PrintStatus("**************Rectangle Loaded*************"); });
  rectangleAdBannerView->OnAdFailedToLoad.Add(
      Delivered([](AdManager& self, const adsdk::AdError& e) {
        PrintStatus("Rectangle ad failed to load with error: " + e.message);
        // Copies the text out of the error, because the queued log line runs after the event has
        // ended.
        self.OnMainThread([message = e.message](AdManager&) {
          engine::Log::Info("HandleFailedToReceiveAd event received with message: " + message);
        });
      }));
  rectangleAdBannerView->OnAdOpened.Add([] { PrintStatus("Rectangle ad opening."); });
  rectangleAdBannerView->OnAdClosed.Add([] { PrintStatus("Rectangle ad closed."); });
  rectangleAdBannerView->OnAdPaid.Add([](const adsdk::AdValue& value) {
    PrintStatus(PaidLine("Rectangle ad received a paid event.", value));
  });

  rectangleAdBannerView->LoadAd(NpaRequest());
}

void AdManager::HideRectangle() {
  if (rectangleAdBannerView) rectangleAdBannerView->Hide();
}

// ---------------------------------------------------------------------------------------
// App-open

void AdManager::RequestAndLoadAppOpenAd() {
  adsdk::AdRequest request = NpaRequest();
  // Dropped before the new request, so IsAppOpenAdAvailable is false until a replacement arrives,
  // and stays false if no unit is found.
  if (appOpenAd) {
    appOpenAd->Destroy();
    appOpenAd.reset();
  }
  auto unit = UnitFor(config.appOpenAdIds, appOpenIndex, kTestAppOpenId, "app-open");
  if (!unit) return;
  adsdk::AppOpenAd::Load(*unit, config.screenOrientation, request,
                         Delivered([](AdManager& self, const std::shared_ptr<adsdk::AppOpenAd>& ad,
                                      const std::optional<adsdk::AdError>& error) {
                           self.OnAppOpenLoaded(ad, error);
                         }));
}

void AdManager::OnAppOpenLoaded(std::shared_ptr<adsdk::AppOpenAd> ad,
                                std::optional<adsdk::AdError> error) {
  if (error) {
    PrintStatus("App open ad failed to load with error: " + error->message);
    return;
  }
  if (!ad) {
    PrintStatus("App open ad failed to load.");
    return;
  }
  PrintStatus("App Open ad loaded. Please background the app and return.");
  appOpenAd = ad;
  // The lifetime counts from the moment the ad is received; IsAppOpenAdAvailable refuses it from
  // this time on, even if the ad itself still says it can show.
  appOpenExpireTime = adsdk::LocalClock::Now() + APPOPEN_TIMEOUT;

  ad->OnAdOpened.Add([] { PrintStatus("App open ad opened."); });
  ad->OnAdClosed.Add(Delivered([](AdManager& self) {
    self.RequestAndLoadAppOpenAd();
    PrintStatus("App open ad closed.");
  }));
  ad->OnAdImpression.Add([] { PrintStatus("App open ad recorded an impression."); });
  ad->OnAdClicked.Add([] { PrintStatus("App open ad recorded a click."); });
  ad->OnAdFailedToShow.Add(
      Delivered([](AdManager& self, const adsdk::AdError& e) { self.OnAppOpenFailedToShow(e); }));
  ad->OnAdPaid.Add([](const adsdk::AdValue& value) {
    PrintStatus(PaidLine("App open ad received a paid event.", value));
  });
}

void AdManager::OnAppOpenFailedToShow(const adsdk::AdError& error) {
  PrintStatus("App open ad failed to show with error: " + error.message);
  if (appOpenStopped) return;
  // Counts failures to show. The waits are 2 s, 4 s and so on, and when kRetriedFailures is
  // reached no further reload is scheduled from here.
  int old = appOpenFailedToLoadCounter++;
  if (old < kRetriedFailures) {
    Invoke("LoadAppOpenAgain", RetryDelay(old + 1));
  } else {
    PrintStatus("Appopen is not available Right Now");
    appOpenStopped = true;
  }
}

void AdManager::LoadAppOpenAgain() {
  // Keeps the entry while its ad is still usable and moves on otherwise. The ad is reloaded in
  // either case.
  if (!IsAppOpenAdAvailable()) {
    appOpenIndex = NextIndex(appOpenIndex, config.appOpenAdIds.size());
  }
  RequestAndLoadAppOpenAd();
}

bool AdManager::IsAppOpenAdAvailable() const {
  return appOpenAd && appOpenAd->CanShowAd() && adsdk::LocalClock::Now() < appOpenExpireTime;
}

void AdManager::DestroyAppOpenAd() {
  if (!appOpenAd) return;
  appOpenAd->Destroy();
  appOpenAd.reset();
}

void AdManager::ShowAppOpneAdIfAvailable() {
  // Does nothing without a fresh ad; a return to the game is not held up while one loads.
  if (IsAppOpenAdAvailable()) appOpenAd->Show();
}

void AdManager::OnAppStateChanged(const std::shared_ptr<Alive>& alive, adsdk::AppState state) {
  // May run on the service's thread: only queue work for the main thread here.
  PrintStatus(fmt::format("App State is {}", adsdk::AppStateName(state)));
  // The manager is looked at only inside the queued work, on the main thread. Only a return to the
  // foreground shows an ad; other states are just logged.
  adsdk::MainThreadExecutor::ExecuteInUpdate([alive, state] {
    if (alive->manager && state == adsdk::AppState::Foreground) {
      alive->manager->ShowAppOpneAdIfAvailable();
    }
  });
}
