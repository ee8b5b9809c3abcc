/*
 * Drives the stunt chooser screens through their own buttons and checks what a press stores, which
 * loading display comes up and which scene follows. Tests that need stored progress write it
 * before opening the scene, because the grids read it as they open; they then click and step
 * frames until the expected scene is active. One parameterised suite covers the three level grids
 * from a table of scene, set and level count, while the scrolling list has tests of its own. The
 * click counter runs on across scene openings, so it is zeroed just before the presses it is meant
 * to count.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "frontend/level_grids.h"
#include "frontend/stunt_mode_screens.h"
#include "progress/keys.h"
#include "stunt_screen_fixture.h"

namespace {

// ---- "ModeSelection" and "levelstypeselection" -------------------------------------------

using StuntChooserTest = StuntScreenTest;

TEST_F(StuntChooserTest, TheModeButtonsStoreTheModeAndLeadOn) {
  struct Case {
    const char* button;
    int storedMode;  // -1: not written
    const char* next;
  };
  for (const Case& c :
       {Case{"cityStuntMode", 1, "BusSelection"}, Case{"StuntMode", 2, "levelstypeselection"},
        Case{"backbuttonclicked", -1, "MainMenu"}}) {
    SCOPED_TRACE(c.button);
    // The -1 stored here doubles as the marker for "not written": the back button must leave it
    // standing, while the city button replaces it with 1.
    Store(progress::kSelectedMode, -1);
    Open("ModeSelection");
    cues.clicks = 0;
    Click(c.button);
    EXPECT_EQ(cues.clicks, 1);
    EXPECT_TRUE(Active("loading"));
    EXPECT_EQ(Stored(progress::kSelectedMode), c.storedMode);
    // The old scene is still active at this point; the switch has to come within the helper's
    // default limit of two seconds.
    RunUntilScene(c.next);
  }
}

TEST_F(StuntChooserTest, TheSetButtonsStoreTheSetAndOpenItsGrid) {
  struct Case {
    const char* button;
    int set;
    const char* grid;
  };
  for (const Case& c : {Case{"loopmode", 1, "LevelSelectionLoop"},
                        Case{"Straightstuntmode", 2, "LevelSelectionStunt"},
                        Case{"pipemode", 3, "LevelSelectionPipe"}}) {
    SCOPED_TRACE(c.button);
    Open("levelstypeselection");
    cues.clicks = 0;
    Click(c.button);
    // These buttons start no click sound, unlike the mode buttons, and their loading object is
    // spelled with a capital L.
    EXPECT_EQ(cues.clicks, 0);
    EXPECT_TRUE(Active("Loading"));
    EXPECT_EQ(Stored(progress::kStunt), c.set);
    RunUntilScene(c.grid);
  }
}

// Back holds the loading display for two seconds of game time, then hides it in the step that
// starts the load.
TEST_F(StuntChooserTest, BackShowsLoadingForTwoSecondsThenLoadsTheModeScreen) {
  Open("levelstypeselection");
  Click("backbutton");
  Run(1.0);
  engine::Time::SetTimeScale(0.0f);
  Run(3.0);  // frozen: the wait stands still
  EXPECT_TRUE(Active("Loading"));
  engine::Time::SetTimeScale(1.0f);
  Run(0.9);
  EXPECT_TRUE(Active("Loading"));
  // Running time is now 1.0 + 0.9 + 0.15 = 2.05 s, just past the two seconds; the 3.0 frozen
  // seconds do not count.
  Run(0.15);
  EXPECT_FALSE(Active("Loading"));
  EXPECT_EQ(ActiveScene(), "levelstypeselection");  // the load is under way
  RunUntilScene("ModeSelection", 0.5);
}

TEST_F(StuntChooserTest, TheEnvironmentChooserRecordsItsPickAndLoadsAtOnce) {
  Open("Environment Selection");
  // The chooser starts out at 1, so the 3 read after the click comes from the button.
  EXPECT_EQ(GameConstants::enviormentNo, 1);
  Click("EnvironmentButtonClicked(3)");
  EXPECT_EQ(GameConstants::enviormentNo, 3);
  Frames(1);
  EXPECT_EQ(ActiveScene(), "BusSelection");

  Open("Environment Selection");
  Click("BackButtonClicked");
  Frames(1);
  EXPECT_EQ(ActiveScene(), "MainMenu");
  // The earlier pick survives both opening the chooser again and leaving it by the back button.
  EXPECT_EQ(GameConstants::enviormentNo, 3);
}

// ---- the level grids -----------------------------------------------------------------------

struct GridCase {
  const char* scene;
  std::string_view set;
  int levels;
};

// googletest finds this overload through the argument's namespace and names the scene in its
// messages instead of dumping the struct's bytes.
void PrintTo(const GridCase& grid, std::ostream* out) {
  *out << grid.scene;
}

// The level count fixes both numberings: buttons run from 0 to levels - 1, locks from 1 to levels.
const GridCase kGrids[] = {
    {"LevelSelectionLoop", progress::kLoopSet, 13},
    {"LevelSelectionStunt", progress::kStuntSet, 12},
    {"LevelSelectionPipe", progress::kPipeSet, 10},
};

// Runs each test once for every row of kGrids; the stored keys are built from the row's set name,
// so no test names a set itself.
class LevelGridTest : public StuntScreenTest, public ::testing::WithParamInterface<GridCase> {
 protected:
  // The zero-based index is part of the object's name, so level 4 is Button(3).
  std::string Button(int index) { return "LevelButtonClicked(" + std::to_string(index) + ")"; }
  // A level counts as open when its lock is not active. The result holds level numbers from 1, so
  // three hidden locks at the start give {1, 2, 3}.
  std::vector<int> OpenLevels() {
    std::vector<int> open;
    for (int i = 0; i < GetParam().levels; ++i) {
      if (!Active("lock" + std::to_string(i + 1))) open.push_back(i + 1);
    }
    return open;
  }
  std::string CurrentKey() { return progress::CurrentLevelKey(GetParam().set); }
  std::string TotalKey() { return progress::TotalLevelsKey(GetParam().set); }
};

// Every level has its button and its lock, in level order, and no more.
TEST_P(LevelGridTest, EachLevelHasAButtonAndALockInOrder) {
  Open(GetParam().scene);
  auto* grid = Script<LevelGrid>("LevelGrid");
  ASSERT_NE(grid, nullptr);
  // This has to be an ASSERT: the loop below indexes locks() up to the level count and would read
  // past the end of a shorter list.
  ASSERT_EQ(static_cast<int>(grid->locks().size()), GetParam().levels);
  for (int i = 0; i < GetParam().levels; ++i) {
    EXPECT_EQ(grid->locks()[static_cast<std::size_t>(i)]->name, "lock" + std::to_string(i + 1));
    EXPECT_TRUE(Active("Levels/" + Button(i))) << i;
  }
  // One index past the last button: 13 levels use 0 to 12, so button 13 must not show.
  EXPECT_FALSE(Active("Levels/" + Button(GetParam().levels)));
}

TEST_P(LevelGridTest, AFreshInstallOpensLevelOneAndStoresIt) {
  // Time is frozen first so that the scale of 1 read below proves that opening the grid sets the
  // game running again.
  engine::Time::SetTimeScale(0.0f);
  Open(GetParam().scene);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(OpenLevels(), std::vector<int>{1});
  EXPECT_EQ(Stored(CurrentKey()), 1);
  EXPECT_TRUE(CanPress(Button(0)));
  EXPECT_FALSE(CanPress(Button(1)));  // behind its lock
}

TEST_P(LevelGridTest, TheUnlockCountOpensThatManyLevelsAndBecomesTheCurrentLevel) {
  const int levels = GetParam().levels;
  // The last value is one past the set's final level, which is what a finished set has stored. For
  // 13 levels, 14 opens 13 entries, yet the current level still becomes 14.
  for (int unlocked : {3, levels, levels + 1}) {
    SCOPED_TRACE(unlocked);
    Store(TotalKey(), unlocked);
    // None of the counts tried is 7, so this stale value must have been overwritten by the
    // opening.
    Store(CurrentKey(), 7);
    Open(GetParam().scene);
    std::vector<int> expected;
    for (int n = 1; n <= std::min(unlocked, levels); ++n) expected.push_back(n);
    EXPECT_EQ(OpenLevels(), expected);
    EXPECT_EQ(Stored(CurrentKey()), unlocked);
    EXPECT_EQ(CanPress(Button(levels - 1)), unlocked >= levels);
  }
}

TEST_P(LevelGridTest, ALevelButtonStoresItsLevelAndOpensTheGarage) {
  // Opening the grid makes 4 the current level, so the 1 read after the first press can come from
  // the button alone.
  Store(TotalKey(), 4);
  Open(GetParam().scene);
  cues.clicks = 0;
  Click(Button(0));
  EXPECT_EQ(Stored(CurrentKey()), 1);  // the first button is level 1, not 0
  EXPECT_TRUE(Active("loading"));
  EXPECT_EQ(cues.clicks, 1);
  RunUntilScene("BusSelection");

  Open(GetParam().scene);
  Click(Button(3));
  EXPECT_EQ(Stored(CurrentKey()), 4);
}

TEST_P(LevelGridTest, BackGoesToTheMainMenuWithoutTheLoadingDisplay) {
  Open(GetParam().scene);
  cues.clicks = 0;
  Click("BackButtonClicked");
  EXPECT_EQ(cues.clicks, 1);
  EXPECT_FALSE(Active("loading"));
  RunUntilScene("MainMenu");
}

// The set name becomes the suffix of the test name, so it must be unique and made of characters
// googletest accepts there.
INSTANTIATE_TEST_SUITE_P(Sets, LevelGridTest, ::testing::ValuesIn(kGrids),
                         [](const auto& info) { return std::string(info.param.set); });

// ---- the scrolling list ----------------------------------------------------------------------

using ScrollGridTest = StuntScreenTest;

// A set picked first starts its grid loading in the background; a level of the list picked
// before that grid is up opens at once, and the grid's load does not follow it.
TEST_F(ScrollGridTest, ALevelOpenedAtOnceEndsTheLoadOfASetPickedBefore) {
  Open("levelstypeselection");
  Click("loopmode");
  Click("ShowList");
  Click("LevelListPanel/LevelButtonClicked(2)");
  Frames(1);
  EXPECT_EQ(ActiveScene(), "Environment Selection");
  // Waits three times the engine's frame count for a background load, long enough for the grid's
  // load to show itself if it were still pending.
  Frames(3 * Engine().asyncLoadFrames());
  EXPECT_EQ(ActiveScene(), "Environment Selection");
}

TEST_F(ScrollGridTest, ALevelIsStoredOneBasedAndTheEnvironmentChooserOpensAtOnce) {
  Open("levelstypeselection");
  EXPECT_FALSE(Active("LevelListPanel"));
  cues.clicks = 0;
  engine::Time::SetTimeScale(0.0f);
  Click("ShowList");
  Frames(1);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  ASSERT_TRUE(Active("LevelListPanel"));
  EXPECT_FALSE(Active("Loading"));
  Click("LevelListPanel/LevelButtonClicked(4)");
  // Button index 4 is level 5. The list stores it under kCurrentLevel, where the grids use a key
  // built from the set name.
  EXPECT_EQ(Stored(progress::kCurrentLevel), 5);
  EXPECT_TRUE(Active("Loading"));
  // One count covers both presses since the reset, ShowList and the level button.
  EXPECT_EQ(cues.clicks, 2);
  Frames(1);
  EXPECT_EQ(ActiveScene(), "Environment Selection");

  Open("levelstypeselection");
  Click("ShowList");
  Click("LevelListPanel/CloseButton");  // back to the sets
  EXPECT_FALSE(Active("LevelListPanel"));
  EXPECT_TRUE(Active("loopmode"));
  Click("ShowList");
  Click("LevelListPanel/BackButtonClicked");
  Frames(1);
  EXPECT_EQ(ActiveScene(), "MainMenu");
}

}  // namespace
