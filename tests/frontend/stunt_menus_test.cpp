/*
 * Builds the main menu with its dialogs, links and picture cycle, then opens it repeatedly and
 * presses its buttons. The results are read from the stored settings, the opened links, the click
 * count, the player views and the active scene. The rate dialog depends on a counter that survives
 * reopening, whereas the menu objects are built anew at each load. Input state is global, so the
 * fixture clears it on both sides of a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input.h"
#include "frontend/main_menu_script_new.h"
#include "frontend/player_records.h"
#include "progress/keys.h"
#include "stunt_screen_kit.h"

namespace {

class StuntMainMenuTest : public StuntScreenTest {
 protected:
  void SetUp() override {
    StuntScreenTest::SetUp();
    engine::Input::Reset();
    // The builder captures the fixture because BuildMenu stores pointers to the new components in
    // it at each load.
    Scene("MainMenu", [this](engine::Engine& e) { BuildMenu(e); });
  }
  void TearDown() override {
    engine::Input::Reset();
    StuntScreenTest::TearDown();
  }

  // Creates the panel and its controller first, since the buttons bind to that controller. The
  // dialogs and the loading display start hidden, and tests look for them to become active.
  void BuildMenu(engine::Engine& e) {
    ClickSound(e);
    engine::GameObject& panel = Node(e, "MainMenuPanel", nullptr);
    menu = &panel.AddComponent<MainMenuScriptNew>();
    const engine::ScriptInfo& info = MainMenuScriptNew::Info();
    menu->storeLink = "https://store.example.org/busrace";
    menu->moreAppsLink = "https://store.example.org/publisher";
    for (const char* name : {"PlayButtonClicked", "QuitButtonClicked", "ShowAchievement",
                             "ShowLeaderBoard", "Ad", "MoreAppsButtonClicked"}) {
      Press(e, name, &panel, *menu, info);
    }
    menu->RateUsDialog = &Node(e, "RateUsDialog", &panel, false);
    // The dialog's buttons are its children, so they can be found and clicked only while the
    // dialog is showing. The same holds for Yes and No below.
    Press(e, "LikeButtonClicked", menu->RateUsDialog, *menu, info);
    Press(e, "LaterButtonClicked", menu->RateUsDialog, *menu, info);
    menu->ExitDialog = &Node(e, "ExitDialog", &panel, false);
    Press(e, "YesButtonClicked", menu->ExitDialog, *menu, info);
    Press(e, "NoButtonClicked", menu->ExitDialog, *menu, info);
    menu->loading = &Node(e, "loading", &panel, false);

    engine::GameObject& pictures = Node(e, "Pictures", &panel);
    pictureCycle = &pictures.AddComponent<MainMenuAnimationScript>();
    pictureCycle->img1 = &Node(e, "img1", &pictures);
    pictureCycle->img2 = &Node(e, "img2", &pictures);
    pictureCycle->img3 = &Node(e, "img3", &pictures);
    pictureCycle->img4 = &Node(e, "img4", &pictures);
  }

  // Opens the menu once more, as a return from another screen does.
  void Reopen() { Open("MainMenu"); }

  // Null until the first Open, and replaced by every later one. A copy kept across Reopen would
  // refer to the previous scene's component.
  MainMenuScriptNew* menu = nullptr;
  MainMenuAnimationScript* pictureCycle = nullptr;
};

// The counter starts at 1 and goes up by one per opening, and the dialog shows when the value
// before the increase is a multiple of 3. Opening 3 sees 3 and stores 4; after seven openings the
// store holds 8.
TEST_F(StuntMainMenuTest, TheRateDialogComesOnEveryThirdOpeningUntilLiked) {
  // Later keeps the cycle going: openings 3 and 6 show it.
  std::vector<bool> shown;
  for (int opening = 1; opening <= 7; ++opening) {
    Reopen();
    shown.push_back(Active("RateUsDialog"));
    if (Active("RateUsDialog")) Click("LaterButtonClicked");
    EXPECT_FALSE(Active("RateUsDialog"));
  }
  EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false, false, true, false}));
  EXPECT_EQ(Stored(progress::kShowRateDialog), 8);
  EXPECT_EQ(Stored(progress::kAlreadyRated), 0);

  // Opening 9 shows it again; Like ends it for good and opens the store.
  Reopen();
  Reopen();
  ASSERT_TRUE(Active("RateUsDialog"));
  Click("LikeButtonClicked");
  EXPECT_FALSE(Active("RateUsDialog"));
  EXPECT_EQ(Stored(progress::kAlreadyRated), 1);
  EXPECT_EQ(engine::Application::openedLinks(),
            (std::vector<std::string>{"https://store.example.org/busrace"}));
  // Without the Like, openings 12 and 15 would show the dialog, so the range covers two turns of
  // the cycle.
  for (int opening = 10; opening <= 15; ++opening) {
    Reopen();
    EXPECT_FALSE(Active("RateUsDialog")) << "opening " << opening;
  }
}

TEST_F(StuntMainMenuTest, AStoredCountCarriesOverAndAFrozenGameRunsAgain) {
  // A stored 12 is a multiple of 3, so the very first opening of this run shows the dialog and
  // leaves 13 behind.
  Store(progress::kShowRateDialog, 12);
  engine::Time::SetTimeScale(0.0f);
  Open("MainMenu");
  EXPECT_TRUE(Active("RateUsDialog"));
  EXPECT_EQ(Stored(progress::kShowRateDialog), 13);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(StuntMainMenuTest, OnePressOfTheBackKeyIsOneCueHowLongItIsHeld) {
  Open("MainMenu");
  cues.clicks = 0;
  engine::Input::SetKey(engine::Key::Escape, true);
  // The key stays down for 30 frames, about half a second. A menu that reacted to the held state
  // and not to the press would sound a cue in each of them.
  Frames(30);
  EXPECT_TRUE(Active("ExitDialog"));
  EXPECT_EQ(cues.clicks, 1);
  engine::Input::SetKey(engine::Key::Escape, false);
  Frames(1);
  Click("NoButtonClicked");
  EXPECT_FALSE(Active("ExitDialog"));
  EXPECT_EQ(cues.clicks, 2);
  EXPECT_FALSE(engine::Application::quitRequested());
}

// The quit button accounts for two cues by itself and Yes adds the third. The quit request appears
// after Yes, not when the dialog opens.
TEST_F(StuntMainMenuTest, QuitSoundsTwiceAndYesQuits) {
  Open("MainMenu");
  cues.clicks = 0;
  Click("QuitButtonClicked");
  EXPECT_EQ(cues.clicks, 2);
  ASSERT_TRUE(Active("ExitDialog"));
  Click("YesButtonClicked");
  EXPECT_EQ(cues.clicks, 3);
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(StuntMainMenuTest, StoreLinksAndPlay) {
  Open("MainMenu");
  cues.clicks = 0;
  // Ad opens storeLink, the same address that Like uses, and the other button opens moreAppsLink.
  // Links are recorded in the order of the presses, which the comparison relies on.
  Click("Ad");
  Click("MoreAppsButtonClicked");
  EXPECT_EQ(engine::Application::openedLinks(),
            (std::vector<std::string>{"https://store.example.org/busrace",
                                      "https://store.example.org/publisher"}));
  Click("PlayButtonClicked");
  EXPECT_EQ(cues.clicks, 3);
  EXPECT_TRUE(Active("loading"));
  RunUntilScene("ModeSelection");
}

// The views read the stored progress as they open; nothing else reaches them.
TEST_F(StuntMainMenuTest, AchievementsAndBestResultsShowTheStoredProgress) {
  frontend::InstallPlayerRecords();
  // The stored total is the highest unlocked level, one more than the number completed: 14 gives
  // 13 of 13 and 3 gives 2 of 12. The pipe key is left unwritten and counts as 0 of 10.
  Store(progress::TotalLevelsKey(progress::kLoopSet), 14);  // all 13 loop levels done
  Store(progress::TotalLevelsKey(progress::kStuntSet), 3);
  Store(progress::BusStatusKey(4), 1);
  Store(progress::kUserCash, 4200);
  Open("MainMenu");

  std::vector<std::string> log;
  int sink = engine::Log::AddSink(
      [&log](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
  cues.clicks = 0;
  Click("ShowAchievement");
  // The sink holds a reference to the local log, so it is removed before the vector goes out of
  // scope. Removing it here also keeps later lines out of the comparison.
  engine::Log::RemoveSink(sink);
  EXPECT_EQ(log, (std::vector<std::string>{"Achievements"}));
  EXPECT_EQ(cues.clicks, 0);
  ASSERT_EQ(engine::PlayerViews::open(), engine::PlayerViews::View::Achievements);
  // Folds title lookup, state and value into one string, so a wrong state, a wrong value or an
  // absent title each shows up plainly in the failure message.
  auto achieved = [](std::string_view title) {
    for (const engine::RecordLine& line : engine::PlayerViews::lines()) {
      if (line.title == title) return line.achieved ? line.value : "not yet " + line.value;
    }
    return std::string("missing");
  };
  EXPECT_EQ(achieved("Loop set completed"), "13 / 13");
  EXPECT_EQ(achieved("Stunt set: first level completed"), "2 / 12");
  EXPECT_EQ(achieved("Stunt set completed"), "not yet 2 / 12");
  EXPECT_EQ(achieved("Pipe set: first level completed"), "not yet 0 / 10");
  EXPECT_EQ(achieved("A second bus in the garage"), "1 / 1");
  EXPECT_EQ(achieved("Every bus in the garage"), "not yet 1 / 5");

  // Cash earned since shows the next time the board opens.
  Store(progress::kUserCash, 9000);
  // The menu is not reopened after the cash changes, so the 9000 on the board can come only from a
  // fresh read when the view opens.
  Click("ShowLeaderBoard");
  ASSERT_EQ(engine::PlayerViews::open(), engine::PlayerViews::View::Leaderboard);
  std::vector<std::string> board;
  for (const engine::RecordLine& line : engine::PlayerViews::lines()) {
    board.push_back(line.title + ": " + line.value);
  }
  EXPECT_EQ(board, (std::vector<std::string>{
                       "Loop levels completed: 13", "Stunt levels completed: 2",
                       "Pipe levels completed: 0", "Stunt cash: 9000", "Race cash: 0"}));
}

TEST_F(StuntMainMenuTest, ThePicturesTakeTurnsEverySixSeconds) {
  Open("MainMenu");
  // Joins the names of all visible pictures. Two showing at once would give "img1img2" and fail,
  // as would none.
  auto shown = [this] {
    std::string which;
    for (const char* name : {"img1", "img2", "img3", "img4"}) {
      if (Active(name)) which += name;
    }
    return which;
  };
  EXPECT_EQ(shown(), "img1");
  // The checks sit just beside the changes at 6, 12, 18 and 24 s: 5.9 s still has img1, 6.1 s has
  // img2, 18.1 s has img4, and 24.1 s is back at img1.
  Run(5.9);
  EXPECT_EQ(shown(), "img1");
  Run(0.2);
  EXPECT_EQ(shown(), "img2");
  Run(12.0);  // 18.1 s
  EXPECT_EQ(shown(), "img4");
  Run(6.0);  // 24.1 s
  EXPECT_EQ(shown(), "img1");

  // Frozen game time holds the picture.
  engine::Time::SetTimeScale(0.0f);
  // Seven seconds is longer than one turn, so a timer that ignored the time scale would have moved
  // on to img2.
  Run(7.0);
  EXPECT_EQ(shown(), "img1");
  engine::Time::SetTimeScale(1.0f);

  // A picture number outside the cycle shows none, then the cycle starts over.
  pictureCycle->currentImg = 9;
  // Called directly so that the result does not depend on where the six-second timer stands.
  pictureCycle->playAnimation();
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(pictureCycle->currentImg, 1);
}

}  // namespace
