// The tracks as the buses really drive them, and whole races driven to their end.
#include <iostream>
#include <map>

#include "race_fixture.h"

namespace race_test {
namespace {

// Drives whole laps and a whole race instead of placing buses on waypoints, so track shape, speeds
// and payout are checked together. The first test times two opponents round each track; the second
// lets the player's bus drive itself to the result panel and compares the screen, the cash and the
// lap times.
class RaceTracksTest : public RaceTest {};

TEST_F(RaceTracksTest, EveryTrackIsALapOfFortyToNinetySecondsAtTheEasySpeeds) {
  GameManager& first = StartRace({});
  const int tracks = static_cast<int>(first.tracks.size());
  ASSERT_GE(tracks, 6);
  for (int t = 1; t <= tracks; ++t) {
    // The text is none of the known difficulties, so no speed is drawn; the two set below are the
    // ends of the Easy range.
    StartRace({.trackNo = t, .opponents = 2, .difficulty = "as built"});
    Opponent(0).maxSpeed = 120.0f;
    Opponent(1).maxSpeed = 219.0f;
    Go();
    const double start = engine::Time::time();
    // A value of -1 means no lap yet. It also lets each time be written only once, and after a
    // timeout it fails the 40 second bound.
    double lap[2] = {-1, -1};
    RunUntil(
        [&] {
          for (int k = 0; k < 2; ++k) {
            if (lap[k] < 0 && Driver(k).lap >= 1) lap[k] = engine::Time::time() - start;
          }
          return lap[0] >= 0 && lap[1] >= 0;
        },
        120);
    for (int k = 0; k < 2; ++k) {
      EXPECT_GE(lap[k], 40.0) << "track " << t << " at " << Opponent(k).maxSpeed << " km/h";
      EXPECT_LE(lap[k], 90.0) << "track " << t << " at " << Opponent(k).maxSpeed << " km/h";
    }
    EXPECT_LT(lap[1], lap[0]) << "track " << t;  // the faster bus laps sooner
    // Every point of the route was passed on the way round.
    EXPECT_EQ(Driver(0).waypointsPassed, Route().size()) << "track " << t;
  }
}

TEST_F(RaceTracksTest, ACircuitRaceDrivenToItsEndPaysThePlayersPlace) {
  StartRace({.trackNo = 3, .laps = 3, .opponents = 3, .vehicle = 6});
  Go();
  ASSERT_TRUE(game().MakePlayScript(std::cout)->RunLine("drive on").status ==
              app::Outcome::Status::Ok);
  const int cash = Cash();
  ASSERT_TRUE(RunUntil([&] { return Active("resultpanel"); }, 400));
  EXPECT_EQ(Counter().lap, 3);
  EXPECT_EQ(Text("lapsOutOf"), "Lap 3/3");
  const std::string place = Text("resultPosText");
  const std::string ending = Text("result_endingText");
  // Opponents' speeds are drawn, so the place is not known beforehand; four buses allow places 1
  // to 4.
  const std::map<std::string, std::pair<std::string, int>> byPlace = {
      {"1", {"st", 500}}, {"2", {"nd", 300}}, {"3", {"rd", 200}}, {"4", {"th", 200}}};
  ASSERT_TRUE(byPlace.contains(place)) << place;
  EXPECT_EQ(ending, byPlace.at(place).first);
  EXPECT_EQ(Text("rewardtext"), std::to_string(byPlace.at(place).second));
  EXPECT_EQ(Cash(), cash + byPlace.at(place).second);
  // Result rows count from 0, so place 1 is row 0.
  EXPECT_EQ(ResultRow(std::stoi(place) - 1)[0], "You");
  // Three laps that add up to the total.
  const auto& laps = Counter().b_time;
  EXPECT_GT(laps[1], 0);
  EXPECT_GT(laps[3], 0);
  EXPECT_EQ(ResultRow(std::stoi(place) - 1)[3], RaceTimeText(laps[1] + laps[2] + laps[3]));
}

}  // namespace
}  // namespace race_test
