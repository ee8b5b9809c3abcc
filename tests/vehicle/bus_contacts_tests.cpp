// Buses are solid to each other, and the ground off the road holds a bus back.
#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include "engine/input.h"
#include "vehicle_scene.h"

namespace vehicle_test {
namespace {

using engine::Input;
using engine::Key;

struct Pose {
  glm::vec2 at;
  float heading;
};

// Two buses under full throttle from their poses, for a few seconds.
struct TwoBuses {
  SceneTest scene;
  Bus a, b;
  float closest = std::numeric_limits<float>::infinity();  // of the centres, over the run

  TwoBuses(Pose pa, Pose pb, bool solid = true, bool bFrozen = false) {
    scene.Load([&](engine::Engine& e) {
      a = MakeBus(e, pa.at, pa.heading, false);
      b = MakeBus(e, pb.at, pb.heading, false);
      a.controller->solid = b.controller->solid = solid;
      if (bFrozen) b.controller->Freeze();
    });
  }
  ~TwoBuses() { Input::SetKey(Key::Up, false); }

  void Drive(double seconds) {
    Input::SetKey(Key::Up, true);
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      scene.engine().Step(1.0 / 60.0);
      closest = std::min(closest, glm::distance(glm::vec2(a.position().x, a.position().z),
                                                glm::vec2(b.position().x, b.position().z)));
    }
    Input::SetKey(Key::Up, false);
  }
};

TEST(BusContactsTest, BusesDrivenIntoEachOtherEndUpApart) {
  struct Case {
    const char* name;
    Pose a, b;
    bool bFrozen;
    float minCentres;  // closest the centres of two buses 12 m long and 3 m wide may come
  };
  const Case cases[] = {
      {"head on", {{0, 0}, 0}, {{0, 80}, 180}, false, 12.0f},
      {"into a standing bus", {{0, 0}, 0}, {{0, 60}, 0}, true, 12.0f},
      {"into its side", {{0, 0}, 0}, {{-49, 50}, 90}, false, 7.5f},
      {"side by side, closing", {{0, 0}, 10}, {{7, 0}, -10}, false, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without contacts the buses would meet, so each case does test the contact.
    TwoBuses ghosts(c.a, c.b, false, c.bFrozen);
    ghosts.Drive(5);
    EXPECT_LT(ghosts.closest, c.minCentres * 0.5f);

    TwoBuses buses(c.a, c.b, true, c.bFrozen);
    buses.Drive(5);
    EXPECT_GT(buses.closest, c.minCentres - 0.6f);
    if (c.bFrozen) {
      EXPECT_EQ(buses.b.position(), (engine::vec3{c.b.at.x, 0.0f, c.b.at.y}));  // it stood
    }
  }
}

TEST(BusContactsTest, AHeadOnContactTakesTheSpeedAndRunsTheSameEveryTime) {
  TwoBuses first({{0, 0}, 0}, {{0, 80}, 180});
  first.Drive(6);
  // Pressed together nose to nose, neither gets anywhere.
  EXPECT_LT(std::abs(first.a.controller->speed()), 1.0f);
  EXPECT_LT(first.a.position().z, first.b.position().z);
  TwoBuses again({{0, 0}, 0}, {{0, 80}, 180});
  again.Drive(6);
  EXPECT_EQ(first.a.position(), again.a.position());
  EXPECT_EQ(first.b.position(), again.b.position());
}

TEST(BusContactsTest, ABusOffTheRoadIsSlowerThanOneOnIt) {
  SceneTest scene;
  Bus onRoad, offRoad;
  vehicle::WaypointRoute* route = nullptr;
  scene.Load([&](engine::Engine& e) {
    route = &MakeRoute(e, kSquare);  // the leg along x = 0 runs from z = 0 to z = 400
    route->roadWidth = 28.0f;
    onRoad = MakeBus(e, {0, 20}, 0, false);
    offRoad = MakeBus(e, {-60, 20}, 0, false);
    for (Bus* bus : {&onRoad, &offRoad}) bus->controller->road = route;
  });
  EXPECT_FALSE(onRoad.controller->offRoad());
  EXPECT_TRUE(offRoad.controller->offRoad());
  Input::SetKey(Key::Up, true);
  scene.Run(8);
  Input::SetKey(Key::Up, false);
  const float top = onRoad.controller->topSpeed();
  EXPECT_GT(onRoad.controller->speed(), 0.9f * top);
  EXPECT_NEAR(offRoad.controller->speed(), top * offRoad.controller->offRoadSpeedFactor, 0.5f);
  EXPECT_GT(onRoad.position().z - 20.0f, 1.5f * (offRoad.position().z - 20.0f));

  // A fast bus that leaves the road is dragged down to the ground's speed within seconds.
  offRoad.transform().SetPosition({-60, 0, onRoad.position().z});
  offRoad.controller->Unfreeze();
  onRoad.transform().SetPosition({-60, 0, onRoad.position().z + 100});  // now off the road too
  Input::SetKey(Key::Up, true);
  scene.Run(3);
  Input::SetKey(Key::Up, false);
  EXPECT_NEAR(onRoad.controller->speed(), top * onRoad.controller->offRoadSpeedFactor, 0.5f);
}

}  // namespace
}  // namespace vehicle_test
