// The play-script commands that set up and drive a race.
#include "race_fixture.h"

namespace race_test {
namespace {

using Status = app::Outcome::Status;

// Each test feeds play-script lines through Run to a single player built on the fixture's game. It
// then checks both the returned Outcome and the state the line touched: the ModeSelection statics,
// the stored bus choice or the player's bus. Because those statics and settings last between
// lines, a later line in a test starts from what earlier ones left.
class RaceCommandsTest : public RaceTest {
 protected:
  app::Outcome Run(std::string_view line) { return player_->RunLine(line); }

 private:
  // Members are initialised in declaration order, so out_ must stay above player_, whose
  // initialiser is handed the stream.
  std::ostringstream out_;
  std::unique_ptr<app::PlayScript> player_ = game().MakePlayScript(out_);
};

TEST_F(RaceCommandsTest, RaceSetsEveryParameterAndRefusesAnyBadWordWhole) {
  ASSERT_EQ(Run("race trackNo=2 mode=2 laps=3 opponents=4 levelReward=700 raceType=knockout "
                "difficulitylevel=Hard")
                .status,
            Status::Ok);
  EXPECT_EQ(ModeSelection::trackNo, 2);
  EXPECT_EQ(ModeSelection::mode, 2);
  EXPECT_EQ(ModeSelection::laps, 3);
  EXPECT_EQ(ModeSelection::opponents, 4);
  EXPECT_EQ(ModeSelection::levelReward, 700);
  EXPECT_EQ(ModeSelection::raceType, "knockout");
  EXPECT_EQ(ModeSelection::difficulitylevel, "Hard");

  struct Case {
    const char* line;
    const char* says;
  };
  // The refused lines, apart from the bare "race", start with a valid trackNo=5. A parser that
  // applied keys as it read them would leave 5 behind, so finding 2 shows the whole line was
  // checked first.
  for (Case c : {Case{"race trackNo=5 laps=4", "laps must be a whole number from 1 to 3"},
                 Case{"race trackNo=5 opponents=8", "opponents must be"},
                 Case{"race trackNo=5 mode=x", "mode must be"},
                 Case{"race trackNo=5 colour=red", "unknown race parameter \"colour\""},
                 Case{"race trackNo=5 laps", "\"laps\" is not KEY=VALUE"}, Case{"race", "usage"}}) {
    app::Outcome o = Run(c.line);
    EXPECT_EQ(o.status, Status::CannotRun) << c.line;
    EXPECT_NE(o.message.find(c.says), std::string::npos) << c.line << ": " << o.message;
    EXPECT_EQ(ModeSelection::trackNo, 2) << c.line;  // nothing of a refused line is kept
  }
}

TEST_F(RaceCommandsTest, RaceChangesOnlyTheKeysGivenAndLeavesTheStoredBus) {
  engine::Settings::SetInt(progress::kSelectedVehicle, 4);
  ASSERT_EQ(Run("race trackNo=3 mode=2 laps=2 opponents=5 levelReward=900 raceType=checkpoint "
                "difficulitylevel=Medium")
                .status,
            Status::Ok);
  // Two keys are given here, and the other five must keep the values of the line before.
  ASSERT_EQ(Run("race laps=1 raceType=elimination").status, Status::Ok);
  EXPECT_EQ(ModeSelection::trackNo, 3);
  EXPECT_EQ(ModeSelection::mode, 2);
  EXPECT_EQ(ModeSelection::laps, 1);
  EXPECT_EQ(ModeSelection::opponents, 5);
  EXPECT_EQ(ModeSelection::levelReward, 900);
  EXPECT_EQ(ModeSelection::raceType, "elimination");
  EXPECT_EQ(ModeSelection::difficulitylevel, "Medium");
  // The command has no key for the bus: the showroom's choice stands.
  EXPECT_EQ(engine::Settings::GetInt(progress::kSelectedVehicle), 4);
  // A second stored value shows that the command does not put back the 4 it met earlier.
  engine::Settings::SetInt(progress::kSelectedVehicle, 6);
  ASSERT_EQ(Run("race opponents=2").status, Status::Ok);
  EXPECT_EQ(engine::Settings::GetInt(progress::kSelectedVehicle), 6);
}

TEST_F(RaceCommandsTest, DriveTakesThePlayersBusRoundTheRoute) {
  // The fixture has opened only the first scene at this point, so there is no race to drive in.
  app::Outcome none = Run("drive on");
  EXPECT_EQ(none.status, Status::CannotRun);
  EXPECT_NE(none.message.find("no race is running"), std::string::npos);

  ASSERT_EQ(Run("race trackNo=4 mode=1 laps=1 opponents=1 raceType=circuit").status, Status::Ok);
  ASSERT_EQ(Run("set SelectedVehicle 2").status, Status::Ok);
  ASSERT_EQ(Run("load mode1").status, Status::Ok);
  Frames(1);
  ASSERT_EQ(Run("click GoButton").status, Status::Ok);
  ASSERT_EQ(Run("drive on").status, Status::Ok);
  EXPECT_TRUE(gm().playerBus()->autoDrive);
  // The command counts tracks from one and the list from zero, so trackNo=4 is tracks[3].
  EXPECT_EQ(gm().playerBus()->route, gm().tracks[3]->trackWayPoints);
  // The first 5.2 seconds are the intro, which leaves 15 seconds of driving to pass at least one
  // waypoint.
  Seconds(5.2 + 15);
  EXPECT_GE(Counter().totalWaypointPassed, 1);
  ASSERT_EQ(Run("drive off").status, Status::Ok);
  EXPECT_FALSE(gm().playerBus()->autoDrive);
  EXPECT_EQ(Run("drive fast").status, Status::CannotRun);
}

}  // namespace
}  // namespace race_test
