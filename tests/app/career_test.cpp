/*
 * Checks the career level panel of the race menu: paging, locks, starting a race and the two ways
 * to unlock levels. The stored count of unlocked levels decides what may start, while the lock
 * overlays are a picture of it that can lag behind. Choosing a level also fills the static race
 * parameters in ModeSelection. Tests reach the panel through the race menu and the mode panel, and
 * a stored count has to be in place before the level panel opens.
 */
#include <gtest/gtest.h>

#include <limits>

#include <fmt/format.h>

#include "engine/log.h"
#include "frontend/level_selection.h"
#include "progress/keys.h"
#include "race_menu_fixture.h"

namespace {

class CareerTest : public RaceMenuTest {
 protected:
  // With 0 nothing is stored, as on a fresh install. Any positive count is written before the
  // level panel opens, so that its locks are drawn from it.
  void OpenCareer(int unlocked = 0) {
    OpenRaceMenu();
    if (unlocked > 0) Store(progress::kUnlockedLevel, unlocked);
    OpenModePanel();
    Click("ModeButtonClicked(2)");
    career = Script<LevelSelection>("LevelSelectionPanel");
    ASSERT_NE(career, nullptr);
  }
  // The lock overlay of a level, shown or not, whichever level panel is on display.
  bool LockShown(int level) {
    engine::Transform* panel =
        Find("LevelSelectionPanel")->transform().Find(fmt::format("level{}", level));
    // The overlay is the second child of each level's panel. Its own flag is read because the
    // panel above it is hidden for every level but one.
    return panel->GetChild(1).gameObject().activeSelf();
  }
  // Returns 0 when no level is shown. The loop does not stop at the first hit, so a second visible
  // panel is reported.
  int ShownLevel() {
    int shown = 0;
    for (int n = 1; n <= LevelSelection::kLevels; ++n) {
      if (Active(fmt::format("level{}", n))) {
        EXPECT_EQ(shown, 0) << "two level panels on display";
        shown = n;
      }
    }
    return shown;
  }

  LevelSelection* career = nullptr;
};

TEST_F(CareerTest, AFreshInstallHasLevelOneOpenAndTheRestLocked) {
  OpenCareer();
  // Opening the panel writes the missing count as 1.
  EXPECT_EQ(Stored(progress::kUnlockedLevel), 1);
  EXPECT_EQ(ShownLevel(), 1);
  EXPECT_FALSE(LockShown(1));
  for (int n = 2; n <= 15; ++n) EXPECT_TRUE(LockShown(n)) << n;
  EXPECT_EQ(TextOf("raceType"), "circuit");
  EXPECT_EQ(TextOf("racelap"), "1");
}

TEST_F(CareerTest, PagingGoesRoundInARing) {
  OpenCareer();
  // One step back from level 1 leads to 15, and the next step forward returns to 1.
  Click("PreviousLevelButton");
  EXPECT_EQ(ShownLevel(), 15);
  EXPECT_EQ(career->levelNum, 15);
  Click("NextLevelButton");
  EXPECT_EQ(ShownLevel(), 1);
  Click("NextLevelButton");
  Click("NextLevelButton");
  EXPECT_EQ(ShownLevel(), 3);
  EXPECT_EQ(TextOf("raceType"), "knockout");
}

TEST_F(CareerTest, ALockedLevelOverwritesTheParametersShowsTheLockAndLoadsNothing) {
  OpenCareer();
  // Set by hand to show that LoadLevel leaves the mode alone while it overwrites the other
  // parameters.
  ModeSelection::mode = 2;
  Click("NextLevelButton");
  Click("NextLevelButton");
  Click("NextLevelButton");  // level 4: checkpoint, 1 lap, 2 opponents, 800, track 4, Easy
  Click("LoadLevel");
  EXPECT_EQ(Stored(progress::kLevelNumber), 4);
  EXPECT_EQ(Stored(progress::kLevelReward), 800);
  EXPECT_EQ(ModeSelection::raceType, "checkpoint");
  EXPECT_EQ(ModeSelection::laps, 1);
  EXPECT_EQ(ModeSelection::opponents, 2);
  EXPECT_EQ(ModeSelection::trackNo, 4);
  EXPECT_EQ(ModeSelection::difficulitylevel, "Easy");
  EXPECT_EQ(ModeSelection::levelReward, 800);
  EXPECT_EQ(ModeSelection::mode, 2);
  EXPECT_TRUE(Active("lockLevelPanel"));
  // Gives a load started by mistake time to show.
  Frames(20);
  EXPECT_EQ(Scene(), "Main Menu");
  EXPECT_FALSE(Active("LevelSelectionPanel/loading"));
  Click("OkButtonClick");
  EXPECT_FALSE(Active("lockLevelPanel"));
}

TEST_F(CareerTest, AnUnlockedLevelStartsTheRace) {
  // A count of 3 includes level 3 itself, so the last unlocked level must start.
  OpenCareer(3);
  Click("NextLevelButton");
  Click("NextLevelButton");
  Click("LoadLevel");
  EXPECT_FALSE(Active("lockLevelPanel"));
  EXPECT_TRUE(Active("LevelSelectionPanel/loading"));
  EXPECT_EQ(ModeSelection::raceType, "knockout");
  RunUntilScene("mode1", 1.0);
}

TEST_F(CareerTest, RewardedAdsUnlockOneLevelEachUpToFifteen) {
  OpenCareer();
  // Moves off level 1 first, so that the return to level 1 after a reward can be seen.
  Click("NextLevelButton");
  Reward();
  Reward();
  EXPECT_EQ(Stored(progress::kUnlockedLevel), 3);
  EXPECT_EQ(career->levelNum, 1);
  EXPECT_EQ(ShownLevel(), 1);
  EXPECT_FALSE(LockShown(3));
  EXPECT_TRUE(LockShown(4));

  // One reward goes from 14 to 15; the next finds the last level open and changes nothing.
  Store(progress::kUnlockedLevel, 14);
  Reward();
  EXPECT_EQ(Stored(progress::kUnlockedLevel), 15);
  EXPECT_FALSE(LockShown(15));
  Reward();
  EXPECT_EQ(Stored(progress::kUnlockedLevel), 15);
}

TEST_F(CareerTest, ARewardWhileThePanelIsClosedUnlocksNothing) {
  OpenCareer();
  Click("LevelSelectionPanel/BackButton");
  Run(1.1);
  EXPECT_FALSE(Active("LevelSelectionPanel"));
  EXPECT_TRUE(Active("ModeSelectionPanel"));
  Reward();
  EXPECT_EQ(Stored(progress::kUnlockedLevel), 1);
}

TEST_F(CareerTest, TheFreeUnlockLetsSelectlevelStartUnderAStillShownLock) {
  OpenCareer();
  Click("NextLevelButton");
  Click("LoadLevel");
  ASSERT_TRUE(Active("lockLevelPanel"));
  Click("Unlocklevelbutton");
  EXPECT_EQ(Stored(progress::kUnlockedLevel), 2);
  EXPECT_EQ(Stored(progress::kUnlockLevelAdd), 1);
  EXPECT_TRUE(LockShown(2));  // refreshed only when the panel opens again
  // Goes by the stored count, now 2, and not by the overlay, so level 2 starts.
  career->Selectlevel();
  EXPECT_FALSE(Active("lockLevelPanel"));
  RunUntilScene("mode1", 1.0);
}

// The free unlock has no ceiling: a count past the last level opens every level and nothing
// more. Each opening of the panel starts again at level 1.
TEST_F(CareerTest, ReopeningStartsAtLevelOneAndACountPastFifteenOpensEveryLevel) {
  OpenCareer(15);
  cues.clicks = 0;
  Click("NextLevelButton");
  Click("NextLevelButton");
  Click("PreviousLevelButton");
  EXPECT_EQ(cues.clicks, 3);
  EXPECT_EQ(ShownLevel(), 2);
  // Called directly, because the lock panel with its button does not open for an unlocked level.
  // The count goes from 15 to 16.
  career->Unlocklevelbutton();
  EXPECT_EQ(Stored(progress::kUnlockedLevel), 16);
  Click("LevelSelectionPanel/BackButton");
  Run(1.1);
  ASSERT_TRUE(Active("ModeSelectionPanel"));
  Click("ModeButtonClicked(2)");
  ASSERT_TRUE(Active("LevelSelectionPanel"));
  EXPECT_EQ(career->levelNum, 1);
  EXPECT_EQ(ShownLevel(), 1);
  for (int n = 1; n <= 15; ++n) EXPECT_FALSE(LockShown(n)) << n;
  Reward();  // at the top already
  // A reward must not pull a count above 15 back down to 15.
  EXPECT_EQ(Stored(progress::kUnlockedLevel), 16);
}

// A stored count below 1 is no career at all: level 1 opens, as on a first run, with a word.
TEST_F(CareerTest, AStoredCountBelowOneOpensLevelOne) {
  engine::LogCapture log;
  OpenRaceMenu();
  // Stored here and not through OpenCareer, which writes positive counts only.
  Store(progress::kUnlockedLevel, std::numeric_limits<int>::min());
  OpenModePanel();
  Click("ModeButtonClicked(2)");
  EXPECT_EQ(Stored(progress::kUnlockedLevel), 1);
  EXPECT_FALSE(LockShown(1));
  EXPECT_TRUE(LockShown(2));
  EXPECT_EQ(log.Count("Stored UnlockedLevel -2147483648 is out of range; level 1 is open"), 1);
}

// The free unlock has no ceiling, but the count does not wrap round to a locked career.
TEST_F(CareerTest, TheFreeUnlockStopsAtTheLargestCount) {
  // One more would overflow an int, so the unlock has to leave the count as it is.
  OpenCareer(std::numeric_limits<int>::max());
  career->Unlocklevelbutton();
  EXPECT_EQ(Stored(progress::kUnlockedLevel), std::numeric_limits<int>::max());
}

}  // namespace
