// The player's bus in the race drives with the figures the showroom shows for it.
#include <unistd.h>

#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "content/race_menu_data.h"
#include "garage/bus_spcifications.h"
#include "race_fixture.h"

namespace race_test {
namespace {

namespace fs = std::filesystem;

class RaceBusTest : public RaceTest {
 protected:
  explicit RaceBusTest(fs::path contentDir = {}) : RaceTest(5, std::move(contentDir)) {}

  // Seconds from the start to the player's first lap, the bus driving itself on `track`.
  double PlayerLap(int vehicle, int track) {
    StartRace({.trackNo = track, .opponents = 1, .vehicle = vehicle});
    Go();
    EXPECT_TRUE(game().MakePlayScript(std::cout)->RunLine("drive on").status ==
                app::Outcome::Status::Ok);
    const double start = engine::Time::time();
    EXPECT_TRUE(RunUntil([&] { return Counter().lap >= 1; }, 200)) << "vehicle " << vehicle;
    return engine::Time::time() - start;
  }
};

TEST_F(RaceBusTest, EachShowroomBusDrivesWithItsFiguresAndABetterOneLapsFaster) {
  const std::vector<content::ShowroomVehicle> vehicles = content::LoadVehicles();
  ASSERT_GE(vehicles.size(), 2u);
  for (int track : {1, 4}) {
    double previous = 1e9;
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
      const content::ShowroomVehicle& v = vehicles[i];
      const double lap = PlayerLap(static_cast<int>(i) + 1, track);
      vehicle::VehicleController& bus = *gm().playerBus();
      ASSERT_EQ(bus.gameObject().name, v.name);
      const auto* figures = bus.gameObject().GetComponent<busSpcifications>();
      ASSERT_NE(figures, nullptr) << v.name;
      EXPECT_EQ(figures->speed, v.speed) << v.name;
      EXPECT_EQ(figures->acceleration, v.acceleration) << v.name;
      EXPECT_EQ(figures->handling, v.handling) << v.name;
      EXPECT_EQ(bus.maxSpeed, static_cast<float>(v.speed)) << v.name;
      // Each bus of the list is better than the one before: it must lap sooner.
      EXPECT_LT(lap, previous) << v.name << " on track " << track;
      previous = lap;
    }
  }
}

// Acceleration and handling count on their own: two buses of one top speed, the second with
// more pull and grip.
fs::path ContentWithTwinBuses() {
  const fs::path dir = fs::temp_directory_path() / ("race_bus_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(BUSRACE_CONTENT_DIR, dir, fs::copy_options::recursive);
  nlohmann::json data;
  std::ifstream(dir / "vehicles.json") >> data;
  auto& list = data["vehicles"];
  list[1]["speed"] = list[0]["speed"];
  list[0]["acceleration"] = 10;
  list[0]["handling"] = 10;
  list[1]["acceleration"] = 100;
  list[1]["handling"] = 100;
  std::ofstream(dir / "vehicles.json") << data.dump(2);
  return dir;
}

class TwinBusTest : public RaceBusTest {
 protected:
  TwinBusTest() : RaceBusTest(ContentWithTwinBuses()) {}
  ~TwinBusTest() override {
    fs::remove_all(fs::temp_directory_path() / ("race_bus_" + std::to_string(::getpid())));
  }
};

TEST_F(TwinBusTest, MorePullAndGripLapFasterAtTheSameTopSpeed) {
  for (int track : {2, 5}) {
    const double plain = PlayerLap(1, track);
    const float topSpeed = gm().playerBus()->maxSpeed;
    const vehicle::Handling handling = gm().playerBus()->handling;
    const double better = PlayerLap(2, track);
    EXPECT_EQ(gm().playerBus()->maxSpeed, topSpeed);
    EXPECT_GT(gm().playerBus()->handling.acceleration, handling.acceleration);
    EXPECT_GT(gm().playerBus()->handling.lateralGrip, handling.lateralGrip);
    EXPECT_LT(better, plain) << "track " << track;
  }
}

}  // namespace
}  // namespace race_test
