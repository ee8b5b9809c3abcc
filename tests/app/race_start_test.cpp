// The race scene from its load to the release of the buses: parameters, lineup, clock by race
// type, opponents' names and speeds, and the intro.
#include <iostream>
#include <limits>
#include <set>

#include <fmt/format.h>

#include "race_fixture.h"

namespace race_test {
namespace {

// Starts races from chosen settings and checks what each start leaves behind, then follows the
// race through the intro, a pause and a retry, and last checks the speed dial. StartRace takes the
// parameters and hands back the GameManager; the tests read that manager, its buses and the labels
// on screen. The clock and the buses stand still until the intro ends, so tests that need motion
// first pass through Go or the GoButton and then let time run with Seconds. Refused or replaced
// settings are recognised by their log lines, which is why the log is cleared before such a start.
class RaceStartTest : public RaceTest {};

TEST_F(RaceStartTest, StoredVehicleAndOpponentCountDecideTheFieldAndTheLineup) {
  // Vehicle and track settings count from one while selectedCar and trackNo are indexes, so
  // vehicle 3 becomes 2 and track 2 becomes 1.
  GameManager& race = StartRace({.trackNo = 2, .opponents = 2, .vehicle = 3});
  EXPECT_EQ(race.selectedCar, 2);
  EXPECT_EQ(race.trackNo, 1);
  // The player comes first and the opponents follow in scene order, so two opponents give three
  // entries. Ranking only swaps entries, which makes this the order that ties fall back on.
  ASSERT_EQ(race.position_cars.size(), 3u);
  EXPECT_EQ(race.position_cars[0], race.Cars[2]->GetComponent<vehicle::VehicleController>());
  EXPECT_EQ(&race.position_cars[1]->gameObject(), race.OpponentCars[0]);
  EXPECT_EQ(&race.position_cars[2]->gameObject(), race.OpponentCars[1]);
  EXPECT_EQ(Text("imagesAtStart[0]/busNameTxt"), race.Cars[2]->name);
  EXPECT_EQ(race.playerBus()->displayName, "You");
  EXPECT_EQ(Text("lapsOutOf"), "Lap 0/1");

  // Only the chosen bus, track and map are shown.
  for (std::size_t i = 0; i < race.Cars.size(); ++i) {
    EXPECT_EQ(race.Cars[i]->activeSelf(), i == 2) << i;
  }
  for (std::size_t t = 0; t < race.tracks.size(); ++t) {
    EXPECT_EQ(race.tracks[t]->gameObject().activeSelf(), t == 1) << t;
    EXPECT_EQ(race.trackMaps[t]->activeSelf(), t == 1) << t;
  }
  // The player's lap counter and the opponents' drivers must share the chosen track's route, or
  // their waypoint counts could not be ranked against each other.
  EXPECT_EQ(Counter().waypointsContainer, race.tracks[1]->trackWayPoints);
  EXPECT_EQ(Driver(0).route, race.tracks[1]->trackWayPoints);

  // Two opponents in the race; the third and later stay as the scene has them.
  for (int k = 0; k < 7; ++k) {
    // Slot 0 of positionImages and imagesAtStart belongs to the player, so opponent k is at k + 1
    // there but at k in OpponentCars and opponentCarsPointers. With two racing, images 1 and 2 are
    // on and 3 to 7 are off.
    const bool racing = k < 2;
    EXPECT_EQ(race.OpponentCars[k]->activeSelf(), racing) << k;
    EXPECT_EQ(race.opponentCarsPointers[k]->activeSelf(), racing) << k;
    EXPECT_EQ(race.positionImages[k + 1]->activeSelf(), racing) << k;
    EXPECT_EQ(race.imagesAtStart[k + 1]->activeSelf(), racing) << k;
  }
  for (int k = 0; k < 2; ++k) {
    const std::string entry = "imagesAtStart[" + std::to_string(k + 1) + "]/";
    EXPECT_EQ(Text(entry + "nameTxt"), Opponent(k).displayName);
    EXPECT_EQ(Text(entry + "busNameTxt"), race.OpponentCars[k]->name);
    const engine::vec3 spawn = race.spawnPoints[k]->transform().position();
    EXPECT_FLOAT_EQ(race.OpponentCars[k]->transform().position().z, spawn.z);
    // The marker shows the final name of its bus.
    auto* marker = race.opponentCarsPointers[k]
                       ->transform()
                       .GetChild(0)
                       .gameObject()
                       .GetComponent<engine::Text3D>();
    EXPECT_EQ(marker->text, Opponent(k).displayName);
  }
}

TEST_F(RaceStartTest, TrackNumberCountsFromOne) {
  // Number 1 must give index 0 and number 6 index 5; both passes check that every other track and
  // map is hidden.
  for (int trackNo : {1, 6}) {
    GameManager& race = StartRace({.trackNo = trackNo});
    const int index = trackNo - 1;
    ASSERT_EQ(race.trackNo, index);
    for (int t = 0; t < static_cast<int>(race.tracks.size()); ++t) {
      EXPECT_EQ(race.tracks[t]->gameObject().activeSelf(), t == index) << trackNo << "/" << t;
      EXPECT_EQ(race.trackMaps[t]->activeSelf(), t == index) << trackNo << "/" << t;
    }
    EXPECT_EQ(Counter().waypointsContainer, race.tracks[index]->trackWayPoints);
    EXPECT_EQ(Driver(0).route, race.tracks[index]->trackWayPoints);
  }
}

TEST_F(RaceStartTest, ClockAndAllowancesStartByRaceType) {
  struct Case {
    const char* type;
    const char* label;
    int allowance;
  };
  // The label before the start pads the minutes to two digits and says TIME even for circuit and
  // drag, whose running clock says CURRENT. Only the checkpoint type gives opponents an allowance;
  // the others must leave it at 0.
  for (Case c : {Case{"checkpoint", "TIME 00:34:59", 3459}, Case{"elimination", "TIME 00:29:59", 0},
                 Case{"circuit", "TIME 00:0:0", 0}, Case{"drag", "TIME 00:0:0", 0}}) {
    StartRace({.opponents = 3, .raceType = c.type});
    EXPECT_EQ(Text("timeTxt"), c.label) << c.type;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Driver(k).checkpointAllowance, c.allowance) << c.type;
  }
}

TEST_F(RaceStartTest, DifficultyDrawsEachOpponentsTopSpeed) {
  struct Case {
    const char* difficulty;
    float low, high;  // high is never drawn
  };
  // The upper bounds are exclusive and the draws are whole numbers, so Easy yields 120 to 219,
  // Medium 170 to 319 and Hard 280 to 379. The ranges overlap, so a single speed does not tell the
  // difficulty.
  for (Case c : {Case{"Easy", 120, 220}, Case{"Medium", 170, 320}, Case{"Hard", 280, 380}}) {
    std::set<float> seen;
    for (int race = 0; race < 12; ++race) {
      StartRace({.opponents = 7, .difficulty = c.difficulty});
      for (int k = 0; k < 7; ++k) {
        const float top = Opponent(k).maxSpeed;
        EXPECT_GE(top, c.low) << c.difficulty;
        EXPECT_LT(top, c.high) << c.difficulty;
        // The round trip through int changes a value that has a fraction, so equality proves a
        // whole number.
        EXPECT_EQ(top, static_cast<float>(static_cast<int>(top)));
        seen.insert(top);
      }
    }
    // Twelve races of seven opponents make 84 draws. One speed shared by a whole race could give
    // at most 12 different values, so passing 20 shows that opponents are drawn separately.
    EXPECT_GT(seen.size(), 20u) << c.difficulty;
  }
  // Any other text keeps the buses' own top speeds.
  StartRace({.opponents = 7, .difficulty = "Insane"});
  for (int k = 0; k < 7; ++k) EXPECT_EQ(Opponent(k).maxSpeed, 170.0f + 5.0f * k);
}

TEST_F(RaceStartTest, OpponentNamesAreDrawnFromTheNineAndRetryDrawsAgain) {
  GameManager& race = StartRace({.opponents = 7});
  std::vector<std::string> first;
  for (int k = 0; k < 7; ++k) {
    first.push_back(Opponent(k).displayName);
    EXPECT_NE(std::find(race.randomNames.begin(), race.randomNames.end(), first.back()),
              race.randomNames.end());
  }
  ASSERT_EQ(race.randomNames.size(), 9u);
  Go();
  Click("PauseButton");
  race.lapToComplete = -1;  // marks the race that is left
  Click("pausePanel/RetryButton");
  EXPECT_TRUE(Active("loading"));
  // The old manager may still be the instance, or there may be none, while the scene loads. The
  // old one holds -1, so a value of 1 can only come from the new race.
  ASSERT_TRUE(RunUntil(
      [&] { return GameManager::instance && GameManager::instance->lapToComplete == 1; }, 5));
  Frames(1);
  // The pause set the time scale to 0; if the retry left it there, the new race would never move.
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  std::vector<std::string> again;
  for (int k = 0; k < 7; ++k) again.push_back(Opponent(k).displayName);
  EXPECT_NE(again, first);
  EXPECT_EQ(ModeSelection::opponents, 7);
  EXPECT_EQ(Text("lapsOutOf"), "Lap 0/1");
}

TEST_F(RaceStartTest, TournamentOpponentCarriesTheBracketsName) {
  opponentselectionScript::inMatchIndex = {4, 1, 7, 2, 8, 0, 3};
  // The slot picks an entry of inMatchIndex, and that entry picks the name: slot 0 gives name 4,
  // slot 1 name 1 and slot 4 name 8, the last of the nine. Both statics must be set before
  // StartRace, which settles the names.
  for (int slot : {0, 1, 4}) {
    opponentselectionScript::opponentbusIndex = slot;
    GameManager& race = StartRace({.mode = 3, .opponents = 1});
    EXPECT_EQ(Opponent(0).displayName,
              race.randomNames[opponentselectionScript::inMatchIndex[slot]]);
    EXPECT_EQ(Text("imagesAtStart[1]/nameTxt"), Opponent(0).displayName);
  }
}

TEST_F(RaceStartTest, NothingMovesBeforeGoAndTheIntroReleasesEveryBusAtOnce) {
  GameManager& race = StartRace({.opponents = 3});
  auto positions = [&] {
    std::vector<engine::vec3> at;
    for (auto* bus : race.position_cars) at.push_back(bus->transform().position());
    return at;
  };
  const std::vector<engine::vec3> lineup = positions();
  // Entry 1 is the first opponent's place in the starting order. It is kept for a later check on
  // that bus itself, because position_cars may be reordered once the race runs.
  const engine::vec3 at = lineup[1];
  // Even with the throttle held, nobody moves in the lineup.
  ASSERT_EQ(game().MakePlayScript(std::cerr)->RunLine("key Up down").status,
            app::Outcome::Status::Ok);
  Seconds(3);
  EXPECT_EQ(positions(), lineup);
  EXPECT_EQ(Text("timeTxt"), "TIME 00:0:0");
  EXPECT_FALSE(race.isGameStarted);
  EXPECT_TRUE(Active("lineupPanel"));

  Click("GoButton");
  EXPECT_FALSE(Active("lineupPanel"));
  EXPECT_TRUE(Active("Vbcam"));
  // The two waits bracket the release: at 5.1 seconds after the click everything is still
  // disabled, and by 5.25 the player and all three drivers must be enabled together.
  Seconds(5.1);
  EXPECT_FALSE(race.isGameStarted);
  EXPECT_FALSE(Driver(0).enabled());
  EXPECT_FALSE(race.playerBus()->enabled());
  EXPECT_TRUE(Active("Gotxt"));
  EXPECT_EQ(positions(), lineup);
  Seconds(0.15);
  EXPECT_TRUE(race.isGameStarted);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(Driver(k).enabled()) << k;
  EXPECT_TRUE(race.playerBus()->enabled());
  EXPECT_FALSE(Active("Gotxt"));
  EXPECT_FALSE(Active("Vbcam"));
  EXPECT_TRUE(Active("mapCamera"));
  EXPECT_TRUE(Active("bgSound"));
  EXPECT_TRUE(Active("PauseButton"));
  Seconds(1);
  const std::vector<engine::vec3> released = positions();
  for (std::size_t i = 0; i < lineup.size(); ++i) EXPECT_NE(released[i], lineup[i]) << i;
  EXPECT_NE(race.OpponentCars[0]->transform().position(), at);
  EXPECT_NE(Text("timeTxt"), "TIME 00:0:0");
  game().MakePlayScript(std::cerr)->RunLine("key Up up");
}

TEST_F(RaceStartTest, PauseFreezesClockAndBusesUntilResume) {
  GameManager& race = StartRace({.opponents = 2});
  Go();
  // The player's bus needs to be driven, or its standing still during the pause would prove
  // nothing.
  ASSERT_EQ(game().MakePlayScript(std::cerr)->RunLine("drive on").status, app::Outcome::Status::Ok);
  Seconds(2);
  // Set by hand so that the pause can be seen to clear it.
  race.playerBus()->nitroPressed = true;
  Click("PauseButton");
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_FALSE(Active("bgSound"));
  EXPECT_TRUE(Active("pausePanel"));
  EXPECT_FALSE(race.playerBus()->nitroPressed);
  const std::string clock = Text("timeTxt");
  const engine::vec3 rival = race.OpponentCars[0]->transform().position();
  const engine::vec3 mine = race.playerBus()->transform().position();
  const int passed = Counter().totalWaypointPassed + Driver(0).waypointsPassed;
  Seconds(3);
  // Positions and clock are compared exactly, without tolerance, because at time scale 0 even a
  // tiny drift is an error.
  EXPECT_EQ(Text("timeTxt"), clock);
  EXPECT_EQ(race.OpponentCars[0]->transform().position(), rival);
  EXPECT_EQ(race.playerBus()->transform().position(), mine);
  EXPECT_EQ(Counter().totalWaypointPassed + Driver(0).waypointsPassed, passed);
  Click("ResumeButton");
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(Active("pausePanel"));
  EXPECT_TRUE(Active("bgSound"));
  Seconds(1);
  EXPECT_NE(Text("timeTxt"), clock);
  EXPECT_NE(race.OpponentCars[0]->transform().position(), rival);
  EXPECT_NE(race.playerBus()->transform().position(), mine);
}

TEST_F(RaceStartTest, ParametersTheSceneCannotHoldStopTheStartWithAReason) {
  struct Case {
    RaceSetup setup;
    const char* says;
  };
  for (const Case& c : {Case{{.trackNo = 9}, "there is no track 9"},
                        Case{{.opponents = 8}, "no room for 8 opponents"}}) {
    log.Clear();
    GameManager& race = StartRace(c.setup);
    EXPECT_TRUE(log.Contains(c.says)) << c.says;
    EXPECT_FALSE(race.ready());
    Click("GoButton");
    // Six seconds outlast the intro of about 5.2, so a race that wrongly began would have set
    // isGameStarted by now.
    Seconds(6);
    EXPECT_FALSE(race.isGameStarted);
  }
  // A stored vehicle the showroom never wrote: the first bus, said once.
  log.Clear();
  GameManager& race = StartRace({.vehicle = 0});
  EXPECT_TRUE(race.ready());
  EXPECT_EQ(race.selectedCar, 0);
  EXPECT_EQ(log.Count("Stored vehicle 0 is not one of the 6 buses"), 1);
  // The store is untrusted: the extremes of an int take the same way.
  for (int stored : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 7}) {
    log.Clear();
    GameManager& again = StartRace({.vehicle = stored});
    EXPECT_TRUE(again.ready()) << stored;
    EXPECT_EQ(again.selectedCar, 0) << stored;
    EXPECT_EQ(log.Count(fmt::format("Stored vehicle {} is not one of the 6 buses", stored)), 1);
  }
}

}  // namespace
}  // namespace race_test

namespace race_test {
namespace {

class SpeedDialTest : public RaceTest {};

TEST_F(SpeedDialTest, DialFollowsThePlayersBusInKilometresPerHour) {
  GameManager& race = StartRace({.opponents = 1});
  EXPECT_EQ(Text("busSpeedText"), "0");
  Go();
  // The rival waits on the grid: buses are solid, and one cutting across would slow ours.
  race.OpponentCars[0]->GetComponent<vehicle::VehicleController>()->Freeze();
  std::ostringstream out;
  ASSERT_EQ(game().MakePlayScript(out)->RunLine("drive on").status, app::Outcome::Status::Ok);
  Seconds(4);
  const float kmh = race.playerBus()->speedKmh();
  // Guards the checks below: with a bus that hardly moved, a dial stuck at 0 would be within the
  // tolerance.
  EXPECT_GT(kmh, 30.0f);
  const int shown = std::stoi(Text("busSpeedText"));
  EXPECT_NEAR(shown, kmh, 3.0f);  // the dial is one frame behind the bus
  // The setting holds a third of the speed, so 90 km/h is stored as 30. A tolerance of 1 here
  // equals the 3 km/h allowed on the dial.
  EXPECT_NEAR(engine::Settings::GetFloat(progress::kBusSpeed), kmh / 3.0f, 1.0f);
}

}  // namespace
}  // namespace race_test
