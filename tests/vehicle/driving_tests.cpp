#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

TEST(WaypointRouteTest, BendsAreTheTurnBetweenTheLegsAndFollowMovedPoints) {
  SceneTest scene;
  vehicle::WaypointRoute* route = nullptr;
  vehicle::WaypointRoute* fresh = nullptr;
  engine::GameObject* bus = nullptr;
  Points moved = kSawtooth;
  moved[2] = {200, 420};  // the second hairpin opens up
  scene.Load([&](engine::Engine& e) {
    route = &MakeRoute(e, kSawtooth);
    fresh = &MakeRoute(e, moved);
    bus = &e.CreateObject("bus");
    // Near the end of the first leg, heading along it: the bends ahead set the speed.
    bus->transform().SetPosition({135, 0, 130});
    bus->transform().SetEulerAngles({0, glm::degrees(std::atan2(150.0f, -300.0f)), 0});
  });
  const vehicle::Handling handling;
  auto command = [&](const vehicle::WaypointRoute& r, int target, float speed) {
    return vehicle::SteerAlongRoute(r, target, bus->transform(), speed, 60.0f, handling);
  };
  // Right angles and hairpins alike: the angle between the unit directions in and out.
  for (int corner = 0; corner < 5; ++corner) {
    auto ground = [&](int i) {
      const engine::vec3 p = route->point(i);
      return glm::vec2{p.x, p.z};
    };
    const glm::vec2 in = glm::normalize(ground(corner) - ground(corner - 1));
    const glm::vec2 out = glm::normalize(ground(corner + 1) - ground(corner));
    const auto bend = route->BendAt(corner, in, out, 12, 9, 25);
    const float angle = std::acos(std::clamp(glm::dot(in, out), -1.0f, 1.0f));
    EXPECT_EQ(bend.angle, angle) << corner;
    EXPECT_EQ(bend.tanHalf, std::tan(std::min(angle * 0.5f, 1.5f))) << corner;
    // Buses of different grip take turns at the same bend; each gets its own speed.
    struct Grip {
      float grip, minRadius;
    };
    for (Grip g : {Grip{12, 9}, Grip{8, 9}, Grip{12, 9}, Grip{20, 15}, Grip{8, 9}, Grip{12, 30}}) {
      const float radius = std::max(g.minRadius, 25.0f / bend.tanHalf);
      const auto taken = route->BendAt(corner, in, out, g.grip, g.minRadius, 25.0f);
      EXPECT_EQ(taken.angle, angle);
      EXPECT_EQ(taken.speed, std::sqrt(g.grip * radius))
          << corner << " grip " << g.grip << " radius " << g.minRadius;
    }
  }
  for (float speed = 0.0f; speed < 60.0f; speed += 0.5f) command(*route, 1, speed);
  // Moved after it was driven, the route steers exactly as one built where the points now are.
  route->waypoint(2).SetPosition({moved[2].x, 0, moved[2].y});
  // Speeds a step apart, so that each bend's planned speed falls where it sets the pedals.
  for (float speed = 0.0f; speed < 60.0f; speed += 0.5f) {
    const vehicle::DriveCommand a = command(*route, 1, speed);
    const vehicle::DriveCommand b = command(*fresh, 1, speed);
    EXPECT_EQ(a.throttle, b.throttle) << speed;
    EXPECT_EQ(a.brake, b.brake) << speed;
    EXPECT_EQ(a.steer, b.steer) << speed;
  }
}

}  // namespace
}  // namespace vehicle_test
