// The play screen, pause menu and end dialogs of the stunt levels, through the real level
// scenes: buttons pressed, frames stepped, labels and stored settings read.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "ads/ad_manager.h"
#include "content_copy.h"
#include "engine/full_disk.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/settings_store.h"
#include "gamestate/saving.h"
#include "level_fixture.h"
#include "levelscreens/level_end_screens.h"
#include "progress/keys.h"

namespace level_test {
namespace {

using engine::Settings;
using nlohmann::json;
namespace keys = progress;

// A key that was not stored reads as 0; the checks for no payment rely on it.
int Get(std::string_view key) {
  return Settings::GetInt(key);
}

// Drives to the finish with the autopilot and waits for the complete dialog.
void DriveToTheEnd(LevelGame& game) {
  // Gives up after 1200 rounds of 6 frames, 7200 frames or two minutes at 60 a second, and reports
  // nothing; the caller has to check that the level was completed.
  game.Do("drive on");
  for (int i = 0; i < 1200 && !game.Complete(); ++i) game.Frames(6);
  game.Do("drive off");
}

TEST(LevelClockTest, NinetySecondsReadOneTwentyNineFirstAndFailOnTheFrameAfterZero) {
  ContentCopy content("level_clock");
  content.Change("levels.json", [](json& d) { d["loop"][0]["LevelTime"] = 90; });
  LevelGame game("Levelloop1", {}, content.dir());
  EXPECT_EQ(game.TextOf("TimeText"), "1 : 30");  // the limit, before the clock runs
  game.Seconds(5.0);                             // behind the objective dialog: frozen
  EXPECT_EQ(game.gameplay().currentTimeLeft(), 90.0f);
  game.Do("click OkButtonClicked");
  // One frame leaves about 89.98 seconds, and the label drops the fraction: 89 whole seconds are 1
  // minute 29.
  game.Frames(1);
  EXPECT_EQ(game.TextOf("TimeText"), "1 : 29");

  // About 5400 frames: the one that takes the time to 0 leaves the level running, the next
  // one fails it.
  int frames = 1;
  // The count starts at 1 for the frame already run above. The 6000 limit ends the loop should the
  // clock stand still.
  while (game.gameplay().currentTimeLeft() > 0.0f && frames < 6000) {
    EXPECT_FALSE(game.Failed());
    game.Frames(1);
    ++frames;
  }
  // 90 seconds at 60 frames each make 5400. One frame either way is allowed because repeated
  // subtraction of a sixtieth is not exact in floating point.
  EXPECT_NEAR(frames, 5400, 1);
  EXPECT_FALSE(game.Failed());
  game.Frames(1);
  EXPECT_TRUE(game.Failed());
  EXPECT_EQ(game.TextOf("TimeText"), "0 : 00");
}

TEST(LevelClockTest, StandsStillBehindEitherPauseDialog) {
  LevelGame game("Levelloop1");
  game.Do("click OkButtonClicked");
  game.Seconds(2.0);
  const float left = game.gameplay().currentTimeLeft();
  game.Do("click PauseButtonClicked");  // the pause menu's own: sets the paused flag
  EXPECT_TRUE(PauseMenuScript::isGamePaused);
  game.Seconds(10.0);
  // Compared exactly: even one running frame during the ten seconds would change the value.
  EXPECT_EQ(game.gameplay().currentTimeLeft(), left);
  game.Do("click ResumeButtonClicked");
  game.gameplay().pausebuttonclicked();  // the play screen's: freezes without the flag
  EXPECT_FALSE(PauseMenuScript::isGamePaused);
  EXPECT_TRUE(game.Shown("PauseDialog"));
  EXPECT_FALSE(game.Shown("Controls/RaceButton"));
  game.Seconds(10.0);
  // The tolerance is three frames at 60 a second, room for a little running time between the
  // resume and the second pause, yet far below the ten seconds waited.
  EXPECT_NEAR(game.gameplay().currentTimeLeft(), left, 0.05f);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST(LevelClockTest, ClockFormTable) {
  // The fraction is dropped toward zero, so 59.9 stays at 59 and -0.9 reads as zero with no minus
  // sign. Seconds are padded to two digits and minutes are not: 125.7 gives 125, which is 2 and
  // 05.
  const std::pair<float, const char*> cases[] = {
      {125.7f, "2 : 05"}, {59.9f, "0 : 59"}, {0.5f, "0 : 00"}, {-0.9f, "0 : 00"},
      {60.0f, "1 : 00"},  {10.0f, "0 : 10"}, {9.99f, "0 : 09"}};
  for (auto [seconds, text] : cases) {
    EXPECT_EQ(GameplayScript::ToMinuteSeconds(seconds), text) << seconds;
  }
}

TEST(LevelRewardTest, CompletingTheHighestLevelPaysAndUnlocksReplayingPaysOnly) {
  {
    LevelGame game("Levelloop3", {{"stunt", 1}, {"CurrentLevelloop", 3}, {"totalLevelsloop", 3}});
    game.Do("click OkButtonClicked");
    DriveToTheEnd(game);
    ASSERT_TRUE(game.Complete());
    // A level pays 1000 times its number, here 3 x 1000. The unlock count moves from 3 to 4
    // because the level completed was the highest one open.
    EXPECT_EQ(Get(keys::kUserCash), 3000);
    EXPECT_EQ(Get("totalLevelsloop"), 4);
    EXPECT_EQ(game.TextOf("GameCompleteDialog/RewardText"), "3000");
    EXPECT_FALSE(game.Shown("completeText"));

    // Played again from level 2: paid again, the unlock stays where it is.
    Settings::SetInt("CurrentLevelloop", 2);
    // Loaded in the same game so that the stored cash carries over: 3000 from level 3 plus 2000
    // from level 2 is the 5000 checked below.
    game.Load("Levelloop2");
    game.Do("click OkButtonClicked");
    DriveToTheEnd(game);
    ASSERT_TRUE(game.Complete());
    EXPECT_EQ(Get(keys::kUserCash), 5000);
    EXPECT_EQ(Get("totalLevelsloop"), 4);
  }
}

// The payment and the unlock go together: a disk that cannot take them keeps neither, in
// memory or on disk, and says so; Next then does not open the level that stayed locked.
TEST(LevelRewardTest, APaymentThatCannotBeSavedPaysAndUnlocksNothing) {
  // The process id keeps test processes that run at the same time out of each other's folder; the
  // removal that follows clears one left by an earlier process with the same id.
  const std::filesystem::path data = std::filesystem::path(::testing::TempDir()) /
                                     ("busrace-payment-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  {
    // Given a real folder instead of settings in memory, since the test is about what reaches the
    // disk. The starting values are written before the disk fills up, so the count of 3 can be
    // read back at the end.
    LevelGame game("Levelloop3", {{"stunt", 1}, {"CurrentLevelloop", 3}, {"totalLevelsloop", 3}},
                   {}, data);
    engine::LogCapture log;
    engine::Toast::Clear();
    game.Do("click OkButtonClicked");
    {
      // Full only while the level is driven and paid. Next is pressed after this block with saving
      // possible again, so staying on level 3 comes from the lock and not from a second failed
      // save.
      FullDisk full;
      DriveToTheEnd(game);
    }
    ASSERT_TRUE(game.Complete());
    // Both keys stand in a single message because they are saved as one change; two separate saves
    // could keep the payment and lose the unlock.
    EXPECT_EQ(log.Count("cannot save \"UserCash\", \"totalLevelsloop\""), 1);
    EXPECT_EQ(engine::Toast::shown(),
              std::vector<std::string>{std::string(gamestate::kNotSavedToast)});
    EXPECT_EQ(Get(keys::kUserCash), 0);
    EXPECT_EQ(Get("totalLevelsloop"), 3);
    game.Do("click NextButtonClicked");
    game.Frames(1);
    EXPECT_EQ(game.engine().activeScene().name, "MainMenu");
    EXPECT_EQ(Get("CurrentLevelloop"), 3);
  }
  // Opened after the game above has been destroyed, so it reads what the folder holds and not the
  // game's values in memory.
  auto onDisk = engine::SettingsStore::Open(data);
  EXPECT_FALSE(onDisk->HasKey(keys::kUserCash));
  EXPECT_EQ(onDisk->GetInt("totalLevelsloop"), 3);
  // Closes the store before its folder is deleted.
  onDisk.reset();
  std::filesystem::remove_all(data);
}

// A damaged or edited store's count below 1 opens level 1, which pays as level 1.
TEST(LevelRewardTest, ANegativeUnlockCountOpensAndPaysLevelOne) {
  LevelGame game("LevelSelectionLoop", {{"stunt", 1}, {"totalLevelsloop", -5}});
  // Opening the grid has already brought the stored level to 1; the -5 itself is not used as a
  // level number.
  EXPECT_EQ(Get("CurrentLevelloop"), 1);
  game.Load("Levelloop1");
  game.gameplay().ShowGameComplete();
  EXPECT_EQ(Get(keys::kUserCash), 1000);
  // The count goes to the level after the one completed, 2, and not to -5 + 1.
  EXPECT_EQ(Get("totalLevelsloop"), 2);
  EXPECT_EQ(game.TextOf("GameCompleteDialog/RewardText"), "1000");
}

// A level ends once: whichever ending comes first stands, and it pays at most once.
TEST(LevelRewardTest, ALevelEndsOnceAndPaysOnce) {
  struct Case {
    const char* what;
    // Called in this order on one play screen, as pointers to its methods.
    std::vector<void (GameplayScript::*)()> endings;
    bool complete;
    int cash;
  };
  const Case cases[] = {
      {"failed, then completed",
       {&GameplayScript::ShowGameOver, &GameplayScript::ShowGameComplete},
       false,
       0},
      {"completed, then failed",
       {&GameplayScript::ShowGameComplete, &GameplayScript::ShowGameOver},
       true,
       2000},
      {"completed twice",
       {&GameplayScript::ShowGameComplete, &GameplayScript::ShowGameComplete},
       true,
       2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelGame game("Levelstunt2", {{"stunt", 2}, {"CurrentLevelstunt", 2}});
    game.Do("click OkButtonClicked");
    // No frame runs between the two endings, so the second must be refused by state that the first
    // sets at once, not by something a later frame does.
    for (auto ending : c.endings) (game.gameplay().*ending)();
    EXPECT_EQ(game.Complete(), c.complete);
    // Exactly one of the two dialogs is up: whichever ending was refused must not show its own on
    // top.
    EXPECT_EQ(game.Failed(), !c.complete);
    EXPECT_EQ(Get(keys::kUserCash), c.cash);
  }
}

// Through the finish with under two seconds on the clock: the level is won; the clock that
// runs out before the complete dialog shows does not fail it.
TEST(LevelRewardTest, TheFinishInsideTheLimitWinsThoughTheClockRunsOutBeforeTheDialog) {
  LevelGame game("Levelloop1", {{"stunt", 1}, {"CurrentLevelloop", 1}});
  engine::LogCapture log;
  game.Do("click OkButtonClicked");
  while (game.gameplay().currentTimeLeft() > 1.0f) game.Frames(1);
  engine::Transform& t = game.shownBus()->transform();
  // Set down upright one unit short of the finish with no more than a second left, so the crossing
  // is noted in time but the clock reaches zero during the wait for the dialog.
  t.SetPosition({game.level().finish - 1.0f, 1.2f, 0.0f});
  t.SetRotation(engine::kIdentity);
  game.Frames(2);
  ASSERT_TRUE(log.Contains("The bus is through the finish"));
  // Longer than both the second left on the clock and the two seconds or so before the complete
  // dialog.
  game.Seconds(2.2);
  EXPECT_TRUE(game.Complete());
  EXPECT_FALSE(game.Failed());
  EXPECT_EQ(Get(keys::kUserCash), 1000);
  EXPECT_EQ(Get("totalLevelsloop"), 2);
  // A fail dialog may follow its cause by two seconds, so three more would bring out one that the
  // expired clock had started.
  game.Seconds(3.0);
  EXPECT_FALSE(game.Failed());
}

// A mission level completed at the finish: the mission's ending afterwards (the dance
// dialog's No) pays nothing more.
TEST(LevelRewardTest, TheMissionsEndingAfterTheFinishPaysNothingMore) {
  LevelGame game("Levelloop3", {{"stunt", 1}, {"CurrentLevelloop", 3}, {"totalLevelsloop", 3}});
  game.Do("click OkButtonClicked");
  DriveToTheEnd(game);
  ASSERT_TRUE(game.Complete());
  EXPECT_EQ(Get(keys::kUserCash), 3000);

  game.Do("click ExitCarClicked");
  game.Frames(2);
  engine::GameObject& walker = *game.engine().Find("player");
  // Moving the walker onto the ticket point stands in for walking there; the short run after it
  // lets the physics notice the contact.
  walker.transform().SetPosition(game.engine().Find("challanPoint")->transform().position());
  game.Seconds(0.2);
  // Spelled with a small c: a different name from the OkButtonClicked that closed the objective
  // dialog at the start.
  game.Do("click OkButtonclicked");
  game.Seconds(1.1);
  game.Do("click DanceDialogNoButtonClicked");
  // Leaves time for a delayed second completion to pay, which would raise the cash above 3000.
  game.Seconds(2.5);
  EXPECT_TRUE(game.Complete());
  EXPECT_EQ(Get(keys::kUserCash), 3000);
  EXPECT_EQ(Get("totalLevelsloop"), 4);
}

TEST(LevelRewardTest, AnUnknownSetCompletesWithoutReward) {
  // The sets are numbered 1 for loop, 2 for stunt and 3 for pipe, so 7 matches none, although the
  // scene itself is a pipe level.
  LevelGame game("Levelpipe1", {{"stunt", 7}});
  game.Do("click OkButtonClicked");
  DriveToTheEnd(game);
  EXPECT_TRUE(game.Complete());
  EXPECT_EQ(Get(keys::kUserCash), 0);
  // Checks for the key and not for a value, since reading a missing key as 0 would hide whether
  // something had been written.
  EXPECT_FALSE(Settings::HasKey("totalLevelspipe"));
}

TEST(LevelButtonsTest, ControlsChoiceDecidesWhichSteeringShows) {
  {
    LevelGame game("Levelloop1");  // fresh install: buttons
    game.Do("click OkButtonClicked");
    EXPECT_TRUE(game.Shown("Controls/LeftButton"));
    EXPECT_TRUE(game.Shown("Controls/RightButton"));
    EXPECT_FALSE(game.Shown("Controls/Steering"));
    // The pause dialog is still closed, so the ticks are not visible; their own flags tell which
    // is chosen.
    EXPECT_TRUE(game.ActiveSelf("PauseDialog/buttonsTick"));
    EXPECT_FALSE(game.ActiveSelf("PauseDialog/steeringTick"));
    // Choosing the wheel in the pause menu stays chosen in the next level.
    game.Do("click PauseButtonClicked");
    game.Do("click SteeringOptionClicked");
    EXPECT_EQ(Get(keys::kControls), 1);
    EXPECT_TRUE(game.Shown("Controls/Steering"));
    EXPECT_FALSE(game.Shown("Controls/LeftButton"));
    // The restart loads the scene anew, so the wheel can only come back through the stored choice.
    game.Do("click PauseDialog/RestartButtonClicked");
    game.Frames(2);
    game.Do("click OkButtonClicked");
    EXPECT_FALSE(game.Shown("Controls/LeftButton"));
    EXPECT_FALSE(game.Shown("Controls/RightButton"));
    EXPECT_TRUE(game.Shown("Controls/Steering"));
    EXPECT_TRUE(game.ActiveSelf("PauseDialog/steeringTick"));
    EXPECT_FALSE(game.ActiveSelf("PauseDialog/buttonsTick"));
  }
}

TEST(LevelButtonsTest, NitroOnlyInFreeModeUntilAResume) {
  {
    // Mode 2 is the stunt levels and mode 1, used further down, the free mode.
    LevelGame game("Levelloop2", {{"SelectedMode", 2}});
    EXPECT_FALSE(game.Shown("Controls/NitroButtonClickedDown"));
    game.Do("click OkButtonClicked");
    EXPECT_FALSE(game.Shown("Controls/NitroButtonClickedDown"));
    EXPECT_FALSE(game.Shown("nitrobar"));
    game.Do("click PauseButtonClicked");
    game.Do("click ResumeButtonClicked");
    EXPECT_TRUE(game.Shown("Controls/NitroButtonClickedDown"));  // a resume shows it in every mode
  }
  {
    LevelGame game("CityStuntMode", {{"SelectedMode", 1}});
    EXPECT_TRUE(game.Shown("nitrobar"));
    game.Do("click OkButtonClicked");
    EXPECT_TRUE(game.Shown("Controls/NitroButtonClickedDown"));
  }
}

TEST(LevelButtonsTest, TheChosenBusIsTheOneShown) {
  // Pairs of stored bus and bus shown. The scene has buses 0 to 6, so 9 and -2 are out of range
  // and fall back to bus 0.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {4, 4}, {6, 6}, {9, 0}, {-2, 0}};
  for (auto [stored, shown] : cases) {
    LevelGame game("Levelloop1", {{"SelectedBus", stored}});
    // All seven are looked at, so a second bus left visible beside the right one fails as well.
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(game.Shown(fmt::format("Bike/Bus{}", i)), i == shown) << stored << " " << i;
    }
  }
}

TEST(LevelButtonsTest, ABetterBusMakesAHardLevelEasier) {
  auto timeWith = [](int bus) {
    LevelGame game("Levelloop13", {{"SelectedBus", bus}});
    game.Do("click OkButtonClicked");
    game.Do("drive on");
    // Timed to the finish itself and not to the complete dialog, which comes up later. The pointer
    // stays good because no other scene is loaded while the loop runs.
    auto* finish = game.engine().Find("finishPoint")->GetComponent<FinishPoint>();
    int frames = 0;
    // A bus that does not arrive within two minutes counts as 7200 frames. Bus 6 therefore cannot
    // pass by failing, while bus 1 may fail the level and still be the slower one.
    while (!finish->reached() && frames < 60 * 120) {
      game.Frames(1);
      ++frames;
    }
    return frames;
  };
  // Better by more than 60 frames, a full second, so a difference of a few frames is not enough.
  EXPECT_LT(timeWith(6), timeWith(1) - 60);
}

TEST(LevelHintTest, ADismissedHintNeverShowsAgain) {
  LevelGame game("Levelloop1");
  EXPECT_TRUE(game.Shown("guideTxt"));
  game.Do("click DisableGuideText");
  EXPECT_FALSE(game.Shown("guideTxt"));
  EXPECT_EQ(Get(keys::kGuided), 1);
  // A new scene in the same game keeps the settings, so the stored mark is what holds the hint
  // back here.
  game.Load("Levelpipe3");
  EXPECT_FALSE(game.Shown("guideTxt"));
}

TEST(LevelPauseTest, HomeWaitsOneSecondRunningThenTheMainMenu) {
  LevelGame game("Levelloop1");
  game.Do("click OkButtonClicked");
  game.Do("click PauseButtonClicked");
  game.Do("click PauseDialog/HomeButtonClicked");
  EXPECT_TRUE(game.Shown("Loading"));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(PauseMenuScript::isGamePaused);
  // 0.9 and then 1.1 seconds in all bracket the wait of one second from both sides.
  game.Seconds(0.9);
  EXPECT_EQ(game.engine().activeScene().name, "Levelloop1");
  game.Seconds(0.2);
  EXPECT_EQ(game.engine().activeScene().name, "MainMenu");
}

// One press of Next: the scene being played, the number of its set, the key that stores the set's
// current level, that level before and after the press, and the scene that must follow.
struct NextCase {
  const char* playing;
  int stunt;
  const char* key;
  int current;
  int stored;
  const char* scene;
  // Paid by the press of Next itself, on top of the reward for completing the level. Of the cases
  // below only the first pipe level has any.
  int cash;
};

TEST(LevelEndTest, NextGoesToTheFollowingLevelOrTheMainMenuAfterTheLast) {
  const NextCase cases[] = {
      {"Levelloop12", 1, "CurrentLevelloop", 12, 13, "Levelloop13", 0},
      {"Levelloop13", 1, "CurrentLevelloop", 13, 14, "MainMenu", 0},
      {"Levelstunt12", 2, "CurrentLevelstunt", 12, 13, "MainMenu", 0},
      {"Levelpipe10", 3, "CurrentLevelpipe", 10, 11, "MainMenu", 0},
      {"Levelpipe1", 3, "CurrentLevelpipe", 1, 2, "Levelpipe2", 1000},
      {"Levelstunt3", 2, "CurrentLevelstunt", 3, 4, "Levelstunt4", 0},
      // The stored level decides, also when another scene is up: the free mode leads on
      // from the set's stored level.
      {"CityStuntMode", 1, "CurrentLevelloop", 5, 6, "Levelloop6", 0},
  };
  for (const NextCase& c : cases) {
    const std::string key = c.key;
    // The level played is unlocked, as the grids leave it.
    const std::string total = "totalLevels" + key.substr(std::string("CurrentLevel").size());
    LevelGame game(c.playing, {{"stunt", c.stunt}, {c.key, c.current}, {total.c_str(), c.current}});
    game.gameplay().ShowGameComplete();
    // Taken after the completion and before the press, so that the two payments can be told apart.
    const int paid = Get(keys::kUserCash);
    // Stopped by hand so that the check after the click shows that Next starts time again.
    engine::Time::SetTimeScale(0.0f);
    game.Do("click NextButtonClicked");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(Get(key), c.stored) << key;
    EXPECT_EQ(Get(keys::kUserCash) - paid, c.cash);
    game.Frames(1);
    EXPECT_EQ(game.engine().activeScene().name, c.scene);
  }
}

// Next leads on once, however often it is pressed before the next level is up, and never to
// a level that is still locked.
TEST(LevelEndTest, NextPressedTwiceOpensOnlyTheNextLevel) {
  LevelGame game("Levelloop1", {{"stunt", 1}, {"CurrentLevelloop", 1}});
  game.gameplay().ShowGameComplete();
  EXPECT_EQ(Get("totalLevelsloop"), 2);
  game.Do("click NextButtonClicked");
  // No frame has run, so the first level is still up and the button can be pressed again. A second
  // press that counted would store level 3, which is locked while the count is 2.
  game.Do("click NextButtonClicked");
  game.Frames(1);
  EXPECT_EQ(game.engine().activeScene().name, "Levelloop2");
  EXPECT_EQ(Get("CurrentLevelloop"), 2);
  // One more frame would bring up a second load, had the extra press left one waiting.
  game.Frames(1);
  EXPECT_EQ(game.engine().activeScene().name, "Levelloop2");
}

TEST(LevelEndTest, NextWithNoSetChosenOnlyClicks) {
  // The "stunt" setting is left out, so there is no set to lead on in and none to pay for.
  LevelGame game("CityStuntMode", {{"SelectedMode", 1}});
  game.gameplay().ShowGameComplete();
  game.Do("click NextButtonClicked");
  // A scene change needs one frame, so three are enough to see that none was asked for.
  game.Frames(3);
  EXPECT_EQ(game.engine().activeScene().name, "CityStuntMode");
  EXPECT_EQ(Get(keys::kUserCash), 0);
}

TEST(LevelEndTest, HomeTakesTwoSecondsFromCompleteAndNoneFromFailed) {
  {
    LevelGame game("Levelloop1");
    game.gameplay().ShowGameComplete();
    game.Do("click GameCompleteDialog/HomeButtonClicked");
    EXPECT_TRUE(game.Shown("GameCompleteDialog/loading"));
    // 1.9 and then 2.1 seconds bracket the two-second wait; after a failure, below, a single frame
    // is enough.
    game.Seconds(1.9);
    EXPECT_EQ(game.engine().activeScene().name, "Levelloop1");
    game.Seconds(0.2);
    EXPECT_EQ(game.engine().activeScene().name, "MainMenu");
  }
  {
    LevelGame game("Levelloop1");
    game.gameplay().ShowGameOver();
    game.Do("click GameFailDialog/HomeButtonClicked");
    game.Frames(1);
    EXPECT_EQ(game.engine().activeScene().name, "MainMenu");
  }
}

TEST(LevelEndTest, RestartReloadsTheLevelItIsPressedIn) {
  LevelGame game("Levelstunt7");
  game.Do("click OkButtonClicked");
  game.Seconds(3.0);
  game.gameplay().ShowGameOver();
  game.Do("click GameFailDialog/RestartButtonClicked");
  game.Frames(1);
  EXPECT_EQ(game.engine().activeScene().name, "Levelstunt7");
  EXPECT_TRUE(game.Shown("ObjectiveDialog"));
  EXPECT_FALSE(game.Failed());
  // The bus starts at about x = 5, so the reloaded level has it back at its start.
  EXPECT_NEAR(game.shownBus()->position().x, 5.0f, 0.5f);
}

TEST(LevelCrashTest, TwoSecondsOnTheRoofOrAFallFailTheLevel) {
  {
    LevelGame game("Levelloop1");
    game.Do("click OkButtonClicked");
    game.Seconds(1.0);
    // Turned over where it stands.
    engine::Transform& t = game.shownBus()->transform();
    // Lifted first so that the turned bus has room to drop onto its roof instead of starting
    // inside the road. 3.1 radians is about 178 degrees, nearly upside down.
    t.SetPosition({t.position().x, 2.0f, 0.0f});
    t.SetRotation(glm::angleAxis(3.1f, engine::kForward));
    // The two delays add up to about four seconds: 3.5 is still too early, and the 0.7 that
    // follows makes 4.2.
    game.Seconds(3.5);  // two seconds on the roof, then the fail dialog two seconds later
    EXPECT_FALSE(game.Failed());
    game.Seconds(0.7);
    EXPECT_TRUE(game.Failed());
  }
  {
    LevelGame game("Levelstunt3");
    game.Do("click OkButtonClicked");
    // Far below the level. A fall has no two seconds on the roof to wait for, so 2.2 seconds cover
    // the dialog's delay alone.
    game.shownBus()->transform().SetPosition({20.0f, -200.0f, 0.0f});
    game.Seconds(2.2);
    EXPECT_TRUE(game.Failed());
  }
}

TEST(LevelCrashTest, ACrashedBusThatReachesTheFinishStillFails) {
  LevelGame game("Levelloop1", {{"stunt", 1}});
  game.Do("click OkButtonClicked");
  engine::Transform& t = game.shownBus()->transform();
  t.SetPosition({t.position().x, 2.0f, 0.0f});
  t.SetRotation(glm::angleAxis(3.1f, engine::kForward));
  // Inside the gap between the two delays: past the two seconds on the roof, but before the four
  // at which the dialog shows.
  game.Seconds(2.3);  // the crash is reported; the fail dialog follows two seconds later
  const float finish = game.level().finish;
  // Upright and just short of the finish, as in the test that wins. The crash already reported is
  // the only thing that differs.
  t.SetPosition({finish - 1.0f, 1.2f, 0.0f});
  t.SetRotation(engine::kIdentity);
  // Brings the total to 4.8 seconds, beyond the moment at which the fail dialog is due.
  game.Seconds(2.5);
  EXPECT_TRUE(game.Failed());
  EXPECT_FALSE(game.Complete());
  EXPECT_EQ(Get(keys::kUserCash), 0);
}

TEST(LevelCrashTest, ABusThroughTheFinishAfterAFailureDoesNotWin) {
  LevelGame game("Levelloop1", {{"stunt", 1}});
  game.Do("click OkButtonClicked");
  game.gameplay().ShowGameOver();
  // The complete dialog must not come, so this drive runs for its full 7200 frames and gives the
  // bus every chance to cross the finish.
  DriveToTheEnd(game);
  EXPECT_TRUE(game.Failed());
  EXPECT_FALSE(game.Complete());
  EXPECT_EQ(Get(keys::kUserCash), 0);
}

TEST(LevelDataTest, ABadLevelFileStopsTheStartAtTheSplashWithOneLine) {
  // How to spoil the data, the file that the log must name, and the path of the bad value that
  // must appear with it. Indexes in the path count from 0, so loop[2] is Levelloop3.
  struct Case {
    std::function<void(json&)> spoil;
    const char* file;
    const char* says;
  };
  const Case cases[] = {
      {[](json& d) { d["loop"][2]["LevelTime"] = "soon"; }, "levels.json", "loop[2].LevelTime"},
      {[](json& d) { d["pipe"][4]["pieces"][1]["kind"] = "spiral"; }, "levels.json",
       "pipe[4].pieces[1].kind"},
      {[](json& d) { d["stunt"][0]["finish"] = 5000; }, "levels.json", "stunt[0].finish"},
      // How many levels a set has is the file's to say, but a set has at least one.
      {[](json& d) { d["stunt"] = json::array(); }, "levels.json", "stunt"},
      {[](json& d) { d["loop"][7]["barriers"][0] = -50; }, "levels.json", "loop[7].barriers[0]"},
      {[](json& d) { d["CityStuntMode"].erase("mission"); }, "levels.json",
       "CityStuntMode.mission"},
      // A seesaw's pivot too high for its plank, a lift that never moves, a pace no bus drives.
      {[](json& d) { d["stunt"][1]["pieces"][1]["height"] = 9; }, "levels.json",
       "stunt[1].pieces[1].height"},
      {[](json& d) { d["pipe"][6]["pieces"][3]["period"] = 0; }, "levels.json",
       "pipe[6].pieces[3].period"},
      {[](json& d) { d["loop"][2]["pieces"][0]["pace"] = 100; }, "levels.json",
       "loop[2].pieces[0].pace"},
      {[](json& d) { d["garage"][3]["grip"] = 0; }, "garage.json", "garage[3].grip"},
  };
  for (const Case& c : cases) {
    engine::Log::SetEchoToStderr(false);
    // Ad state is static and would pass from one case's game to the next.
    AdManager::ResetForTests();
    // A new copy for each case, so that one case's bad value is gone before the next is tried.
    ContentCopy content("level_data");
    content.Change(c.file, c.spoil);
    // In place before the game is built, so that messages logged during the start are counted too.
    engine::LogCapture log;
    app::GameOptions options;
    options.inMemorySettings = true;
    options.contentDir = content.dir();
    options.startScene = "Splash";
    // Built directly and not through LevelGame, which opens a level scene; here the start has to
    // stop at the splash.
    app::Game game{options};
    game.engine().RunSeconds(1.0);
    // Exactly one line may name the file: a bad value must not be reported again by each part that
    // reads the data.
    EXPECT_EQ(log.Count(c.file), 1) << c.says;
    EXPECT_TRUE(log.Contains(c.says)) << c.says;
    ASSERT_NE(game.engine().Find("dataErrorTxt"), nullptr) << c.says;
    // The loading bar is gone as well, so the splash shows the error and does not seem to be still
    // at work.
    EXPECT_EQ(game.engine().Find("loadingBar"), nullptr);
  }
}

}  // namespace
}  // namespace level_test

namespace level_test {
namespace {

TEST(LevelWheelTest, DraggingTheWheelLeansTheBusAndLettingGoCentresIt) {
  // A stored Controls value of 1 selects the wheel; with the default buttons it would not be
  // shown.
  LevelGame game("Levelloop1", {{"Controls", 1}});
  game.Do("click OkButtonClicked");
  engine::GameObject* wheel = game.engine().Find("Controls/Steering");
  ASSERT_NE(wheel, nullptr);
  engine::Input::SetDragTarget(wheel);
  engine::Input::MovePointer(60.0f);
  game.Frames(1);
  // 60 units of drag make half a lean, so 120 make a full one. The value is read after a frame
  // because the wheel passes its position on when frames run.
  EXPECT_NEAR(stunt::Controls::Player().tilt, 0.5f, 1e-4f);
  engine::Input::MovePointer(-180.0f);
  game.Frames(1);
  EXPECT_EQ(stunt::Controls::Player().tilt, -1.0f);  // no further than a full lean
  // Clearing the drag target is the finger letting go; the next frame returns the lean to zero.
  engine::Input::SetDragTarget(nullptr);
  game.Frames(1);
  EXPECT_EQ(stunt::Controls::Player().tilt, 0.0f);
}

}  // namespace
}  // namespace level_test
