/*
 * Works the stunt main menu through its buttons and the back key, and compares the result with
 * stored settings, click cues, opened links and game time. Settings outlive a scene within one
 * test, so opening the menu repeatedly advances the stored counter behind the rate dialog.
 * Progress written before a record view opens must appear in its lines, and the picture cycle is
 * followed by running game time forward. The last test leaves the menu and compares the click clip
 * across several scenes, the race menu among them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_script.h"
#include "content/race_menu_data.h"
#include "engine/input.h"
#include "frontend/main_menu_script_new.h"
#include "frontend/player_records.h"
#include "progress/keys.h"
#include "stunt_screen_fixture.h"

namespace {

class StuntMainMenuTest : public StuntScreenTest {
 protected:
  // Opens the menu once more, as a return from another screen does.
  void Reopen() { Open("MainMenu"); }
  MainMenuAnimationScript* PictureCycle() { return Script<MainMenuAnimationScript>("Pictures"); }
};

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
  // Opening n finds n in the counter and leaves n + 1, so seven openings end at 8 and the dialog
  // is next due on the ninth.
  EXPECT_EQ(Stored(progress::kShowRateDialog), 8);
  EXPECT_EQ(Stored(progress::kAlreadyRated), 0);

  // Opening 9 shows it again; Like ends it for good and opens the store.
  Reopen();
  // The first of these two is opening 8, which shows no dialog; this one is the ninth.
  Reopen();
  ASSERT_TRUE(Active("RateUsDialog"));
  Click("LikeButtonClicked");
  EXPECT_FALSE(Active("RateUsDialog"));
  EXPECT_EQ(Stored(progress::kAlreadyRated), 1);
  EXPECT_EQ(engine::Application::openedLinks(),
            (std::vector<std::string>{content::LoadLinks().store}));
  // Openings 12 and 15 would be due by the count of three, so their silence shows that the rated
  // flag overrules the counter.
  for (int opening = 10; opening <= 15; ++opening) {
    Reopen();
    EXPECT_FALSE(Active("RateUsDialog")) << "opening " << opening;
  }
}

TEST_F(StuntMainMenuTest, AStoredCountCarriesOverAndAFrozenGameRunsAgain) {
  // A stored 12 makes this the twelfth opening: 12 divides by three, so the dialog is due, and the
  // counter moves on to 13.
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
  // The key stays down through 30 frames, so a single cue shows that the press counts once and not
  // on each frame it is held.
  engine::Input::SetKey(engine::Key::Escape, true);
  Frames(30);
  EXPECT_TRUE(Active("ExitDialog"));
  EXPECT_EQ(cues.clicks, 1);
  // The key is released before No is pressed, so the closed dialog and the second cue below come
  // from the button.
  engine::Input::SetKey(engine::Key::Escape, false);
  Frames(1);
  Click("NoButtonClicked");
  EXPECT_FALSE(Active("ExitDialog"));
  EXPECT_EQ(cues.clicks, 2);
  EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(StuntMainMenuTest, QuitSoundsTwiceAndYesQuits) {
  Open("MainMenu");
  cues.clicks = 0;
  Click("QuitButtonClicked");
  // This one press gives two cues, where the back key opens the same dialog with one; Yes then
  // adds the third.
  EXPECT_EQ(cues.clicks, 2);
  ASSERT_TRUE(Active("ExitDialog"));
  Click("YesButtonClicked");
  EXPECT_EQ(cues.clicks, 3);
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(StuntMainMenuTest, StoreLinksAndPlay) {
  Open("MainMenu");
  cues.clicks = 0;
  Click("Ad");
  Click("MoreAppsButtonClicked");
  const content::MenuLinks links = content::LoadLinks();
  // Opened links collect in the order of the presses: the ad leads to the store, the more-apps
  // button to the publisher.
  EXPECT_EQ(engine::Application::openedLinks(),
            (std::vector<std::string>{links.store, links.publisher}));
  Click("PlayButtonClicked");
  EXPECT_EQ(cues.clicks, 3);
  EXPECT_TRUE(Active("loading"));
  RunUntilScene("ModeSelection");
}

// The views read the stored progress as they open; nothing else reaches them.
TEST_F(StuntMainMenuTest, AchievementsAndBestResultsShowTheStoredProgress) {
  // The stored total is one more than the levels done, so 14 stands for 13 finished levels and the
  // 3 below for 2.
  Store(progress::TotalLevelsKey(progress::kLoopSet), 14);  // all 13 loop levels done
  Store(progress::TotalLevelsKey(progress::kStuntSet), 3);
  // One further bus is enough for "1 / 1" in the second-bus record, but gives just "1 / 5" towards
  // the whole garage.
  Store(progress::BusStatusKey(4), 1);
  Store(progress::kUserCash, 4200);
  Open("MainMenu");

  std::vector<std::string> log;
  int sink = engine::Log::AddSink(
      [&log](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
  cues.clicks = 0;
  Click("ShowAchievement");
  // The sink writes into a local vector by reference, so it must be gone before the test ends;
  // removing it right after the click also keeps later lines out of the comparison.
  engine::Log::RemoveSink(sink);
  EXPECT_EQ(log, (std::vector<std::string>{"Achievements"}));
  EXPECT_EQ(cues.clicks, 0);
  ASSERT_EQ(engine::PlayerViews::open(), engine::PlayerViews::View::Achievements);
  // Gives the value of the record with this title, with "not yet " in front while it is not
  // achieved. An absent title gives "missing", so the comparison fails with readable text.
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
  Click("ShowLeaderBoard");
  ASSERT_EQ(engine::PlayerViews::open(), engine::PlayerViews::View::Leaderboard);
  std::vector<std::string> board;
  for (const engine::RecordLine& line : engine::PlayerViews::lines()) {
    board.push_back(line.title + ": " + line.value);
  }
  // The order of the lines is checked as well. The pipe set has no stored total here and must read
  // as 0 levels, not as -1.
  EXPECT_EQ(board, (std::vector<std::string>{
                       "Loop levels completed: 13", "Stunt levels completed: 2",
                       "Pipe levels completed: 0", "Stunt cash: 9000", "Race cash: 0"}));
}

TEST_F(StuntMainMenuTest, ThePicturesTakeTurnsEverySixSeconds) {
  Open("MainMenu");
  // Joins the names of the active pictures, so two at once would read "img1img2" and none gives an
  // empty string.
  auto shown = [this] {
    std::string which;
    for (const char* name : {"img1", "img2", "img3", "img4"}) {
      if (Active(name)) which += name;
    }
    return which;
  };
  EXPECT_EQ(shown(), "img1");
  Run(5.9);
  EXPECT_EQ(shown(), "img1");
  // 5.9 + 0.2 = 6.1 s, just past the first change at 6 s.
  Run(0.2);
  EXPECT_EQ(shown(), "img2");
  // Passes the changes at 12 s and 18 s, which take img2 through img3 to img4; the change at 24 s
  // then wraps round to img1.
  Run(12.0);  // 18.1 s
  EXPECT_EQ(shown(), "img4");
  Run(6.0);  // 24.1 s
  EXPECT_EQ(shown(), "img1");

  // Frozen game time holds the picture.
  engine::Time::SetTimeScale(0.0f);
  // Seven seconds is longer than one turn, so a cycle that ignored the time scale would have moved
  // on.
  Run(7.0);
  EXPECT_EQ(shown(), "img1");
  engine::Time::SetTimeScale(1.0f);

  // A picture number outside the cycle shows none, then the cycle starts over.
  MainMenuAnimationScript* cycle = PictureCycle();
  ASSERT_NE(cycle, nullptr);
  cycle->currentImg = 9;
  // Called directly, so the change happens now instead of at the next six-second turn.
  cycle->playAnimation();
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(cycle->currentImg, 1);
}

}  // namespace

// A click sounds the same on every screen: the menus' and a level's "buttonclick" object and
// the race menu's cue player play one clip.
TEST_F(StuntScreenTest, EveryScreenClicksWithOneClip) {
  // Yields the name of the scene's click clip, or a text naming the scene when the object, its
  // source or its clip is absent, so the comparison fails legibly instead of following a null
  // pointer.
  auto clickOf = [&](std::string_view scene) -> std::string {
    Open(scene);
    engine::GameObject* sound = Find(audio::kButtonClick);
    auto* source = sound != nullptr ? sound->GetComponent<engine::AudioSource>() : nullptr;
    if (source == nullptr || source->clip == nullptr)
      return "<no click in " + std::string(scene) + ">";
    return source->clip->name;
  };
  EXPECT_EQ(clickOf("MainMenu"), audio::kClickClip);
  EXPECT_EQ(clickOf("BusSelection"), audio::kClickClip);
  EXPECT_EQ(clickOf("Levelloop1"), audio::kClickClip);
  // With the space this is the race menu, a different scene from the stunt "MainMenu"; its clip is
  // held by AudioScript, whose instance is looked up after the scene has opened.
  Open("Main Menu");
  ASSERT_NE(AudioScript::instance, nullptr);
  ASSERT_NE(AudioScript::instance->clickClip, nullptr);
  EXPECT_EQ(AudioScript::instance->clickClip->name, audio::kClickClip);
}
