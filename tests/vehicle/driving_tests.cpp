#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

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
    const auto bend = vehicle::WaypointRoute::BendAt(in, out, 12, 9, 25);
    const float angle = std::acos(std::clamp(glm::dot(in, out), -1.0f, 1.0f));
    EXPECT_EQ(bend.angle, angle) << corner;
    EXPECT_EQ(bend.tanHalf, std::tan(std::min(angle * 0.5f, 1.5f))) << corner;
    // Buses of different grip take turns at the same bend; each gets its own speed.
    struct Grip {
      float grip, minRadius;
    };
    for (Grip g : {Grip{12, 9}, Grip{8, 9}, Grip{12, 9}, Grip{20, 15}, Grip{8, 9}, Grip{12, 30}}) {
      const float radius = std::max(g.minRadius, 25.0f / bend.tanHalf);
      const auto taken = vehicle::WaypointRoute::BendAt(in, out, g.grip, g.minRadius, 25.0f);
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

namespace vehicle_test {
namespace {

// Every command a driver could be given on `route`: for each target, the bus at a few places
// on the leg into it, heading along it and a little off, at every speed.
std::vector<vehicle::DriveCommand> DriveEverywhere(const vehicle::WaypointRoute& route,
                                                   engine::Transform& bus) {
  const vehicle::Handling handling;
  std::vector<vehicle::DriveCommand> commands;
  for (int target = 0; target < route.size(); ++target) {
    const engine::vec3 a = route.point(target - 1);
    const engine::vec3 b = route.point(target);
    const float heading = glm::degrees(std::atan2(b.x - a.x, b.z - a.z));
    for (float along : {0.1f, 0.6f, 1.2f}) {
      bus.SetPosition(a + (b - a) * along + engine::vec3{1.5f, 0.0f, -1.0f});
      for (float off : {0.0f, 25.0f}) {
        bus.SetEulerAngles({0.0f, heading + off, 0.0f});
        // Speeds a step apart, so that each bend's planned speed falls where it sets the pedals.
        for (float speed = 0.0f; speed < 60.0f; speed += 0.75f) {
          commands.push_back(
              vehicle::SteerAlongRoute(route, target, bus, speed, 60.0f, handling, 2.0f));
        }
      }
    }
  }
  return commands;
}

void ExpectSameCommands(const std::vector<vehicle::DriveCommand>& got,
                        const std::vector<vehicle::DriveCommand>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].throttle, want[i].throttle) << what << " #" << i;
    EXPECT_EQ(got[i].brake, want[i].brake) << what << " #" << i;
    EXPECT_EQ(got[i].steer, want[i].steer) << what << " #" << i;
  }
}

// A ring of short legs: the lookahead of a fast bus runs over several of them.
Points Ring(int count, float radius) {
  Points points;
  for (int i = 0; i < count; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
    points.push_back({radius * std::sin(a), radius * std::cos(a)});
  }
  return points;
}

// A route that has been driven, then changed by the scene, steers exactly as a route built
// where its points now are: nothing kept from before the change is used after it.
TEST(WaypointRouteTest, ChangedRoutesSteerLikeRoutesBuiltThatWay) {
  struct Change {
    const char* what;
    Points before;
    // Applied to the driven route; `after` is where its points then stand.
    std::function<void(engine::Engine&, vehicle::WaypointRoute&)> apply;
    Points after;
  };
  const Points ring = Ring(24, 20.0f);
  Points ringMoved = ring;
  // Near the centre: a sharp bend four legs on from some targets, and a point past the
  // bends of others that only a fast bus's lookahead reaches.
  ringMoved[7] = {2.0f, 3.0f};
  // A long straight of 5 m legs; a point pushed aside makes sharp bends that buses some
  // legs before it, and the one just after it, have to slow for.
  Points straight;
  for (int i = 0; i < 40; ++i) straight.push_back({0.0f, 5.0f * static_cast<float>(i)});
  straight.push_back({60, 195});
  straight.push_back({60, 0});
  Points kinked = straight;
  kinked[20].x += 6.0f;
  Points sawMoved = kSawtooth;
  sawMoved[3] = {260, 60};
  Points sawOnto = kSawtooth;
  sawOnto[3] = sawOnto[2];  // a leg of no length
  Points sawSwapped = kSawtooth;
  std::swap(sawSwapped[1], sawSwapped[3]);
  Points sawAdded = kSawtooth;
  sawAdded.push_back({-80, 200});
  Points sawTaken = kSawtooth;
  sawTaken.erase(sawTaken.begin() + 2);
  Points sawLastTaken = kSawtooth;
  sawLastTaken.pop_back();
  auto move = [](int index, glm::vec2 to) {
    return [index, to](engine::Engine&, vehicle::WaypointRoute& r) {
      r.waypoint(index).SetPosition({to.x, 0.0f, to.y});
    };
  };
  const Change changes[] = {
      {"a point ahead moves", kSawtooth, move(3, sawMoved[3]), sawMoved},
      {"a point far along a ring of short legs moves", ring, move(7, ringMoved[7]), ringMoved},
      {"a point of a straight is pushed aside", straight, move(20, kinked[20]), kinked},
      {"a point moves onto the one before it", kSawtooth, move(3, sawOnto[3]), sawOnto},
      {"two points swap places", kSawtooth,
       [](engine::Engine&, vehicle::WaypointRoute& r) {
         const engine::vec3 one = r.point(1);
         r.waypoint(1).SetPosition(r.point(3));
         r.waypoint(3).SetPosition(one);
       },
       sawSwapped},
      {"a point moves away and back", kSawtooth,
       [](engine::Engine& e, vehicle::WaypointRoute& r) {
         const engine::vec3 was = r.point(2);
         r.waypoint(2).SetPosition({10, 0, 10});
         engine::GameObject& probe = e.CreateObject("probe");
         DriveEverywhere(r, probe.transform());
         r.waypoint(2).SetPosition(was);
       },
       kSawtooth},
      {"a point is added", kSawtooth,
       [](engine::Engine& e, vehicle::WaypointRoute& r) {
         engine::GameObject& p = e.CreateObject("wp-new");
         p.transform().SetPosition({-80, 0, 200});
         p.transform().SetParent(&r.transform());
       },
       sawAdded},
      {"a point is taken away", kSawtooth,
       [](engine::Engine&, vehicle::WaypointRoute& r) { r.waypoint(2).SetParent(nullptr); },
       sawTaken},
      {"the last point is taken away", kSawtooth,
       [](engine::Engine&, vehicle::WaypointRoute& r) { r.waypoint(4).SetParent(nullptr); },
       sawLastTaken},
  };
  for (const Change& change : changes) {
    SceneTest scene;
    vehicle::WaypointRoute* driven = nullptr;
    vehicle::WaypointRoute* built = nullptr;
    engine::GameObject* bus = nullptr;
    scene.Load([&](engine::Engine& e) {
      driven = &MakeRoute(e, change.before);
      built = &MakeRoute(e, change.after);
      bus = &e.CreateObject("bus");
    });
    DriveEverywhere(*driven, bus->transform());
    change.apply(scene.engine(), *driven);
    ASSERT_EQ(driven->size(), static_cast<int>(change.after.size())) << change.what;
    ExpectSameCommands(DriveEverywhere(*driven, bus->transform()),
                       DriveEverywhere(*built, bus->transform()), change.what);
  }
}

// A bus's new heading is stored as the rotation the engine's own Euler angles give, to the
// bit, signs of zero included: the race replays the same whichever of the two built it.
TEST(HeadingRotationTest, IsTheEulerTurnAboutUpToTheBit) {
  std::vector<float> headings = {0.0f,   -0.0f,   1e-30f,  -1e-7f, 90.0f,   -90.0f,  179.99f,
                                 180.0f, -180.0f, 180.01f, 359.5f, 720.25f, -1000.0f};
  for (int step = 0; step < 4000; ++step) headings.push_back(-200.0f + 0.1013f * step);
  for (float heading : headings) {
    const engine::quat want = engine::Euler(0.0f, heading, 0.0f);
    const engine::quat got = vehicle::HeadingRotation(heading);
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
        << heading << ": " << got.w << " " << got.x << " " << got.y << " " << got.z;
  }
}

// The pass test's length is the bus-space length of the offset, to the bit, for buses turned
// every way about the up axis and for one tipped over.
TEST(PassTestTest, DistanceIsTheOffsetInTheBusesOwnCoordinates) {
  SceneTest scene;
  engine::GameObject* bus = nullptr;
  scene.Load([&](engine::Engine& e) { bus = &e.CreateObject("bus"); });
  const engine::vec3 turns[] = {{0, 0, 0},   {0, 37, 0},      {0, -120.5f, 0}, {0, 179.99f, 0},
                                {0, 180, 0}, {0, 270.25f, 0}, {0, 1e-3f, 0},   {0, 359.9f, 0},
                                {12, 40, 0}, {0, 40, -8}};
  const engine::vec3 places[] = {{0, 0, 0}, {10.5f, 2, -7.25f}, {-1234.5f, -3, 987.125f}};
  const engine::vec3 points[] = {
      {0, 0, 0}, {3.3f, 50, 40.1f}, {-250.7f, 0, 13}, {1e-3f, 0, -1e-3f}, {5000, 0, -4000}};
  for (engine::vec3 turn : turns) {
    for (engine::vec3 place : places) {
      bus->transform().SetPosition(place);
      bus->transform().SetEulerAngles(turn);
      for (engine::vec3 p : points) {
        const engine::vec3 q = place + p;
        const float want = glm::length(bus->transform().InverseTransformPoint({q.x, place.y, q.z}));
        EXPECT_EQ(vehicle::PassDistance(bus->transform(), q), want)
            << "turn " << turn.x << "," << turn.y << "," << turn.z << " offset " << p.x << ","
            << p.z;
      }
    }
  }
  // Driven buses are turned by their own steps, not by whole degrees.
  for (int step = 0; step < 2000; ++step) {
    const float heading = -180.0f + 0.1837f * static_cast<float>(step);
    bus->transform().SetPosition({0.37f * static_cast<float>(step), 0.5f, -1.3f});
    bus->transform().SetRotation(engine::Euler(0.0f, heading, 0.0f));
    const engine::vec3 q{17.25f - 0.01f * static_cast<float>(step), 9.0f, 33.5f};
    const engine::vec3 at = bus->transform().position();
    EXPECT_EQ(vehicle::PassDistance(bus->transform(), q),
              glm::length(bus->transform().InverseTransformPoint({q.x, at.y, q.z})))
        << heading;
  }
}

// The pass test answers as its length does, for points all about the radius: leaving the far
// ones out must never turn away a point the length lets pass.
TEST(PassTestTest, AgreesWithTheLengthAboutTheRadius) {
  SceneTest scene;
  engine::GameObject* bus = nullptr;
  scene.Load([&](engine::Engine& e) { bus = &e.CreateObject("bus"); });
  const float radii[] = {40.0f, 2.5f, 1e-4f, 0.0f, -3.0f};
  const float shares[] = {0.5f, 0.9999f, 1.0f, 1.0001f, 1.01f, 1.04f, 1.0488f, 1.05f, 1.2f, 3.0f};
  int passed = 0;
  for (int turn = 0; turn < 48; ++turn) {
    const float heading = -180.0f + 7.77f * static_cast<float>(turn);
    bus->transform().SetPosition({-12.5f + static_cast<float>(turn), 1.0f, 7.25f});
    bus->transform().SetRotation(engine::Euler(0.0f, heading, 0.0f));
    const engine::vec3 at = bus->transform().position();
    for (float radius : radii) {
      for (float share : shares) {
        for (int way = 0; way < 16; ++way) {
          const float angle = 0.3927f * static_cast<float>(way) + 0.01f * static_cast<float>(turn);
          const float reach = std::abs(radius) * share;
          const engine::vec3 q{at.x + reach * std::sin(angle), 5.0f,
                               at.z + reach * std::cos(angle)};
          const bool want = vehicle::PassDistance(bus->transform(), q) < radius;
          passed += want ? 1 : 0;
          EXPECT_EQ(vehicle::PassTest(bus->transform(), q, radius), want)
              << heading << " radius " << radius << " share " << share << " way " << way;
        }
      }
    }
  }
  EXPECT_GT(passed, 0);
}

}  // namespace
}  // namespace vehicle_test
