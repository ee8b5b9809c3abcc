#include <gtest/gtest.h>

#include "vehicle/driving.h"
#include "vehicle_scene.h"

namespace vehicle_test {
namespace {

struct PassCase {
  engine::vec3 point;
  bool passes;
};

TEST(PassTestTest, ComparesGroundDistanceWithTheRadius) {
  SceneTest scene;
  engine::GameObject* bus = nullptr;
  scene.Load([&](engine::Engine& e) {
    bus = &e.CreateObject("bus");
    bus->transform().SetPosition({10.0f, 2.0f, 10.0f});
    bus->transform().SetEulerAngles({0.0f, 37.0f, 0.0f});
  });
  const PassCase cases[] = {
      {{10.0f, 2.0f, 49.9f}, true},    // just inside
      {{10.0f, 2.0f, 50.0f}, false},   // on the radius
      {{10.0f, 500.0f, 30.0f}, true},  // height does not count
      {{-20.0f, 0.0f, -20.0f}, false},
  };
  for (const PassCase& c : cases) {
    EXPECT_EQ(vehicle::PassTest(bus->transform(), c.point, 40.0f), c.passes)
        << c.point.x << "," << c.point.y << "," << c.point.z;
  }
}

TEST(WaypointRouteTest, PointsDistancesAndJoiningLeg) {
  SceneTest scene;
  vehicle::WaypointRoute* route = nullptr;
  scene.Load([&](engine::Engine& e) { route = &MakeRoute(e, kSquare); });
  ASSERT_EQ(route->size(), 4);
  EXPECT_EQ(route->point(1), (engine::vec3{400, 0, 400}));
  EXPECT_EQ(route->point(5), route->point(1));
  EXPECT_EQ(route->point(-1), route->point(3));
  EXPECT_FLOAT_EQ(route->DistanceTo({200, 7, 390}), 10.0f);
  EXPECT_FLOAT_EQ(route->DistanceTo({-30, 0, 200}), 30.0f) << "the closing leg counts";
  EXPECT_EQ(route->NextPointFrom({5, 0, 100}), 0);
  EXPECT_EQ(route->NextPointFrom({380, 0, 300}), 2);
  EXPECT_EQ(route->NextPointFrom({100, 0, -20}), 3);
}

}  // namespace
}  // namespace vehicle_test
