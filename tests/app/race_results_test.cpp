// The result and failed panels, the rewards and the buttons that lead out of a race.
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>

#include "engine/full_disk.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/settings_store.h"
#include "gamestate/saving.h"
#include "race_fixture.h"

namespace race_test {
namespace {

// The tests bring a race to its end by hand and check what the panels show, what is paid and where
// the buttons lead. FinishInPlace is the usual way there: it starts a race, holds the buses, sets
// the waypoint counts that decide the places, takes the player round and waits for the panel.
// Tests that need clock times, a defeat or a particular race type do these steps themselves. Cash,
// settings and recorded cues carry over between races of one test, so checks compare with a value
// read beforehand or clear the record.
class RaceResultsTest : public RaceTest {
 protected:
  // A race whose player finishes one lap with `ahead` opponents in front of it; the
  // result panel is up afterwards.
  void FinishInPlace(int ahead, RaceSetup setup) {
    // One lap is forced whatever the setup says, because PlayerLap below takes the player round
    // only once.
    setup.laps = 1;
    StartRace(setup);
    GoAndHold();
    std::vector<int> counts(static_cast<std::size_t>(setup.opponents), 0);
    // With ahead = 2 and three opponents the counts become 1000, 999 and 0. The player's single
    // lap ends far below the first two and above the last, which gives third place; the falling
    // numbers keep the leaders from tying.
    for (int k = 0; k < ahead; ++k) counts[static_cast<std::size_t>(k)] = 1000 - k;
    SetCounts(0, counts);
    PlayerLap();
    // The result panel follows the finish after a delay, so the wait must outlast it.
    Seconds(10.6);
  }
};

TEST_F(RaceResultsTest, PlacePaysItsRewardWithItsSuffix) {
  struct Case {
    int mode;
    int ahead;
    const char* place;
    const char* ending;
    const char* reward;
    int paid;
  };
  const Case cases[] = {
      {1, 0, "1", "st", "500", 500},
      {1, 1, "2", "nd", "300", 300},
      {1, 2, "3", "rd", "200", 200},
      {1, 3, "4", "th", "200", 200},
      // A career level's own reward is not what the race pays.
      {2, 1, "2", "nd", "300", 300},
      {2, 0, "1", "st", "500", 500},
      // The tournament pays its own reward to the winner only.
      {3, 0, "1", "st", "7000", 7000},
      {3, 1, "2", "nd", "300", 300},
  };
  for (const Case& c : cases) {
    // The balance grows from case to case within the same game, so each payment is measured from
    // here.
    const int cash = Cash();
    FinishInPlace(c.ahead, {.mode = c.mode,
                            .opponents = 3,
                            .levelReward = c.mode == 1   ? 500
                                           : c.mode == 2 ? 1000
                                                         : 7000});
    ASSERT_TRUE(Active("resultpanel")) << c.mode << "/" << c.ahead;
    EXPECT_EQ(Text("resultPosText"), c.place);
    EXPECT_EQ(Text("result_endingText"), c.ending);
    EXPECT_EQ(Text("rewardtext"), c.reward);
    EXPECT_EQ(Cash(), cash + c.paid) << c.mode << "/" << c.ahead;
    // The race overwrites levelReward with what it paid: a tournament set up with 7000 and
    // finished second leaves 300.
    EXPECT_EQ(ModeSelection::levelReward, c.paid);
    EXPECT_EQ(cues.Count("levelComplete"), 1);
    EXPECT_FALSE(Active("bgSound"));
    // The recorder keeps adding to its list, and without this the count of 1 above would fail in
    // the second case.
    cues.heard.clear();
  }
}

TEST_F(RaceResultsTest, ResultRowsShowEveryBusWithItsTimesOrRunning) {
  StartRace({.laps = 1, .opponents = 2, .vehicle = 4});
  GoAndHold();
  // The test sets the race clock itself from here on. Moving the buses takes frames, and the rows
  // expect exactly 1:0:0 and 1:30:0, so the clock must not run on meanwhile.
  gm().isGameStarted = false;
  Frames(3);
  gm().mint = 1;
  gm().sec = 0;
  gm().ten_msecs = 0;
  OpponentLap(0);  // finished: 1:0:0
  gm().sec = 30;
  PlayerLap();  // 1:30:0
  Seconds(10.6);
  ASSERT_TRUE(Active("resultpanel"));
  // Opponent 0 has more waypoints than the player after its finish, then the player, then 1.
  EXPECT_EQ(ResultRow(0), (std::vector<std::string>{Opponent(0).displayName,
                                                    gm().OpponentCars[0]->name, "1:0:0", "1:0:0"}));
  // Vehicles are numbered from one in the setup, so vehicle 4 is Cars[3].
  EXPECT_EQ(ResultRow(1),
            (std::vector<std::string>{"You", gm().Cars[3]->name, "1:30:0", "1:30:0"}));
  EXPECT_EQ(ResultRow(2),
            (std::vector<std::string>{Opponent(1).displayName, gm().OpponentCars[1]->name,
                                      "--:--:--", "Running"}));
  EXPECT_FALSE(Active("resultPositions[3]"));
}

TEST_F(RaceResultsTest, CountdownRacesFinishedOnLapsShowNoTimesButPayThePlace) {
  for (const char* type : {"elimination", "checkpoint"}) {
    StartRace({.laps = 1, .opponents = 2, .raceType = type});
    GoAndHold();
    const int cash = Cash();
    OpponentLap(0);  // a lap time of its own in its table
    PlayerLap();
    // Both buses do have a lap time in their tables, so the dashes expected below come from the
    // race type and not from a missing time.
    ASSERT_GT(Driver(0).b_time[1], 0) << type;
    ASSERT_GT(Counter().b_time[1], 0) << type;
    Seconds(10.0);
    // The usual 10.6 seconds are split so that nitro is pressed shortly before the panel is up;
    // the end of the race has to release it.
    gm().playerBus()->nitroPressed = true;
    Seconds(0.6);
    ASSERT_TRUE(Active("resultpanel")) << type;
    EXPECT_FALSE(gm().playerBus()->nitroPressed) << type;
    for (int i = 0; i < 3; ++i) {
      const std::vector<std::string> row = ResultRow(i);
      EXPECT_EQ(row[2], "--:--:--") << type << " row " << i;
      EXPECT_EQ(row[3], "--:--:--") << type << " row " << i;
    }
    EXPECT_EQ(ResultRow(1)[0], "You") << type;
    EXPECT_EQ(Text("result_endingText"), "nd") << type;
    EXPECT_EQ(Cash(), cash + 300) << type;
  }
}

TEST_F(RaceResultsTest, FinishingUnlocksTheNextCareerLevelWhenTheLastUnlockedOneWasPlayed) {
  struct Case {
    int levelNumber, unlocked, after;
  };
  // Playing the last unlocked level opens the next one, as 5 leads to 6. Level 15 is the last, so
  // 15 stays, and replaying level 3 with 5 unlocked changes nothing.
  for (Case c : {Case{5, 5, 6}, Case{14, 14, 15}, Case{15, 15, 15}, Case{3, 5, 5}}) {
    engine::Settings::SetInt(progress::kLevelNumber, c.levelNumber);
    engine::Settings::SetInt(progress::kUnlockedLevel, c.unlocked);
    FinishInPlace(2, {.mode = 1, .opponents = 2});  // any mode, any place
    EXPECT_EQ(engine::Settings::GetInt(progress::kUnlockedLevel), c.after)
        << c.levelNumber << "/" << c.unlocked;
  }
}

// The reward and the career's unlock go together: a disk that cannot take them keeps neither,
// in memory or on disk, and says so.
TEST_F(RaceResultsTest, ARewardThatCannotBeSavedPaysAndUnlocksNothing) {
  // The process id in the name keeps test programs running at the same time out of each other's
  // directory.
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                    ("busrace-race-reward-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  auto disk = engine::SettingsStore::Open(dir);
  // The fixture's own store is remembered, since it has to be in use again before the one on disk
  // is destroyed.
  engine::SettingsStore* inMemory = engine::Settings::store();
  engine::Settings::Use(disk.get());
  engine::Settings::SetInt(progress::kLevelNumber, 5);
  engine::Settings::SetInt(progress::kUnlockedLevel, 5);
  engine::Settings::SetInt(progress::kTotalEarning, 700);
  // This capture hides the fixture's member of the same name, so the count below covers only lines
  // logged from here on.
  engine::LogCapture log;
  engine::Toast::Clear();
  {
    // The disk is full only inside this block: the starting values above are stored normally, and
    // the failure falls on the race's own save.
    FullDisk full;
    FinishInPlace(0, {.mode = 2, .opponents = 1});
  }
  EXPECT_EQ(log.Count("cannot save \"UnlockedLevel\", \"TotalEarning\""), 1);
  EXPECT_EQ(engine::Toast::shown(),
            std::vector<std::string>{std::string(gamestate::kNotSavedToast)});
  // A first place would have made these 6 and 1200, so the old values show that memory was not
  // changed ahead of the disk.
  EXPECT_EQ(engine::Settings::GetInt(progress::kUnlockedLevel), 5);
  EXPECT_EQ(engine::Settings::GetInt(progress::kTotalEarning), 700);
  engine::Settings::Use(inMemory);
  // Closing and opening the store again makes the next checks read what the disk holds, not what
  // memory remembers.
  disk.reset();
  disk = engine::SettingsStore::Open(dir);
  EXPECT_EQ(disk->GetInt(progress::kUnlockedLevel), 5);
  EXPECT_EQ(disk->GetInt(progress::kTotalEarning), 700);
  disk.reset();
  std::filesystem::remove_all(dir);
}

TEST_F(RaceResultsTest, WatchingTheVideoPaysTheRewardAgainForEachReward) {
  FinishInPlace(0, {.opponents = 1});
  const int cash = Cash();
  // The click alone changes the text and hides the button; money moves only when the reward is
  // reported.
  Click("WatchVideoButton");
  EXPECT_EQ(Text("updateText"), "You got 2X coins");
  EXPECT_FALSE(Active("WatchVideoButton"));
  EXPECT_EQ(Cash(), cash);  // nothing before the reward
  AdManager::Instance()->GrantRewardForTests();
  // The label shows the doubled 500, but each report adds just another 500 to the balance.
  EXPECT_EQ(Text("rewardtext"), "1000");
  EXPECT_EQ(Cash(), cash + 500);
  AdManager::Instance()->GrantRewardForTests();
  EXPECT_EQ(Cash(), cash + 1000);
}

// A balance or a reward at the top of the integers stays there instead of turning into a debt.
TEST_F(RaceResultsTest, PayingAtTheTopOfTheBalanceStopsThere) {
  constexpr int kTop = std::numeric_limits<int>::max();
  // Only 100 is left below the limit, so the 500 for first place would overflow a plain addition.
  engine::Settings::SetInt(progress::kTotalEarning, kTop - 100);
  FinishInPlace(0, {.opponents = 1});
  EXPECT_EQ(Cash(), kTop);
  Click("WatchVideoButton");
  AdManager::Instance()->GrantRewardForTests();
  EXPECT_EQ(Cash(), kTop);

  // A tournament whose reward is the largest integer: the doubled reward shows the largest.
  engine::Settings::SetInt(progress::kTotalEarning, 0);
  FinishInPlace(0, {.mode = 3, .opponents = 1, .levelReward = kTop});
  EXPECT_EQ(Cash(), kTop);
  Click("WatchVideoButton");
  AdManager::Instance()->GrantRewardForTests();
  EXPECT_EQ(Text("rewardtext"), std::to_string(kTop));
  EXPECT_EQ(Cash(), kTop);
}

TEST_F(RaceResultsTest, WithoutAVideoTheButtonStillGoesAndNothingIsPaid) {
  FinishInPlace(0, {.opponents = 1});
  const int cash = Cash();
  // Earlier toasts are cleared, so the last one found below must come from this click.
  engine::Toast::Clear();
  Click("WatchVideoButton");
  Frames(5);
  EXPECT_FALSE(Active("WatchVideoButton"));
  EXPECT_EQ(Text("updateText"), "You got 2X coins");
  ASSERT_FALSE(engine::Toast::shown().empty());
  EXPECT_EQ(engine::Toast::shown().back(), AdManager::kNoVideoToast);
  EXPECT_EQ(Cash(), cash);
  EXPECT_EQ(Text("rewardtext"), "500");
}

TEST_F(RaceResultsTest, TheFirstOfFinishAndDefeatDecidesTheRace) {
  // Finished first: a later defeat changes nothing.
  StartRace({.mode = 3, .laps = 1, .opponents = 1});
  GoAndHold();
  PlayerLap();
  // The defeat arrives after the finish but before the panel is up, so the race is decided at the
  // finish itself.
  gm().LevelFailedFunction();
  EXPECT_FALSE(gm().isfailed);
  EXPECT_FALSE(Active("failedPanel"));
  Seconds(10.6);
  EXPECT_TRUE(Active("resultpanel"));

  // Failed first: finishing shows and pays nothing.
  StartRace({.laps = 1, .opponents = 1, .raceType = "checkpoint"});
  GoAndHold();
  gm().LevelFailedFunction();
  ASSERT_TRUE(Active("failedPanel"));
  const int cash = Cash();
  gm().LevelCompleteFunction();
  EXPECT_FALSE(Active("resultpanel"));
  EXPECT_EQ(Cash(), cash);
  gm().LevelFailedFunction();  // said once
  EXPECT_EQ(cues.Count("levelFailed"), 1);
}

TEST_F(RaceResultsTest, HomeEndsTheTournamentAndLoadsTheMenuBehindTheBar) {
  // The state of a tournament under way is set by hand, so that the reset to stage 0 and entries
  // of -1 can be seen.
  opponentselectionScript::inMatchIndex = {3, 5, 1, 6, 2, 8, 0};
  opponentselectionScript::challengestage = 2;
  opponentselectionScript::opponentbusIndex = 1;
  FinishInPlace(0, {.mode = 3, .opponents = 1, .levelReward = 2000});
  ASSERT_TRUE(Active("challengePanel2"));
  gm().HomeButton();
  EXPECT_EQ(opponentselectionScript::challengestage, 0);
  for (int entry : opponentselectionScript::inMatchIndex) EXPECT_EQ(entry, -1);
  EXPECT_TRUE(Active("loading"));
  auto* bar = engine().Find("loadingbar")->GetComponent<engine::Slider>();
  std::vector<float> values;
  ASSERT_TRUE(RunUntil(
      [&] {
        // The scene is tested before the bar is read, because the bar belongs to the race scene
        // and the pointer must not be used once the menu has replaced it.
        if (engine().activeScene().name == "Main Menu") return true;
        values.push_back(bar->value());
        return false;
      },
      5));
  ASSERT_GE(values.size(), 3u);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  // At 112 per unit of progress, 80 is reached at a progress of about 0.71.
  EXPECT_GE(values.back(), 80.0f);  // progress times 112 on a bar of 0 to 100
  EXPECT_LT(values.front(), values.back());
  // The race's reward handler went with the race.
  const int cash = Cash();
  AdManager::Instance()->GrantRewardForTests();
  EXPECT_EQ(Cash(), cash);
}

TEST_F(RaceResultsTest, NextLeadsOnByMode) {
  FinishInPlace(0, {.mode = 1, .opponents = 1});
  Click("NextButton");
  EXPECT_TRUE(Active("trackSelectionPanel"));
  EXPECT_TRUE(Active("bgSound"));

  // Each FinishInPlace loads the race again, so the panel opened for the previous mode is gone
  // before the next is checked.
  FinishInPlace(0, {.mode = 2, .opponents = 1});
  Click("NextButton");
  EXPECT_TRUE(Active("levelselection"));
  EXPECT_FALSE(Active("trackSelectionPanel"));

  opponentselectionScript::inMatchIndex = {3, 5, 1, 6, 2, 8, 0};
  FinishInPlace(0, {.mode = 3, .opponents = 1});
  Click("NextButton");
  // In mode 3 Next clears the line-up and goes to the menu, where the other two modes open a panel
  // in the race scene.
  EXPECT_EQ(opponentselectionScript::inMatchIndex[0], -1);
  EXPECT_TRUE(Active("loading"));
  EXPECT_TRUE(RunUntil([&] { return engine().activeScene().name == "Main Menu"; }, 5));
}

}  // namespace
}  // namespace race_test
