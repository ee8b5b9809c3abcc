/*
 * Covers the consent question and the manager's life from bootstrap to destruction. Without a
 * stored "shown" key, boot opens the dialog and holds back both the ad service and the next scene
 * until a button is clicked; with the key, the stored answer is applied and position 1 loads
 * directly. The tests then read the answer back from the settings and from the "npa" extra on
 * requests. The later ones reload scenes, destroy the manager and raise events from other threads,
 * where the order of joins, waits and frames decides what may be checked.
 */
#include <thread>

#include <ostream>

#include "ads_fixture.h"

namespace ads::testing {
namespace {

// The formats requested once each at startup. Rectangle is left out because it is loaded only when
// asked for, so its count would be 0.
constexpr Format kAllFormats[] = {Format::Banner, Format::Interstitial, Format::Rewarded,
                                  Format::AppOpen};

class ConsentTest : public AdsTest {};

TEST_F(ConsentTest, FirstRunShowsTheDialogAndWaitsForAnAnswer) {
  Boot();
  ASSERT_NE(engine::Find("consentDialog"), nullptr);
  // Written when the dialog appears, before any answer.
  EXPECT_EQ(engine::Settings::GetInt(progress::kConsentShown), 1);
  EXPECT_FALSE(engine::Settings::HasKey(progress::kConsent));
  // Half a minute without a click: the question must not time out into a scene change or a
  // request.
  Run(30.0);
  EXPECT_EQ(engine_.activeScene().buildIndex, 0);
  EXPECT_TRUE(network().Requests().empty());
  EXPECT_FALSE(AdManager::Instance()->sdkReady());
}

// The button to press and what must follow from it. The extra is the inverse of the stored value:
// accepting stores 1 and sends "0", refusing stores 0 and sends "1".
struct Answer {
  const char* button;
  int stored;
  const char* npa;
};
void PrintTo(const Answer& c, std::ostream* os) {
  *os << c.button;
}

class ConsentAnswerTest : public AdsTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(ConsentAnswerTest, AnswerIsStoredThenTheServiceStartsAndPositionOneLoads) {
  const Answer& answer = GetParam();
  Boot();
  // Click's result is asserted so that a button that did not respond stops the test here, not at
  // the stored values below.
  ASSERT_TRUE(engine_.Find(answer.button)->GetComponent<engine::Button>()->Click());
  EXPECT_EQ(engine::Settings::GetInt(progress::kConsent), answer.stored);
  EXPECT_EQ(AdManager::consent, answer.stored == 1);
  EXPECT_EQ(engine::Find("consentDialog"), nullptr);
  // The answer is stored and the dialog closed within the click itself, but the scene changes only
  // when a frame runs.
  Frame();
  EXPECT_EQ(engine_.activeScene().buildIndex, 1);
  Run(1.0);
  // The service's ready step: one request of each format.
  for (Format f : kAllFormats) EXPECT_EQ(network().RequestCount(f), 1) << adsdk::FormatName(f);
  EXPECT_EQ(LastUnit(Format::Banner), "banner-0");
  EXPECT_EQ(LastUnit(Format::Interstitial), "inter-0");
  EXPECT_EQ(LastUnit(Format::Rewarded), "reward-0");
  EXPECT_EQ(LastUnit(Format::AppOpen), "open-0");
  // Every request but the banner's carries exactly the "npa" extra.
  for (const auto& r : network().Requests()) {
    if (r.format == Format::Banner) {
      EXPECT_TRUE(r.extras.empty());
    } else {
      EXPECT_EQ(r.extras.size(), 1u);
      EXPECT_EQ(r.Extra("npa"), answer.npa) << adsdk::FormatName(r.format);
    }
  }
  EXPECT_EQ(network().LastRequest(Format::AppOpen)->orientation,
            adsdk::ScreenOrientation::Landscape);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ConsentAnswerTest,
                         ::testing::Values(Answer{"AcceptGDPRConsent", 1, "0"},
                                           Answer{"DoNotAcceptGDPRConsenet", 0, "1"}));

// What an earlier run left in the settings. `consent` is written only when `hasConsentKey` is set;
// otherwise the key stays absent and the 0 in the case is unused.
struct Stored {
  const char* name;
  bool hasConsentKey;
  int consent;
  const char* npa;
};
void PrintTo(const Stored& c, std::ostream* os) {
  *os << c.name;
}

class LaterRunTest : public AdsTest, public ::testing::WithParamInterface<Stored> {};

TEST_P(LaterRunTest, StoredAnswerIsAppliedWithoutTheDialog) {
  const Stored& s = GetParam();
  engine::Settings::SetInt(progress::kConsentShown, 1);
  if (s.hasConsentKey) engine::Settings::SetInt(progress::kConsent, s.consent);
  engine_.RequestLoad(0);
  engine_.Step(0.0);
  Frame();
  EXPECT_EQ(engine_.Find("consentDialog"), nullptr);
  // Find returns null although the dialog exists, because the bootstrap builds it inactive.
  // Searching again with inactive objects included proves that it was built and left closed.
  std::vector<engine::GameObject*> dialogs;
  engine_.FindAll("consentDialog", dialogs, true);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_FALSE(dialogs[0]->activeInHierarchy());
  EXPECT_EQ(engine_.activeScene().buildIndex, 1);
  Run(1.0);
  for (Format f : {Format::Interstitial, Format::Rewarded, Format::AppOpen}) {
    EXPECT_EQ(network().LastRequest(f)->Extra("npa"), s.npa) << adsdk::FormatName(f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LaterRunTest,
    ::testing::Values(Stored{"Accepted", true, 1, "0"}, Stored{"Declined", true, 0, "1"},
                      // The app was closed with the dialog open: no answer counts as a refusal.
                      Stored{"ClosedWithDialogOpen", false, 0, "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsentTest, RunClosedWithTheDialogOpenIsNotAskedAgain) {
  Boot();
  ASSERT_TRUE(engine::Find("consentDialog"));
  // The next start of the game on the same stored settings.
  AdManager::ResetForTests();
  engine::Engine next;
  next.buildList().Add("Bootstrap", [this](engine::Engine& e) { BuildBootstrap(e); });
  next.buildList().Add("Next", [](engine::Engine&) {});
  network().Reset(11);
  next.RequestLoad(0);
  next.Step(0.0);
  next.Step(1.0 / 60.0);
  EXPECT_EQ(next.Find("consentDialog"), nullptr);
  EXPECT_EQ(next.activeScene().buildIndex, 1);
  EXPECT_FALSE(AdManager::consent);
  EXPECT_EQ(engine::Settings::GetInt(progress::kConsent), 0);
}

class LifetimeTest : public AdsTest {};

TEST_F(LifetimeTest, ManagerSurvivesSceneChangesAndStaysTheOnlyOne) {
  AdManager& manager = Ready();
  // Position 0 stands in the middle because it builds another manager object. The two frames let
  // the load and the removal of the duplicate finish before the count.
  for (int scene : {2, 1, 0, 2}) {
    engine_.RequestLoad(scene);
    Frame();
    Frame();
    EXPECT_EQ(AdManager::Instance(), &manager);
    std::vector<engine::GameObject*> holders;
    engine_.FindAll("AdManager", holders, true);
    int managers = 0;
    // Counts holders that still carry the component, so an "AdManager" object without one would
    // not count as a manager.
    for (auto* o : holders) managers += o->GetComponent<AdManager>() != nullptr;
    EXPECT_EQ(managers, 1) << "after loading position " << scene;
  }
  // A second bootstrap moves on to position 1 as the first did, and starts nothing again.
  EXPECT_EQ(engine_.activeScene().buildIndex, 2);
  engine_.RequestLoad(0);
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(engine_.activeScene().buildIndex, 1);
  Run(1.0);
  // The startup request of the first bootstrap is still the only one, though position 0 has by now
  // been loaded twice more.
  EXPECT_EQ(network().RequestCount(Format::Interstitial), 1);
}

TEST_F(LifetimeTest, SecondBootstrapWhileTheQuestionIsOpenKeepsTheFirstDialog) {
  Boot();
  engine_.RequestLoad(0);
  Frame();
  Frame();
  std::vector<engine::GameObject*> dialogs;
  engine_.FindAll("consentDialog", dialogs);
  ASSERT_EQ(dialogs.size(), 1u);
  // Each button's handler holds a reference to the manager it was built with, so the dialog left
  // open must belong to the manager that survives. The click then stores the answer and moves to
  // position 1.
  ASSERT_TRUE(engine_.Find("AcceptGDPRConsent")->GetComponent<engine::Button>()->Click());
  Frame();
  EXPECT_EQ(engine_.activeScene().buildIndex, 1);
  EXPECT_EQ(engine::Settings::GetInt(progress::kConsent), 1);
}

TEST_F(LifetimeTest, InstanceSearchesOnceAndSaysWhenThereIsNone) {
  // No bootstrap has run yet, so the search finds nothing and logs one line. The failed search
  // must not be remembered, since Ready below needs Instance to find the new manager.
  EXPECT_EQ(AdManager::Instance(), nullptr);
  EXPECT_EQ(log_.Count("Cannot Find Object of TYpe AdManager"), 1);
  AdManager& manager = Ready();
  // Removes the line from the failed lookup, which would otherwise break the last check of this
  // test.
  log_.Clear();
  EXPECT_EQ(AdManager::Instance(), &manager);
  // Kept: found even while its object is inactive, where a search would fail.
  manager.gameObject().SetActive(false);
  EXPECT_EQ(AdManager::Instance(), &manager);
  manager.gameObject().SetActive(true);
  EXPECT_FALSE(log_.Contains("Cannot Find Object"));
}

TEST_F(LifetimeTest, PrivacyOpensOnlyAWebLink) {
  config.privacyPolicyLink = "https://example.org/privacy";
  AdManager& manager = Ready();
  manager.ShowPrivacy();
  ASSERT_EQ(engine::Application::openedLinks().size(), 1u);
  EXPECT_EQ(engine::Application::openedLinks()[0], "https://example.org/privacy");

  for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "", "x; rm -rf ~"}) {
    // Written to the manager's own config, since the fixture's was copied at bootstrap and a
    // change there would not arrive. Each of the four links, the empty one included, logs one line
    // and leaves the opened list at its single entry.
    manager.config.privacyPolicyLink = link;
    manager.ShowPrivacy();
  }
  EXPECT_EQ(engine::Application::openedLinks().size(), 1u);
  EXPECT_EQ(log_.Count("is not a web link"), 4);
}

TEST_F(LifetimeTest, TestModeReplacesEveryUnitButTheBanners) {
  config.useTestAds = true;
  AdManager& manager = Ready();
  // The rectangle and the game-play banner are not part of startup, so they are asked for here to
  // bring all five formats into the comparison.
  manager.RequestRectangleAd();
  manager.RequestBannerAdGamePlay();
  Run(0.1);
  EXPECT_EQ(LastUnit(Format::Interstitial), AdManager::kTestInterstitialId);
  EXPECT_EQ(LastUnit(Format::Rewarded), AdManager::kTestRewardedId);
  EXPECT_EQ(LastUnit(Format::AppOpen), AdManager::kTestAppOpenId);
  EXPECT_EQ(LastUnit(Format::Rectangle), AdManager::kTestRectangleId);
  EXPECT_EQ(Units(Format::Banner), (std::vector<std::string>{"banner-0", "banner-1"}));
}

TEST_F(LifetimeTest, TestModeRunsWithEmptyUnitLists) {
  config.useTestAds = true;
  config.interstitalAdIds.clear();
  config.rewardedAdIds.clear();
  config.appOpenAdIds.clear();
  // Without fill every interstitial load fails and is retried. Three requests for the same test
  // unit show that neither the first load nor a retry needs an entry from the emptied list.
  network().SetFill(Format::Interstitial, false);
  Ready();
  RunUntilRequests(Format::Interstitial, 3, 20.0);
  EXPECT_EQ(Units(Format::Interstitial),
            std::vector<std::string>(3, std::string(AdManager::kTestInterstitialId)));
}

TEST_F(LifetimeTest, MissingUnitIsReportedInsteadOfRequested) {
  config.interstitalAdIds.clear();
  Ready();
  EXPECT_EQ(network().RequestCount(Format::Interstitial), 0);
  EXPECT_TRUE(log_.Contains("No interstitial unit identifier at entry 0"));
  // The missing interstitial unit stops only its own format; the rewarded request still goes out.
  EXPECT_EQ(network().RequestCount(Format::Rewarded), 1);
}

TEST_F(LifetimeTest, StatusLinesFromAnyThreadAreWrittenOnceEachOnTheMainThread) {
  Ready();
  log_.Clear();
  std::vector<std::thread::id> threads;
  // Records which thread writes each line. The vector has no lock, which relies on the lines being
  // written during Frame on this thread, after the other one has been joined.
  int sink = engine::Log::AddSink([&threads](engine::LogLevel, std::string_view line) {
    if (line.starts_with("App State is")) threads.push_back(std::this_thread::get_id());
  });
  // The notifier reaches the manager's handler; a burst of changes from another thread.
  auto& notifier = adsdk::AppStateNotifier::AppStateChanged();
  std::thread other([&notifier] {
    // Even values of i raise Background and odd ones Foreground, so 0 to 49 gives 25 of each.
    for (int i = 0; i < 50; ++i) {
      notifier.Raise(i % 2 ? adsdk::AppState::Foreground : adsdk::AppState::Background);
    }
  });
  // Joined before any count, so all 50 changes have been raised and the zero below means they are
  // waiting for a frame.
  other.join();
  EXPECT_EQ(log_.Count("App State is"), 0);  // nothing before a frame
  Frame();
  // The sink refers to the local vector, so it has to be removed before the test returns.
  engine::Log::RemoveSink(sink);
  EXPECT_EQ(log_.Count("App State is Background"), 25);
  EXPECT_EQ(log_.Count("App State is Foreground"), 25);
  ASSERT_EQ(threads.size(), 50u);
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
  // A second frame shows that the waiting lines were taken out when written: the total stays at
  // 50.
  Frame();
  EXPECT_EQ(log_.Count("App State is"), 50);
}

TEST_F(LifetimeTest, EventsArrivingOffTheMainThreadAsTheManagerGoesAreDropped) {
  // In manual mode the ad stays open until the test closes it, which lets the close be placed just
  // before the destruction.
  network().SetManual(true);
  AdManager& manager = Ready();
  manager.ShowInterstitial();
  Frame();
  ASSERT_TRUE(network().IsShowing(Format::Interstitial));
  // The close reaches the manager's handler on the service's thread during the frame that
  // ends with the manager's destruction.
  adsdk::AdService::SetRaiseAdEventsOnMainThread(false);
  ASSERT_TRUE(network().Close());
  engine::Destroy(manager.gameObject());
  Frame();
  EXPECT_EQ(AdManager::Instance(), nullptr);
  // Taken after the manager is gone but before the remaining deliveries are awaited, so a reload
  // caused by a late close event would raise the count.
  int requests = network().RequestCount(Format::Interstitial);
  network().WaitForDeliveries();
  Run(1.0);
  EXPECT_EQ(network().RequestCount(Format::Interstitial), requests);
}

TEST_F(LifetimeTest, DestroyedManagerNoLongerHearsTheAppState) {
  AdManager& manager = Ready();
  engine::Destroy(manager.gameObject());
  Frame();
  log_.Clear();
  // The notifier is reached through a static call and outlives the manager, so the manager's
  // handler must have been removed with it; one left behind would run on a destroyed object.
  adsdk::AppStateNotifier::AppStateChanged().Raise(adsdk::AppState::Background);
  adsdk::AppStateNotifier::AppStateChanged().Raise(adsdk::AppState::Foreground);
  Run(0.2);
  EXPECT_FALSE(log_.Contains("App State is"));
}

TEST_F(LifetimeTest, AppStateBeforeTheServiceStartsArrivesOffTheMainThread) {
  Boot();  // first run: the dialog is up, events are not yet moved to the main thread
  engine::Application::SetForeground(false);
  engine::Application::SetForeground(true);
  // The two events travel on another thread. Waiting for them first ensures that the frames below
  // find both, instead of depending on thread timing.
  network().WaitForDeliveries();
  Run(0.2);
  EXPECT_EQ(log_.Count("App State is Background"), 1);
  EXPECT_EQ(log_.Count("App State is Foreground"), 1);
  // With the question unanswered nothing has been requested, so the return to the foreground has
  // no ad to open.
  EXPECT_EQ(network().Showing(), std::nullopt);
}

}  // namespace
}  // namespace ads::testing
