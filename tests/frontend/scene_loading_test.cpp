/*
 * Plays the loading screens frame by frame against three tiny scenes and checks what the player
 * would see: the bar, the label, which panels show and when the scene changes. The fixture
 * registers the scenes, and Open loads "First", whose builder creates the screen and fills the
 * fixture's pointers. A test then starts one of the loading routines on that screen, or lets a
 * splash start its own, and steps the engine. Nothing moves between steps, so frame counts are
 * exact times. The pointers belong to the latest build of "First" and are meant for use while that
 * scene is active.
 */
#include "frontend/scene_loading.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "frontend/splash.h"
#include "frontend/splash_controller.h"

namespace {

// With 60 frames to the second, frame counts in the tests read as time: 30 frames are 0.5 s and
// 119 are just short of 2 s.
constexpr double kFrame = 1.0 / 60.0;

// Starts routines for the tests; it stands for the screen that owns them.
class Starter : public engine::Script {};

class SceneLoadingTest : public ::testing::Test {
 protected:
  // Log echo, time scale and sleep timeout are not part of the engine object, so what an earlier
  // test left there, such as frozen time, is put back first.
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    engine::Time::SetTimeScale(1.0f);
    engine::Screen::sleepTimeout = engine::Screen::SystemSetting;
    // Scenes are numbered in the order they are added, so "First" is position 0, which Open and
    // the load by position rely on.
    engine_.buildList().Add("First", [this](engine::Engine& e) { BuildFirst(e); });
    engine_.buildList().Add("Main Menu", [](engine::Engine& e) { e.CreateObject("menuMarker"); });
    engine_.buildList().Add("Target", [](engine::Engine& e) { e.CreateObject("targetMarker"); });
  }

  // The request alone does not switch scenes; the step after it does. Calling Open again builds
  // "First" anew, and without an argument it also drops the extra builder of the call before.
  void Open(std::function<void(engine::Engine&)> extra = {}) {
    extra_ = std::move(extra);
    ASSERT_TRUE(engine_.RequestLoad(0));
    engine_.Step(kFrame);
  }

  // Runs on every load of "First", reloads included, so the pointers it sets always belong to the
  // newest objects.
  void BuildFirst(engine::Engine& e) {
    engine::GameObject& screen = e.CreateObject("screen");
    starter = &screen.AddComponent<Starter>();
    panel = &e.CreateObject("loading", &screen);
    bar = &e.CreateObject("loadingbar", panel).AddComponent<engine::Slider>();
    bar->SetRange(0, 100);
    bar->SetWholeNumbers(true);
    percentage = &e.CreateObject("loadingPercentageText", panel).AddComponent<engine::Text>();
    // Has no parent, unlike the loading panel, so it can be shown while the whole screen is
    // hidden.
    next = &e.CreateObject("nextPanel");
    next->SetActive(false);
    // Comes last, so that an extra builder can already use the bar and the other objects.
    if (extra_) extra_(e);
  }

  // The bar's value after each of `frames` frames.
  std::vector<float> Record(int frames) {
    // Reads the bar after every frame, so callers keep within the life of "First" and use
    // RunFrames or Step for frames that may switch scenes.
    std::vector<float> values;
    for (int i = 0; i < frames; ++i) {
      engine_.Step(kFrame);
      values.push_back(bar->value());
    }
    return values;
  }

  // Copies the fixture's present pointers, so it has to be called after Open.
  frontend::LoadingDisplay Display(float seconds, bool fromZero = false) {
    return {&starter->gameObject(), panel, bar, percentage, seconds, fromZero};
  }

  engine::Engine engine_;
  std::function<void(engine::Engine&)> extra_;
  Starter* starter = nullptr;
  engine::GameObject* panel = nullptr;
  engine::GameObject* next = nullptr;
  engine::Slider* bar = nullptr;
  engine::Text* percentage = nullptr;
};

TEST(ProgressBarValue, IsTheWholePartOfProgressTimes112) {
  struct Case {
    float progress;
    int value;
  };
  // The product is cut off, not rounded: 0.9 × 112 = 100.8 gives 100. Nothing limits it here, so a
  // finished load gives 112 and it is left to the bar to clamp.
  for (Case c : {Case{0.0f, 0}, Case{0.45f, 50}, Case{0.5f, 56}, Case{0.9f, 100}, Case{0.95f, 106},
                 Case{1.0f, 112}}) {
    EXPECT_EQ(frontend::ProgressBarValue(c.progress), c.value) << c.progress;
  }
}

TEST(RaceSceneName, IsModeFollowedByThePlainNumber) {
  EXPECT_EQ(frontend::RaceSceneName(1), "mode1");
  EXPECT_EQ(frontend::RaceSceneName(12), "mode12");
}

TEST(PercentageLabel, IsABlankTheValueABlankAndPercent) {
  EXPECT_EQ(frontend::PercentageLabel(100.0f), " 100 %");
  EXPECT_EQ(frontend::PercentageLabel(0.0f), " 0 %");
}

TEST_F(SceneLoadingTest, ProgressBarLoadFollowsTheLoadAndSwitchesIn) {
  Open();
  starter->StartCoroutine(frontend::ProgressBarLoad("Target", bar));
  EXPECT_EQ(bar->value(), 0.0f);  // progress 0 before the first frame of the load
  std::vector<float> seen;
  // The limit of 30 frames ends the loop if the switch never comes. The name is checked again
  // after the step because the bar may only be read while "First" is still there.
  while (engine_.activeScene().name != "Target" && seen.size() < 30) {
    engine_.Step(kFrame);
    if (engine_.activeScene().name != "Target") seen.push_back(bar->value());
  }
  ASSERT_EQ(engine_.activeScene().name, "Target");
  // Ten frames of load at 0.09 each: 0.09 × 112 = 10.08 shows 10, and 0.81 shows 90.
  EXPECT_EQ(seen, (std::vector<float>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
}

TEST_F(SceneLoadingTest, ProgressBarLoadClampsToTheBarAndCanResumeGameTime) {
  Open();
  bar->SetValue(static_cast<float>(frontend::ProgressBarValue(0.95f)));
  EXPECT_EQ(bar->value(), 100.0f);  // 106 on a bar of 0 to 100
  bar->SetRange(0, 50);
  engine::Time::SetTimeScale(0.0f);
  starter->StartCoroutine(frontend::ProgressBarLoad("Target", bar, true));
  // Checked without a step in between: the routine runs up to its first wait inside
  // StartCoroutine, so game time is back at once.
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  // Stops at eight frames because the tenth would switch scenes. The fourth has progress 0.36, and
  // 0.36 × 112 = 40.32 still fits under 50.
  std::vector<float> values = Record(8);
  EXPECT_EQ(values[3], 40.0f);
  EXPECT_EQ(values.back(), 50.0f);  // 0.72 × 112 = 80, clamped
}

TEST_F(SceneLoadingTest, ProgressBarLoadOfAnUnknownSceneEndsWithALogLine) {
  Open();
  // Set up before the routine starts, since its first part already runs inside StartCoroutine and
  // may log there.
  engine::LogCapture log;
  starter->StartCoroutine(frontend::ProgressBarLoad("Nowhere", bar));
  // Two frames more than a known scene needs, so a switch that was merely late would show as well.
  Record(12);
  EXPECT_EQ(engine_.activeScene().name, "First");
  EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST_F(SceneLoadingTest, TimedSwitchFillsTheBarThenShowsAndHides) {
  Open();
  bar->SetValue(20);
  panel->SetActive(true);
  starter->StartCoroutine(frontend::TimedPanelSwitch(Display(1.0f), next));
  std::vector<float> values = Record(30);
  // The bar goes on from the 20 it held and does not begin again at zero.
  EXPECT_GT(values.front(), 20.0f);
  EXPECT_LT(values.back(), 100.0f);  // half way through, still moving
  EXPECT_FALSE(next->activeSelf());
  // 61 frames in all, one more than the second the switch takes, which leaves a frame for showing
  // and hiding.
  Record(31);
  EXPECT_EQ(bar->value(), 100.0f);
  EXPECT_EQ(percentage->text, " 100 %");
  EXPECT_TRUE(next->activeSelf());
  EXPECT_FALSE(starter->gameObject().activeSelf());
  // Hiding the screen takes the panel out of sight with it, so the panel's own flag is checked as
  // well.
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(engine_.activeScene().name, "First");  // nothing is loaded
}

TEST_F(SceneLoadingTest, ASecondSwitchStartsFromTheMaximumAndShowsNoMovement) {
  Open();
  starter->StartCoroutine(frontend::TimedPanelSwitch(Display(0.5f), next));
  Record(40);
  ASSERT_EQ(bar->value(), 100.0f);
  // The first switch hid the screen that runs the routines, so it must be active again before
  // another is started.
  starter->gameObject().SetActive(true);
  starter->StartCoroutine(frontend::TimedPanelSwitch(Display(0.5f), next));
  // The bar starts from the 100 it still holds and fills to 100, so every frame shows the same
  // value although the wait takes its full time.
  for (float v : Record(40)) EXPECT_EQ(v, 100.0f);
  EXPECT_EQ(percentage->text, " 100 %");
}

TEST_F(SceneLoadingTest, TheShowroomsSwitchRestartsItsBarAtZero) {
  Open();
  bar->SetValue(100);
  starter->StartCoroutine(frontend::TimedPanelSwitch(Display(1.0f, true), next));
  std::vector<float> values = Record(60);
  // The bar held 100 before, so a low first value shows that the routine emptied it.
  EXPECT_LT(values.front(), 10.0f);
  EXPECT_EQ(values.back(), 100.0f);
}

TEST_F(SceneLoadingTest, TheSwitchStandsStillWhileGameTimeIsFrozen) {
  Open();
  starter->StartCoroutine(frontend::TimedPanelSwitch(Display(0.5f), next));
  engine::Time::SetTimeScale(0.0f);
  // These 60 frames are twice the length of the switch, so any progress made in frozen time would
  // show.
  for (float v : Record(60)) EXPECT_EQ(v, 0.0f);
  EXPECT_FALSE(next->activeSelf());
  engine::Time::SetTimeScale(1.0f);
  // The whole 0.5 s is still to come: 30 frames, with two to spare.
  Record(32);
  EXPECT_TRUE(next->activeSelf());
}

TEST_F(SceneLoadingTest, QuickSceneLoadSwitchesInWithoutABar) {
  Open();
  starter->StartCoroutine(frontend::QuickSceneLoad("Target"));
  // Loading takes ten frames even without a bar to show it, so nine leave "First" active and one
  // more switches.
  engine_.RunFrames(9);
  EXPECT_EQ(engine_.activeScene().name, "First");
  engine_.RunFrames(1);
  EXPECT_EQ(engine_.activeScene().name, "Target");
}

TEST_F(SceneLoadingTest, DelayedLoadsHideTheirObjectInTheStepThatStartsTheLoad) {
  struct Case {
    frontend::LoadManner manner;
    int framesToSwitch;  // after the delay
  };
  for (Case c :
       {Case{frontend::LoadManner::AtOnce, 1}, Case{frontend::LoadManner::Asynchronous, 10}}) {
    // The pass before ended in "Target", so "First" is built again and `panel` points to a new
    // object.
    Open();
    panel->SetActive(true);
    starter->StartCoroutine(frontend::DelayedLoad("Target", 2.0, c.manner, panel));
    // 119 / 60 is about 1.98 s, the last frame before the delay of 2 s is over.
    Record(119);
    EXPECT_TRUE(panel->activeSelf());
    engine_.Step(kFrame);  // 2 s have passed
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(engine_.activeScene().name, "First");
    // The step that hid the panel only started the load. A direct load switches in the next step,
    // an asynchronous one after its ten frames.
    engine_.RunFrames(c.framesToSwitch);
    EXPECT_EQ(engine_.activeScene().name, "Target");
  }
}

TEST_F(SceneLoadingTest, ImmediateLoadsByNamePositionAndReload) {
  Open();
  EXPECT_TRUE(frontend::LoadNow("Target"));
  engine_.Step(kFrame);
  EXPECT_EQ(engine_.activeScene().name, "Target");
  EXPECT_TRUE(frontend::LoadNow(0));
  engine_.Step(kFrame);
  EXPECT_EQ(engine_.activeScene().name, "First");
  // Kept only to compare addresses: the reload replaces the object, so this pointer must not be
  // followed afterwards.
  engine::GameObject* before = engine_.Find("screen");
  EXPECT_TRUE(frontend::ReloadCurrentScene());
  engine_.Step(kFrame);
  EXPECT_EQ(engine_.activeScene().name, "First");
  EXPECT_NE(engine_.Find("screen"), nullptr);
  EXPECT_NE(engine_.Find("screen"), before);
  engine::LogCapture log;
  // An unknown name is refused on the spot, without a step being needed to find out.
  EXPECT_FALSE(frontend::LoadNow("Nowhere"));
}

// The two splashes, on a scene of their own (no advertising manager: the preload is checked
// through the whole game).
TEST_F(SceneLoadingTest, SplashWaitsItsDelayThenLoadsItsSceneBehindTheBar) {
  Splash* splash = nullptr;
  // The fixture keeps this function, which refers to a local variable, so "First" must not be
  // loaded again after the test body has ended.
  Open([&](engine::Engine& e) {
    engine::GameObject& o = e.CreateObject("Splash");
    splash = &o.AddComponent<Splash>();
    splash->sceneToLoad = "Target";
    splash->timetoLoad = 2.0f;
    splash->loadingBar = bar;
  });
  engine_.Step(kFrame);
  EXPECT_EQ(engine::Screen::sleepTimeout, engine::Screen::NeverSleep);
  // With the single frames before it this comes to about 1.93 s, just short of the delay, so the
  // bar must not have moved yet.
  engine_.RunSeconds(1.9);
  EXPECT_EQ(bar->value(), 0.0f);
  engine_.RunSeconds(0.2);
  EXPECT_GT(bar->value(), 0.0f);
  engine_.RunFrames(10);
  EXPECT_EQ(engine_.activeScene().name, "Target");
}

// The delay counts game time; the load itself then puts the game back on full time.
TEST_F(SceneLoadingTest, TheSplashsLoadSetsTheGameTimeScaleToOne) {
  Open([&](engine::Engine& e) {
    auto& splash = e.CreateObject("Splash").AddComponent<Splash>();
    splash.sceneToLoad = "Target";
    splash.timetoLoad = 1.0f;
    splash.loadingBar = bar;
  });
  engine::Time::SetTimeScale(0.5f);
  // At half speed 1.9 s are 0.95 s of game time, and even with the frame run by Open the delay of
  // 1 s is not over. The next 0.2 s carry it past.
  engine_.RunSeconds(1.9);
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
  EXPECT_EQ(engine_.activeScene().name, "First");
  engine_.RunSeconds(0.2);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  // One frame more than the ten of a load, counted from after the time scale was seen to change.
  engine_.RunFrames(11);
  EXPECT_EQ(engine_.activeScene().name, "Target");
}

TEST_F(SceneLoadingTest, SplashControllerOpensMainMenuAtOnceAfterThreeSeconds) {
  Open([](engine::Engine& e) {
    e.CreateObject("SplashController").AddComponent<SplashController>();
  });
  engine_.Step(kFrame);
  EXPECT_EQ(engine::Screen::sleepTimeout, engine::Screen::NeverSleep);
  engine_.RunSeconds(2.9);
  EXPECT_EQ(engine_.activeScene().name, "First");
  // Less than 0.1 s remains once the three seconds are over, so the menu has to open directly and
  // not behind a longer load.
  engine_.RunSeconds(0.15);
  EXPECT_EQ(engine_.activeScene().name, "Main Menu");
}

}  // namespace
