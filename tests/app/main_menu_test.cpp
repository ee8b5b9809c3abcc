/*
 * Works the main menu as a player would: buttons are clicked by object name, frames or seconds are
 * stepped, and the outcome is read from active panels, sliders, stored settings, opened links and
 * simulated ad requests. OpenRaceMenu brings a test to the menu, and from there Play leads to the
 * showroom panel and Next to the mode panel, all within one scene. A panel switch takes about a
 * second of game time, hence the many runs of 1.1 seconds. The ad network, time scale and opened
 * links are shared statics, so tests set them or take a count before they compare.
 */
#include <gtest/gtest.h>

#include <vector>

#include "adsdk/network.h"
#include "engine/input.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "progress/keys.h"
#include "race_menu_fixture.h"

namespace {

using MainMenuTest = RaceMenuTest;

TEST_F(MainMenuTest, TheSplashPreloadsKeepsTheScreenOnAndLeadsToTheMainMenu) {
  // Set to the other value first, so that NeverSleep below can only come from the start of the
  // game and not from an earlier test.
  engine::Screen::sleepTimeout = engine::Screen::SystemSetting;
  OpenRaceMenu();
  EXPECT_EQ(engine::Screen::sleepTimeout, engine::Screen::NeverSleep);
  auto& network = adsdk::SimulatedNetwork::Get();
  EXPECT_GE(network.RequestCount(adsdk::Format::Interstitial), 1);
  EXPECT_GE(network.RequestCount(adsdk::Format::Rewarded), 1);
  EXPECT_TRUE(Active("MainMenuPanel"));
  // The static instance must point at the component in the scene now open.
  EXPECT_EQ(MainMenuScript::instance, Script<MainMenuScript>("MainMenuPanel"));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(MainMenuTest, PlayShowsAnInterstitialAndSwitchesToTheShowroomBehindTheBar) {
  OpenRaceMenu();
  // Cleared after the menu is open, so clicks made on the way there do not count.
  cues.clicks = 0;
  Click("PlayButton");
  EXPECT_TRUE(adsdk::SimulatedNetwork::Get().IsShowing(adsdk::Format::Interstitial));
  EXPECT_EQ(cues.clicks, 1);
  EXPECT_TRUE(Active("MainMenuPanel/loading"));
  // Half a second is midway through the switch and the menu must still be there; at 1.1 seconds in
  // all, the panels have changed.
  Run(0.5);
  EXPECT_TRUE(Active("MainMenuPanel"));
  Run(0.6);
  EXPECT_FALSE(Active("MainMenuPanel"));
  EXPECT_FALSE(Active("loading"));
  EXPECT_TRUE(Active("CarSelectionPanel"));
  EXPECT_EQ(Scene(), "Main Menu");
}

// Without an interstitial to show, Play and the mode panel's Back still move on.
TEST_F(MainMenuTest, WithoutAnInterstitialPlayAndBackStillSwitchPanels) {
  OpenRaceMenu();
  auto& network = adsdk::SimulatedNetwork::Get();
  // Turning the fill off affects later requests only. The ad loaded earlier still shows on the
  // first Play, so it takes a second Play to meet the case with none.
  network.SetFill(adsdk::Format::Interstitial, false);
  Click("PlayButton");  // shows the one loaded at the splash
  Run(4.0);             // it closes; the next request finds nothing
  ASSERT_FALSE(network.IsShowing(adsdk::Format::Interstitial));
  Click("CarSelectionPanel/Back");
  Run(1.1);
  Click("PlayButton");
  EXPECT_FALSE(network.IsShowing(adsdk::Format::Interstitial));
  Run(1.1);
  EXPECT_TRUE(Active("CarSelectionPanel"));
  Click("CarSelectionPanel/Next");
  Run(1.1);
  Click("ModeSelectionPanel/BackButton");
  EXPECT_FALSE(network.IsShowing(adsdk::Format::Interstitial));
  // Back from the mode panel is checked straight after the click, with no run in between: it does
  // not wait for a loading bar.
  EXPECT_TRUE(Active("CarSelectionPanel"));
}

// The menu's bar is left full by its first switch; the second starts there and stands still,
// while the showroom's own switch starts from 0 every time.
TEST_F(MainMenuTest, ASecondPlayShowsAFullBarWithoutMovement) {
  OpenRaceMenu();
  MainMenuScript* menu = Script<MainMenuScript>("MainMenuPanel");
  ASSERT_NE(menu, nullptr);
  engine::Slider* bar = menu->loadingbar;
  // Plays once and returns the bar's value for each frame in which the menu panel is still up. 66
  // frames are 1.1 seconds, enough to pass the switch; later values are skipped because the panel
  // is hidden by then.
  auto play = [&] {
    std::vector<float> seen;
    Click("PlayButton");
    CloseAd();  // the interstitial stands the menu still until it goes
    for (int i = 0; i < 66; ++i) {
      Frames(1);
      if (Active("MainMenuPanel")) seen.push_back(bar->value());
    }
    EXPECT_TRUE(Active("CarSelectionPanel"));
    return seen;
  };
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->value(), 0.0f);
  std::vector<float> first = play();
  ASSERT_FALSE(first.empty());
  EXPECT_LT(first.front(), 10.0f);
  EXPECT_EQ(bar->value(), 100.0f);
  EXPECT_EQ(menu->loadingPercentageText->text, " 100 %");

  Click("CarSelectionPanel/Back");
  Frames(2);
  // Two frames after Back the showroom's bar is still near 0.
  EXPECT_LT(SliderAt("CarSelectionPanel/loadingPanel/loadingBar")->value(), 10.0f);
  Run(1.1);
  ASSERT_TRUE(Active("MainMenuPanel"));
  std::vector<float> second = play();
  ASSERT_FALSE(second.empty());
  for (float v : second) EXPECT_EQ(v, 100.0f);
}

// The panel comes up by chance, so the test counts. One in seven of 350 openings is 50, with a
// standard deviation of about 6.5; the limits of 25 and 80 lie well over three deviations away, so
// a false failure is rare.
TEST_F(MainMenuTest, TheRateUsPanelComesUpAboutOnceInSevenOpeningsUntilRated) {
  OpenRaceMenu();
  auto openings = [&](int count) {
    int shown = 0;
    for (int i = 0; i < count; ++i) {
      engine::SceneManager::LoadScene("Main Menu");
      Frames(2);
      if (Active("rateUsPanel")) ++shown;
    }
    return shown;
  };
  const int shown = openings(350);
  EXPECT_GT(shown, 25);
  EXPECT_LT(shown, 80);
  while (!Active("rateUsPanel")) openings(1);
  Click("RateUs(store)");
  EXPECT_EQ(Stored(progress::kIsRated), 1);
  ASSERT_FALSE(engine::Application::openedLinks().empty());
  EXPECT_EQ(engine::Application::openedLinks().back(), "https://busrace.example.org/store");
  EXPECT_TRUE(Active("rateUsPanel"));  // the link does not close it
  // Without the stored rating, 100 openings with no panel would have a chance of about 2 in 10
  // million, so zero shows that the rating is obeyed.
  EXPECT_EQ(openings(100), 0);
}

// The key is read as held, not as newly pressed: three frames down give three clicks, and the
// three frames after release add none. The exit button only opens the dialog; quitting takes the
// Yes button.
TEST_F(MainMenuTest, HoldingTheBackKeyClicksEveryFrameAndOpensTheExitDialog) {
  OpenRaceMenu();
  cues.clicks = 0;
  engine::Input::SetKey(engine::Key::Escape, true);
  Frames(3);
  engine::Input::SetKey(engine::Key::Escape, false);
  Frames(3);
  EXPECT_EQ(cues.clicks, 3);
  EXPECT_TRUE(Active("exitDialogue"));
  Click("NoButton");
  EXPECT_FALSE(Active("exitDialogue"));
  Click("Exitbtn");
  EXPECT_FALSE(engine::Application::quitRequested());
  Click("YesButton");
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(MainMenuTest, PrivacyAndLinkButtonsOpenTheirLinksAndOnlyTheLinkClicks) {
  OpenRaceMenu();
  cues.clicks = 0;
  Click("OpenPrivacyPolicy");
  ASSERT_FALSE(engine::Application::openedLinks().empty());
  EXPECT_EQ(engine::Application::openedLinks().back(), "https://busrace.example.org/privacy");
  EXPECT_EQ(cues.clicks, 0);
  Click("MainMenuPanel/OpenURL(publisher)");
  EXPECT_EQ(engine::Application::openedLinks().back(), "https://busrace.example.org/games");
  EXPECT_EQ(cues.clicks, 1);
}

// Coming back from a paused race: the menu runs on game time again before its first frame
// and asks for its banner each time it opens.
TEST_F(MainMenuTest, EachOpeningResumesGameTimeAndAsksForTheMenuBanner) {
  OpenRaceMenu();
  auto& network = adsdk::SimulatedNetwork::Get();
  // The second round shows that the request is made at each opening and not once per run. Time is
  // stopped before the load, and the banner count is taken there too, so exactly one more is
  // expected.
  for (int opening = 0; opening < 2; ++opening) {
    const int banners = network.RequestCount(adsdk::Format::Banner);
    engine::Time::SetTimeScale(0.0f);
    engine::SceneManager::LoadScene("Main Menu");
    Frames(1);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(network.RequestCount(adsdk::Format::Banner), banners + 1);
    // If the time scale had stayed at 0 the switch would never finish, and the showroom would not
    // appear.
    Click("PlayButton");
    Run(1.1);
    EXPECT_TRUE(Active("CarSelectionPanel"));  // the switch counts game time
  }
}

}  // namespace
