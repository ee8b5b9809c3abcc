/*
 * Clicks through the main menu's panels as a player would and compares the labels and panels on
 * screen with the static ModeSelection fields, which keep the chosen race across the scene change.
 * The order of clicks matters: the mode opens the track panel, the track opens the race type, and
 * the type opens the specification. Laps, opponents and difficulty are picked last and are read
 * back from ModeSelection after RaceNowButton.
 */
#include <gtest/gtest.h>

#include <vector>

#include "adsdk/network.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "frontend/race_spec_controls.h"
#include "race_menu_fixture.h"

namespace {

using QuickRaceTest = RaceMenuTest;

TEST_F(QuickRaceTest, ThePanelsWriteEveryRaceParameterAndLoadMode1BehindTheBar) {
  OpenRaceMenu();
  OpenModePanel();
  ModeSelection::levelReward = 2400;  // left by a career level
  Click("ModeButtonClicked(1)");
  EXPECT_EQ(ModeSelection::mode, 1);
  // Mode 1 replaces the reward with its own 500; the modes tried in the next test leave it as it
  // was.
  EXPECT_EQ(ModeSelection::levelReward, 500);
  EXPECT_TRUE(Active("trackSelectionPanel"));
  EXPECT_TRUE(Active("ModeSelectionPanel"));  // the mode panel stays underneath
  Click("TrackSelectionButton(3)");
  EXPECT_EQ(ModeSelection::trackNo, 3);
  EXPECT_TRUE(Active("raceTypePanel"));
  Click("RaceTypeButton(knockout)");
  EXPECT_EQ(ModeSelection::raceType, "knockout");
  EXPECT_FALSE(Active("raceTypePanel"));
  EXPECT_TRUE(Active("raceSpecPanel"));
  Click("LapsButton(2)");
  Click("OpponentsButton(5)");
  Click("DifficultyButton(Hard)");
  EXPECT_EQ(TextOf("LapCount"), "2");
  EXPECT_EQ(TextOf("AiCount"), "5");
  EXPECT_EQ(TextOf("Difficulity"), "Hard");
  Click("RaceNowButton");
  EXPECT_EQ(ModeSelection::laps, 2);
  EXPECT_EQ(ModeSelection::opponents, 5);
  EXPECT_EQ(ModeSelection::difficulitylevel, "Hard");
  engine::Slider* loading = SliderAt("Canvas/loadingPanel/loadingbar");
  ASSERT_NE(loading, nullptr);
  std::vector<float> seen;
  // The bar is read before each frame, so the last entry is its value just before the scene
  // changed. The limit of 30 frames ends the loop if the load never finishes.
  while (Scene() == "Main Menu" && seen.size() < 30) {
    seen.push_back(loading->value());
    Frames(1);
  }
  EXPECT_EQ(seen.front(), 0.0f);
  EXPECT_EQ(seen.back(), 90.0f);
  EXPECT_EQ(Scene(), "mode1");
  EXPECT_EQ(ModeSelection::trackNo, 3);
  EXPECT_EQ(ModeSelection::raceType, "knockout");
}

TEST_F(QuickRaceTest, ModeButtonsSetTheModeAtOnceAndOnlyKnownModesOpenAPanel) {
  OpenRaceMenu();
  OpenModePanel();
  struct Case {
    int mode;
    const char* opens;  // nullptr: nothing
  };
  for (Case c : {Case{2, "LevelSelectionPanel"}, Case{3, "challengePanel"}, Case{5, nullptr}}) {
    ModeSelection::levelReward = 1234;
    // Called directly instead of through a button, so that mode 5 can be tried as well: it is
    // stored but opens nothing.
    Script<ModeSelection>("ModeSelectionPanel")->ModeButtonClicked(c.mode);
    EXPECT_EQ(ModeSelection::mode, c.mode);
    EXPECT_EQ(ModeSelection::levelReward, 1234);
    if (c.opens != nullptr) {
      EXPECT_TRUE(Active(c.opens)) << c.mode;
      // Hidden again so that the closing loop sees only panels opened by mode 5, of which there
      // must be none.
      Find(c.opens)->SetActive(false);
    }
  }
  for (const char* panel : {"LevelSelectionPanel", "challengePanel", "trackSelectionPanel"}) {
    EXPECT_FALSE(Active(panel));
  }
}

TEST_F(QuickRaceTest, LabelsThatAreNoWholeNumbersOrOutOfRangeStartNothing) {
  OpenRaceMenu();
  OpenModePanel();
  Click("ModeButtonClicked(1)");
  Click("TrackSelectionButton(1)");
  Click("RaceTypeButton(circuit)");
  auto* lapCount = Find("LapCount")->GetComponent<engine::Text>();
  // The first three are not whole numbers; 4 and 0 are whole but outside the 1 to 3 laps a race
  // can have.
  for (const char* laps : {"two", "", "2.5", "4", "0"}) {
    engine::LogCapture log;
    // 9 is no valid lap count, so finding it afterwards proves that the refused label was not
    // stored.
    ModeSelection::laps = 9;
    lapCount->SetText(laps);
    Click("RaceNowButton");
    // Leaves time for a load to show itself, had one been started.
    Frames(15);
    EXPECT_EQ(Scene(), "Main Menu") << laps;
    EXPECT_EQ(ModeSelection::laps, 9) << laps;
    EXPECT_FALSE(Active("Canvas/loadingPanel")) << laps;
    EXPECT_TRUE(log.Contains("Race not started")) << laps;
  }
}

TEST_F(QuickRaceTest, TheSpecificationControlsKeepToWhatTheRaceHolds) {
  OpenRaceMenu();
  OpenModePanel();
  auto* controls = Script<RaceSpecControls>("raceSpecPanel");
  EXPECT_EQ(controls, nullptr);  // hidden until a race type is chosen
  Click("ModeButtonClicked(1)");
  Click("TrackSelectionButton(2)");
  Click("RaceTypeButton(checkpoint)");
  controls = Script<RaceSpecControls>("raceSpecPanel");
  ASSERT_NE(controls, nullptr);
  // Direct calls get past the hidden buttons. Each value is out of range, so the labels must keep
  // their starting values 1, 3 and Easy.
  controls->LapsButton(4);
  controls->OpponentsButton(8);
  controls->OpponentsButton(0);
  controls->DifficultyButton("Insane");
  EXPECT_EQ(TextOf("LapCount"), "1");
  EXPECT_EQ(TextOf("AiCount"), "3");
  EXPECT_EQ(TextOf("Difficulity"), "Easy");
  // Button 7 is offered and 8 is not, which matches the limit of seven opponents.
  EXPECT_FALSE(Active("OpponentsButton(8)"));
  EXPECT_TRUE(Active("OpponentsButton(7)"));
  EXPECT_FALSE(Active("LapsButton(4)"));
}

TEST_F(QuickRaceTest, BackShowsAnInterstitialAndReturnsToTheShowroomAtOnceWithoutACue) {
  OpenRaceMenu();
  OpenModePanel();
  auto& network = adsdk::SimulatedNetwork::Get();
  Run(4.0);  // the interstitial of Play has closed itself and the next one is loaded
  ASSERT_FALSE(network.IsShowing(adsdk::Format::Interstitial));
  // Cleared after the clicks that led here, so the count covers BackButton alone.
  cues.clicks = 0;
  Click("ModeSelectionPanel/BackButton");
  EXPECT_TRUE(network.IsShowing(adsdk::Format::Interstitial));
  EXPECT_FALSE(Active("ModeSelectionPanel"));
  EXPECT_TRUE(Active("CarSelectionPanel"));
  EXPECT_FALSE(Active("Canvas/loadingPanel"));
  EXPECT_EQ(cues.clicks, 0);
}

TEST_F(QuickRaceTest, TheLinkButtonClicksAndOpensItsLink) {
  OpenRaceMenu();
  OpenModePanel();
  cues.clicks = 0;
  Click("ModeSelectionPanel/OpenURL(publisher)");
  EXPECT_EQ(cues.clicks, 1);
  // Must be an assertion that ends the test, because back() on an empty container is undefined.
  ASSERT_FALSE(engine::Application::openedLinks().empty());
  EXPECT_EQ(engine::Application::openedLinks().back(), "https://busrace.example.org/games");
  EXPECT_TRUE(Active("ModeSelectionPanel"));
}

}  // namespace
