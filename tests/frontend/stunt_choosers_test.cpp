/*
 * Drives the stunt choosers and level grids through their buttons and checks the settings written,
 * the click cues, the loading display and the scene that follows. Each fixture's SetUp registers
 * scene builders before a test first calls Open, because that call fixes the engine's scene list.
 * A builder runs at each load, so reopening a scene gives new objects while the settings and
 * GameConstants carry over. The three level grids share one parameterised suite driven by a table
 * of scene, key set, level count and controller type.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "frontend/level_grids.h"
#include "frontend/stunt_mode_screens.h"
#include "progress/keys.h"
#include "stunt_screen_kit.h"

namespace {

// ---- "ModeSelection" and "levelstypeselection" -------------------------------------------

class StuntChooserTest : public StuntScreenTest {
 protected:
  // The base SetUp runs first to install an empty settings store. GameConstants is static and
  // would otherwise carry an environment number from one test into the next.
  void SetUp() override {
    StuntScreenTest::SetUp();
    GameConstants::ResetForTests();
    Scene("ModeSelection", [](engine::Engine& e) {
      ClickSound(e);
      engine::GameObject& root = Node(e, "ModeSelectionScreen", nullptr);
      auto& screen = root.AddComponent<ModeSelectionScript>();
      screen.loading = &Node(e, "loading", &root, false);
      for (const char* name : {"cityStuntMode", "StuntMode", "backbuttonclicked"}) {
        Press(e, name, &root, screen, ModeSelectionScript::Info());
      }
    });
    Scene("levelstypeselection", [](engine::Engine& e) {
      ClickSound(e);
      engine::GameObject& root = Node(e, "SetScreen", nullptr);
      auto& screen = root.AddComponent<Environmentselection>();
      screen.Loading = &Node(e, "Loading", &root, false);
      for (const char* name : {"loopmode", "Straightstuntmode", "pipemode", "backbutton"}) {
        Press(e, name, &root, screen, Environmentselection::Info());
      }
    });
    Scene("Environment Selection", [](engine::Engine& e) {
      engine::GameObject& root = Node(e, "EnvironmentScreen", nullptr);
      auto& screen = root.AddComponent<EnvironmentHandler>();
      Press(e, "EnvironmentButtonClicked(3)", &root, screen, EnvironmentHandler::Info());
      Press(e, "BackButtonClicked", &root, screen, EnvironmentHandler::Info());
    });
  }
};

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
    // The -1 written beforehand makes an untouched key recognisable: Back must leave it at -1,
    // while the two mode buttons overwrite it with 1 or 2.
    Store(progress::kSelectedMode, -1);
    Open("ModeSelection");
    cues.clicks = 0;
    Click(c.button);
    EXPECT_EQ(cues.clicks, 1);
    EXPECT_TRUE(Active("loading"));
    EXPECT_EQ(Stored(progress::kSelectedMode), c.storedMode);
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
    // The scene does contain the click sound object, so a count of zero means the set buttons
    // themselves play no cue.
    EXPECT_EQ(cues.clicks, 0);
    EXPECT_TRUE(Active("Loading"));
    EXPECT_EQ(Stored(progress::kStunt), c.set);
    RunUntilScene(c.grid);
  }
}

// Back holds the loading display for two seconds of game time, then hides it in the step that
// starts the load.
TEST_F(StuntChooserTest, BackShowsLoadingForTwoSecondsThenLoadsTheModeScreen) {
  // The running time adds up to 1.0 + 0.9 = 1.9 s at the second check and 2.05 s after the last
  // step, which brackets the two-second wait from both sides. The 3 s spent at time scale zero add
  // nothing to it.
  Open("levelstypeselection");
  Click("backbutton");
  Run(1.0);
  engine::Time::SetTimeScale(0.0f);
  Run(3.0);  // frozen: the wait stands still
  EXPECT_TRUE(Active("Loading"));
  engine::Time::SetTimeScale(1.0f);
  Run(0.9);
  EXPECT_TRUE(Active("Loading"));
  Run(0.15);
  EXPECT_FALSE(Active("Loading"));
  EXPECT_EQ(ActiveScene(), "levelstypeselection");  // the load is under way
  RunUntilScene("ModeSelection", 0.5);
}

// A single frame after the click is enough for the new scene, unlike the choosers that need
// RunUntilScene. The pick lives in a static, so it outlasts the scene change, and going back later
// leaves it at 3 instead of restoring 1.
TEST_F(StuntChooserTest, TheEnvironmentChooserRecordsItsPickAndLoadsAtOnce) {
  Open("Environment Selection");
  EXPECT_EQ(GameConstants::enviormentNo, 1);
  Click("EnvironmentButtonClicked(3)");
  EXPECT_EQ(GameConstants::enviormentNo, 3);
  Frames(1);
  EXPECT_EQ(ActiveScene(), "BusSelection");

  Open("Environment Selection");
  Click("BackButtonClicked");
  Frames(1);
  EXPECT_EQ(ActiveScene(), "MainMenu");
  EXPECT_EQ(GameConstants::enviormentNo, 3);
}

// ---- the level grids -----------------------------------------------------------------------

struct GridCase {
  const char* scene;
  std::string_view set;
  int levels;
  // Plain function pointers let one fixture create and bind a different controller class for each
  // row. Both must refer to the same class, since the buttons call handlers from the info table on
  // the script that add returns.
  engine::Script& (*add)(engine::GameObject&);
  const engine::ScriptInfo& (*info)();
};

// GoogleTest finds this overload by argument lookup and prints the scene name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const GridCase& grid, std::ostream* out) {
  *out << grid.scene;
}

// Returns the base type so that all instantiations have the same signature and fit the add pointer
// in GridCase.
template <class T>
engine::Script& AddGrid(engine::GameObject& o) {
  return o.AddComponent<T>();
}

const GridCase kGrids[] = {
    {"LevelSelectionLoop", progress::kLoopSet, 13, &AddGrid<LevelSelectionScript>,
     &LevelSelectionScript::Info},
    {"LevelSelectionStunt", progress::kStuntSet, 12, &AddGrid<LevelSelectionstunts>,
     &LevelSelectionstunts::Info},
    {"LevelSelectionPipe", progress::kPipeSet, 10, &AddGrid<LevelSelectionPipe>,
     &LevelSelectionPipe::Info},
};

class LevelGridTest : public StuntScreenTest, public ::testing::WithParamInterface<GridCase> {
 protected:
  // The builder runs later, inside Open, yet may hold the row by reference because the parameter
  // stays alive for the whole test.
  void SetUp() override {
    StuntScreenTest::SetUp();
    const GridCase& grid = GetParam();
    Scene(grid.scene, [&grid](engine::Engine& e) {
      ClickSound(e);
      engine::GameObject& root = Node(e, "GridScreen", nullptr);
      engine::Script& screen = grid.add(root);
      // The cast is unchecked, so a class added to the table has to derive from LevelGrid.
      static_cast<LevelGrid&>(screen).loading = &Node(e, "loading", &root, false);
      engine::GameObject& buttons = Node(e, "Levels", &root);
      engine::GameObject& locks = Node(e, "Locks", &root);
      // Button arguments count from 0 and lock names from 1: LevelButtonClicked(0) belongs to
      // lock1, and on a grid of 13 the last pair is LevelButtonClicked(12) and lock13. The
      // overlay's button pointer ties the two together.
      for (int i = 0; i < grid.levels; ++i) {
        engine::Button& button = Press(e, "LevelButtonClicked(" + std::to_string(i) + ")", &buttons,
                                       screen, grid.info());
        Node(e, "lock" + std::to_string(i + 1), &locks).AddComponent<LockOverlay>().button =
            &button;
      }
      Press(e, "BackButtonClicked", &root, screen, grid.info());
      Press(e, "SelectButtonClicked", &root, screen, grid.info());
    });
  }

  std::string Button(int index) { return "LevelButtonClicked(" + std::to_string(index) + ")"; }
  // Lists the one-based levels whose lock is no longer active. The names must match those built in
  // SetUp, because a name that finds nothing also counts as open.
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

// Neither key of the set has been written, so the screen has to supply level 1 by itself. Starting
// at time scale zero also shows that opening a grid sets game time running again.
TEST_P(LevelGridTest, AFreshInstallOpensLevelOneAndStoresIt) {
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
  // The last value is one past the grid, as after finishing its last level. With 13 levels a count
  // of 14 opens 13 locks, but the current level is still stored as 14, without clamping.
  for (int unlocked : {3, levels, levels + 1}) {
    SCOPED_TRACE(unlocked);
    Store(TotalKey(), unlocked);
    // A differing current level is planted first, so the later check proves that opening the
    // screen overwrites it.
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
  // Four unlocked levels make buttons 0 to 3 pressable. Click fails on a button that is still
  // behind its lock.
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
  // Select plays its cue and stays on the screen, which is why Back can still be found and pressed
  // right after it.
  Click("SelectButtonClicked");
  EXPECT_EQ(cues.clicks, 1);
  Click("BackButtonClicked");
  EXPECT_EQ(cues.clicks, 2);
  EXPECT_FALSE(Active("loading"));
  RunUntilScene("MainMenu");
}

// The set name becomes the suffix of the test name, so it has to be unique and made of letters,
// digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Sets, LevelGridTest, ::testing::ValuesIn(kGrids),
                         [](const auto& info) { return std::string(info.param.set); });

// ---- the scrolling list ----------------------------------------------------------------------

class ScrollGridTest : public StuntScreenTest {
 protected:
  void SetUp() override {
    StuntScreenTest::SetUp();
    Scene("LevelScroll", [](engine::Engine& e) {
      ClickSound(e);
      engine::GameObject& root = Node(e, "ScrollScreen", nullptr);
      auto& screen = root.AddComponent<LevelSelectionScriptScroll>();
      // Nothing here assigns this node to the screen, unlike in the grids above. The test expects
      // it to appear after a press, so the screen has to reach it without help and the name
      // matters.
      Node(e, "Loading", &root, false);
      Press(e, "LevelButtonClicked(4)", &root, screen, LevelSelectionScriptScroll::Info());
      Press(e, "BackButtonClicked", &root, screen, LevelSelectionScriptScroll::Info());
    });
  }
};

// Argument 4 is stored as 5, under the plain current-level key and not under a key of one of the
// sets. The next scene is active one frame later, so the loading display has to be checked before
// that frame runs.
TEST_F(ScrollGridTest, ALevelIsStoredOneBasedAndTheEnvironmentChooserOpensAtOnce) {
  engine::Time::SetTimeScale(0.0f);
  Open("LevelScroll");
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  cues.clicks = 0;
  Click("LevelButtonClicked(4)");
  EXPECT_EQ(Stored(progress::kCurrentLevel), 5);
  EXPECT_TRUE(Active("Loading"));
  EXPECT_EQ(cues.clicks, 1);
  Frames(1);
  EXPECT_EQ(ActiveScene(), "Environment Selection");

  Open("LevelScroll");
  Click("BackButtonClicked");
  Frames(1);
  EXPECT_EQ(ActiveScene(), "MainMenu");
}

}  // namespace
