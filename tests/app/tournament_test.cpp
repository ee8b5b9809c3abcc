#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>
#include <string>

#include "frontend/challenge_mode_script.h"
#include "progress/keys.h"
#include "race_menu_fixture.h"

namespace {

class TournamentTest : public RaceMenuTest {
 protected:
  void OpenTournaments(int cash) {
    OpenRaceMenu();
    Store(progress::kTotalEarning, cash);
    OpenModePanel();
    Click("ModeButtonClicked(3)");
    ASSERT_TRUE(Active("challengePanel"));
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
    std::set<int> distinct(opponentselectionScript::inMatchIndex.begin(),
                           opponentselectionScript::inMatchIndex.end());
    repeated = distinct.size() < 7;
  }
  EXPECT_TRUE(repeated);
}

}  // namespace
