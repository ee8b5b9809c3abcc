// Panels a player meets that carry a medium rectangle: a request each time one opens, the
// rectangle hidden again when it closes or the scene is left.
#include "adsdk/network.h"
#include "race_fixture.h"
#include "race_menu_fixture.h"

namespace {

using adsdk::Format;

adsdk::SimulatedNetwork& Net() {
  return adsdk::SimulatedNetwork::Get();
}

class RaceMenuPanels : public RaceMenuTest {};

TEST_F(RaceMenuPanels, ExitDialogShowsTheRectangleWhileOpen) {
  OpenRaceMenu();
  for (int opening = 1; opening <= 2; ++opening) {
    Click("Exitbtn");
    Run(0.5);
    EXPECT_EQ(Net().RequestCount(Format::Rectangle), opening);
    EXPECT_TRUE(Net().IsShowing(Format::Rectangle));
    Click("exitDialogue/NoButton");
    Frames(1);
    EXPECT_FALSE(Net().IsShowing(Format::Rectangle));
  }
}

// The stunt menu's "Rate Us" button turns off for good once the player has rated.
TEST_F(RaceMenuPanels, StuntMenuRateButtonTurnsOffOnceRated) {
  OpenRaceMenu();
  Click("StuntLevelsButton");
  Run(0.3);
  ASSERT_EQ(Scene(), "MainMenu");
  auto* rate = Script<engine::Button>("Ad");
  ASSERT_NE(rate, nullptr);
  EXPECT_TRUE(rate->interactable);
  Store("AlreadyRated", 1);
  Frames(1);
  EXPECT_FALSE(rate->interactable);
  Store("AlreadyRated", 0);
  Frames(2);
  EXPECT_FALSE(rate->interactable);
}

class RacePanels : public race_test::RaceTest {};

TEST_F(RacePanels, PauseAndFailedPanelsShowTheRectangle) {
  Click("AcceptGDPRConsent");
  Seconds(2);
  StartRace({.laps = 2, .opponents = 1, .raceType = "knockout"});
  Go();
  const int before = Net().RequestCount(Format::Rectangle);
  Click("PauseButton");
  Seconds(0.5);
  EXPECT_EQ(Net().RequestCount(Format::Rectangle), before + 1);
  EXPECT_TRUE(Net().IsShowing(Format::Rectangle));
  Click("ResumeButton");
  Frames(1);
  EXPECT_FALSE(Net().IsShowing(Format::Rectangle));
  Net().Close();  // the interstitial that comes with Resume
  Frames(1);

  HoldAll();
  SetCounts(0, {100});
  OpponentLap(0);
  ASSERT_TRUE(Active("failedPanel"));
  Seconds(0.5);
  EXPECT_EQ(Net().RequestCount(Format::Rectangle), before + 2);
  EXPECT_TRUE(Net().IsShowing(Format::Rectangle));
  // Leaving the race takes the rectangle off the screen.
  Click("failedPanel/HomeButton");
  Seconds(5);
  EXPECT_EQ(engine().activeScene().name, "Main Menu");
  EXPECT_FALSE(Net().IsShowing(Format::Rectangle));
}

}  // namespace
