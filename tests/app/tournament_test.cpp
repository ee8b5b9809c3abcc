#include <gtest/gtest.h>

#include <fmt/format.h>

#include <iostream>
#include <set>
#include <string>

#include "frontend/challenge_mode_script.h"
#include "progress/keys.h"
#include "race/game_manager.h"
#include "race_menu_fixture.h"
#include "vehicle/vehicle_controller.h"

namespace {

class TournamentTest : public RaceMenuTest {
 protected:
  void OpenTournaments(int cash, std::uint64_t seed = 1) {
    OpenRaceMenu(seed);
    Store(progress::kTotalEarning, cash);
    OpenModePanel();
    Click("ModeButtonClicked(3)");
    ASSERT_TRUE(Active("challengePanel"));
  }

  // Enters the first tournament (fee 500, reward 2000) with exactly its fee, in the fastest
  // bus of the showroom.
  void Enter(std::uint64_t seed = 1) {
    OpenTournaments(500, seed);
    Store(progress::kSelectedVehicle, 6);
    Click("challengeButton(0)");
    Click("TournamentYesButton");
  }

  // After a draw (or a Retry): waits for the new race, on a track drawn for it.
  void LoadTheStage(double delay = 3.0) {
    const GameManager* before = GameManager::instance;  // the race just run, if any
    Run(delay);
    for (double t = 0; t < 1.0 && (GameManager::instance == before || !Active("GoButton"));
         t += kFrame) {
      Run(kFrame);  // an interstitial shown by Retry stands the game still meanwhile
    }
    ASSERT_EQ(Scene(), "mode1");
    EXPECT_GE(ModeSelection::trackNo, 1);
    EXPECT_LE(ModeSelection::trackNo, 6);
  }

  // After a draw: the race loads three seconds later and the player's bus drives itself to
  // the end of the lap; the race then shows what follows the stage.
  void RaceTheStage() {
    LoadTheStage();
    Click("GoButton");
    ASSERT_EQ(game->MakePlayScript(std::cout)->RunLine("drive on").status,
              app::Outcome::Status::Ok);
    for (double t = 0; t < 150 && !Active("challengePanel") && !Active("challengePanel2") &&
                       !Active("resultpanel") && !Active("failedPanel");
         t += kFrame) {
      Frames(1);
    }
    ASSERT_FALSE(Active("failedPanel")) << "the stage was lost";
    ASSERT_EQ(game->MakePlayScript(std::cout)->RunLine("drive off").status,
              app::Outcome::Status::Ok);
  }

  // The name the race gives its one opponent bus.
  static std::string OpponentName() {
    return GameManager::instance->OpponentCars[0]
        ->GetComponent<vehicle::VehicleController>()
        ->displayName;
  }
};

TEST_F(TournamentTest, OpeningThePanelShowsTheCashAndSetsTheTournamentRace) {
  OpenTournaments(1234);
  EXPECT_EQ(TextOf("coinsText"), "1234");
  EXPECT_EQ(ModeSelection::mode, 3);
  EXPECT_EQ(ModeSelection::raceType, "circuit");
  EXPECT_EQ(ModeSelection::laps, 1);
  EXPECT_EQ(ModeSelection::opponents, 1);
  EXPECT_GE(ModeSelection::trackNo, 1);
  EXPECT_LE(ModeSelection::trackNo, 6);
}

TEST_F(TournamentTest, CashEqualToTheFeeEntersAndLeavesNothing) {
  OpenTournaments(500);  // the first tournament: fee 500, reward 2000, Easy
  Click("challengeButton(0)");
  EXPECT_TRUE(Active("entryConfirmation"));
  EXPECT_FALSE(Active("opponentSelectionPanel"));  // the bracket opens once paid
  EXPECT_EQ(opponentselectionScript::challengestage, 0);
  Click("TournamentYesButton");
  EXPECT_EQ(Stored(progress::kTotalEarning), 0);
  EXPECT_EQ(ModeSelection::levelReward, 2000);
  EXPECT_EQ(ModeSelection::difficulitylevel, "Easy");
  EXPECT_FALSE(Active("entryConfirmation"));
  EXPECT_TRUE(Active("opponentSelectionPanel"));
  EXPECT_EQ(opponentselectionScript::challengestage, 1);
  EXPECT_EQ(TextOf("opponentSelectionPanel/rewardtext"), "2000");
  EXPECT_EQ(TextOf("coinsText"), "500");  // refreshed on the next opening only
  Click("challengePanel/CloseButton");
  Click("ModeButtonClicked(3)");
  EXPECT_EQ(TextOf("coinsText"), "0");
}

TEST_F(TournamentTest, TooLittleCashShowsTheDialogAndChangesNothing) {
  OpenTournaments(1499);
  Click("challengeButton(1)");  // fee 1500
  EXPECT_TRUE(Active("noEnoughcashPanel"));
  EXPECT_FALSE(Active("tornamentHierarchyPanel"));
  EXPECT_EQ(Stored(progress::kTotalEarning), 1499);
  Click("noEnoughcashPanel/CloseButton");
  EXPECT_FALSE(Active("noEnoughcashPanel"));
}

TEST_F(TournamentTest, TheOpeningDrawNamesSevenOpponentsAndLoadsTheRaceThreeSecondsLater) {
  OpenTournaments(500);
  Click("challengeButton(0)");
  Click("TournamentYesButton");
  Click("SetTheNameAndImage");
  const std::vector<std::string> names = {"Rocky", "Blaze",  "Viper",  "Maverick", "Shadow",
                                          "Duke",  "Falcon", "Ranger", "Titan"};
  for (int i = 0; i < 7; ++i) {
    int identity = opponentselectionScript::inMatchIndex[i];
    ASSERT_GE(identity, 0);
    ASSERT_LE(identity, 8);
    EXPECT_EQ(TextOf(fmt::format("oppImage{}/oppName", i)), names[identity]);
    EXPECT_TRUE(Active(fmt::format("oppImage{}/{}", i, names[identity])));
  }
  Run(2.9);
  EXPECT_EQ(Scene(), "Main Menu");
  EXPECT_FALSE(Active("opponentSelectionPanel/loading"));
  Run(0.2);
  EXPECT_TRUE(Active("opponentSelectionPanel/loading"));
  EXPECT_GE(ModeSelection::trackNo, 1);
  EXPECT_LE(ModeSelection::trackNo, 6);
  RunUntilScene("mode1", 1.0);
}

// The scan of the draw looks at each entry once, so a slot can repeat an identity drawn for
// an earlier one: over a few tournaments that happens.
TEST_F(TournamentTest, TheOpeningDrawCanRepeatAnIdentity) {
  bool repeated = false;
  for (std::uint64_t seed = 1; seed <= 12 && !repeated; ++seed) {
    ModeSelection::ResetForTests();
    opponentselectionScript::ResetForTests();
    OpenRaceMenu(seed);
    Store(progress::kTotalEarning, 500);
    OpenModePanel();
    Click("ModeButtonClicked(3)");
    Click("challengeButton(0)");
    Click("TournamentYesButton");
    Click("SetTheNameAndImage");
    const auto& drawn = opponentselectionScript::inMatchIndex;
    for (int i = 0; i < 7; ++i) {
      for (int j = i + 1; j < 7; ++j) {
        if (drawn[i] != drawn[j]) continue;
        repeated = true;
        // The bracket shows the one opponent in both slots.
        const std::string name = TextOf(fmt::format("oppImage{}/oppName", i));
        EXPECT_EQ(TextOf(fmt::format("oppImage{}/oppName", j)), name);
        EXPECT_TRUE(Active(fmt::format("oppImage{}/{}", i, name)));
        EXPECT_TRUE(Active(fmt::format("oppImage{}/{}", j, name)));
      }
    }
  }
  EXPECT_TRUE(repeated);
}

const std::vector<std::string> kNames = {"Rocky", "Blaze",  "Viper",  "Maverick", "Shadow",
                                         "Duke",  "Falcon", "Ranger", "Titan"};

// Whole tournaments through the menu and the race scene's own brackets, over several draws.
TEST_F(TournamentTest, ThreeStagesKeepTheirRangesAndTheFinalIsAlwaysAgainstSecnd) {
  std::set<int> firsts, secnds, thrds;
  bool tracksDiffer = false;  // within one tournament, between its stages
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    ModeSelection::ResetForTests();
    opponentselectionScript::ResetForTests();
    Enter(seed);
    ASSERT_EQ(Stored(progress::kTotalEarning), 0);
    std::set<int> tracks;
    // Each stage's race draws its own track after the draw: one left over is not used.
    auto race = [&] {
      ModeSelection::trackNo = 0;
      RaceTheStage();
      tracks.insert(ModeSelection::trackNo);
    };
    Click("SetTheNameAndImage");
    race();
    EXPECT_EQ(OpponentName(), kNames[opponentselectionScript::inMatchIndex[0]]);
    ASSERT_TRUE(Active("challengePanel")) << seed;
    EXPECT_EQ(opponentselectionScript::challengestage, 2);
    EXPECT_EQ(TextOf("challengePanel/rewardtext"), "2000");
    Click("SetTheNameAndImageStage2");
    const int first = opponentselectionScript::first;
    const int secnd = opponentselectionScript::secnd;
    firsts.insert(first);
    secnds.insert(secnd);
    thrds.insert(opponentselectionScript::thrd);
    EXPECT_EQ(opponentselectionScript::opponentbusIndex, first);
    race();
    EXPECT_EQ(OpponentName(), kNames[opponentselectionScript::inMatchIndex[first]]);
    ASSERT_TRUE(Active("challengePanel2")) << seed;
    EXPECT_EQ(opponentselectionScript::challengestage, 3);
    EXPECT_EQ(TextOf("challengePanel2/rewardtext"), "2000");
    EXPECT_EQ(TextOf("challengePanel2/oppImage2_1/oppName"),
              kNames[opponentselectionScript::inMatchIndex[secnd]]);
    Click("SetTheNameAndImageStage3");
    EXPECT_EQ(opponentselectionScript::challengestage, 0);
    EXPECT_EQ(opponentselectionScript::opponentbusIndex, secnd);
    EXPECT_EQ(TextOf("challengePanel2/oppImage2_3/oppName"),
              kNames[opponentselectionScript::inMatchIndex[secnd]]);
    race();
    EXPECT_EQ(OpponentName(), kNames[opponentselectionScript::inMatchIndex[secnd]]);
    ASSERT_TRUE(Active("resultpanel")) << seed;
    EXPECT_EQ(Stored(progress::kTotalEarning), 2000);  // the fee was taken, the reward paid
    tracksDiffer = tracksDiffer || tracks.size() > 1;
  }
  EXPECT_TRUE(tracksDiffer);
  EXPECT_EQ(firsts, (std::set<int>{1, 2}));
  EXPECT_EQ(secnds, (std::set<int>{3, 4}));
  EXPECT_EQ(thrds, (std::set<int>{5, 6}));
}

// The counter counts openings of bracket panels: the stage-1 bracket opened twice before its
// draw makes the race after the opening stage show the stage-3 bracket.
TEST_F(TournamentTest, ABracketOpenedTwiceSkipsTheRaceSceneToTheStageThreeBracket) {
  Enter();
  engine::GameObject* bracket = Find("opponentSelectionPanel");
  ASSERT_NE(bracket, nullptr);
  EXPECT_EQ(opponentselectionScript::challengestage, 1);
  bracket->SetActive(false);
  bracket->SetActive(true);
  EXPECT_EQ(opponentselectionScript::challengestage, 2);
  Click("SetTheNameAndImage");
  RaceTheStage();
  EXPECT_FALSE(Active("challengePanel"));
  EXPECT_TRUE(Active("challengePanel2"));
  EXPECT_EQ(opponentselectionScript::challengestage, 3);
}

// Retry replays the stage: the final is run again against the same finalist, and the
// tournament state stays as the final draw left it.
TEST_F(TournamentTest, RetryingTheFinalNamesTheSameFinalist) {
  Enter(3);
  Click("SetTheNameAndImage");
  RaceTheStage();
  Click("SetTheNameAndImageStage2");
  RaceTheStage();
  Click("SetTheNameAndImageStage3");
  LoadTheStage();
  const auto drawn = opponentselectionScript::inMatchIndex;
  const int secnd = opponentselectionScript::secnd;
  const std::string finalist = OpponentName();
  EXPECT_EQ(finalist, kNames[drawn[secnd]]);
  for (int retry = 0; retry < 2; ++retry) {
    Click("GoButton");
    Run(5.25);  // the countdown, after which the race can be paused
    Click("PauseButton");
    Click("pausePanel/RetryButton");
    LoadTheStage(0.0);
    EXPECT_EQ(OpponentName(), finalist);
    EXPECT_EQ(opponentselectionScript::inMatchIndex, drawn);
    EXPECT_EQ(opponentselectionScript::opponentbusIndex, secnd);
    EXPECT_EQ(opponentselectionScript::challengestage, 0);
  }
}

}  // namespace
