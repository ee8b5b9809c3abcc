// Buses are solid to each other, and the ground off the road holds a bus back.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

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

// A switched-off bus turned by hand lies across the way it lay before: the buses round it
// meet it as it lies now.
TEST(BusContactsTest, AStandingBusTurnedByHandIsMetAsItNowLies) {
  SceneTest scene;
  Bus idle, standing;
  scene.Load([&](engine::Engine& e) {
    idle = MakeBus(e, {0, 0}, 0, false);  // steps, with no throttle
    standing = MakeBus(e, {7, 0}, 0, false);
    standing.controller->SetEnabled(false);
  });
  // Side by side and a gap apart: close enough to be looked at closely, not touching.
  for (int i = 0; i < 3; ++i) scene.engine().Step(1.0 / 60.0);
  ASSERT_EQ(standing.position(), (engine::vec3{7.0f, 0.0f, 0.0f}));
  ASSERT_EQ(idle.position(), (engine::vec3{0.0f, 0.0f, 0.0f}));
  // Across the way, its near end reaches within a width of the other bus.
  standing.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
  scene.engine().Step(1.0 / 60.0);
  EXPECT_GT(standing.position().x, 7.0f);
  EXPECT_LT(idle.position().x, 0.0f);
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

// Off the road is farther than half the road's width from every leg: the same answer as the
// route's own distance, right at the edges too, whichever leg the bus was on before.
TEST(BusContactsTest, OffTheRoadIsFartherThanHalfTheRoadFromEveryLeg) {
  for (float width : {28.0f, 2.2f, 7.3f}) {
    SCOPED_TRACE(width);
    SceneTest scene;
    Bus bus;
    vehicle::WaypointRoute* route = nullptr;
    scene.Load([&](engine::Engine& e) {
      route = &MakeRoute(e, kSawtooth);
      route->roadWidth = width;
      bus = MakeBus(e, {0, 0}, 0, false);
      bus.controller->road = route;
    });
    const float half = width * 0.5f;
    int off = 0, on = 0;
    for (int leg = 0; leg < route->size(); ++leg) {
      const glm::vec2 a{route->point(leg - 1).x, route->point(leg - 1).z};
      const glm::vec2 b{route->point(leg).x, route->point(leg).z};
      const glm::vec2 side = glm::normalize(glm::vec2{b.y - a.y, a.x - b.x});
      for (float along : {0.13f, 0.5f, 0.91f}) {
        const glm::vec2 foot = a + (b - a) * along;
        for (float sign : {1.0f, -1.0f}) {
          // The float distances round the edge, a few steps either way.
          float d = half;
          for (int k = 0; k < 4; ++k) d = std::nextafter(d, 0.0f);
          for (int k = 0; k < 9; ++k, d = std::nextafter(d, 100.0f)) {
            const glm::vec2 at = foot + side * (sign * d);
            const engine::vec3 p{at.x, 0.0f, at.y};
            bus.transform().SetPosition(p);
            const bool expected = route->DistanceTo(p) > half;
            ASSERT_EQ(bus.controller->offRoad(), expected)
                << "leg " << leg << " at " << at.x << ", " << at.y;
            ++(expected ? off : on);
          }
        }
      }
    }
    // Round each corner, where the distance is to the corner point itself, at many angles:
    // squares of distances on either side of the square of half the width.
    for (int corner = 0; corner < route->size(); ++corner) {
      const engine::vec3 c = route->point(corner);
      for (int k = 0; k < 720; ++k) {
        const float angle = static_cast<float>(k) * (6.2831853f / 720.0f);
        const engine::vec3 p{c.x + half * std::cos(angle), 0.0f, c.z + half * std::sin(angle)};
        bus.transform().SetPosition(p);
        const bool expected = route->DistanceTo(p) > half;
        ASSERT_EQ(bus.controller->offRoad(), expected) << "corner " << corner << ", " << k;
        ++(expected ? off : on);
      }
    }
    // Both sides of the edge were met.
    EXPECT_GT(off, 20);
    EXPECT_GT(on, 20);
  }
}

// Moves buses between the buses' own steps, as any other script may: it runs in the physics
// step between two buses' contact passes.
class Shover : public engine::Script {
 public:
  std::vector<Bus> standing;  // switched off, put back in the crowd's way every step
  std::vector<engine::vec3> put;
  Bus hopping;  // driving, put somewhere else now and then
  int steps = 0;
  int pushedAside = 0;  // steps after which a standing bus was not where it was put

  void FixedUpdate() override {
    put.resize(standing.size(), engine::vec3{0.0f});
    for (std::size_t k = 0; k < standing.size(); ++k) {
      if (steps > 0 && standing[k].position() != put[k]) ++pushedAside;
      put[k] = Spot(k);
      standing[k].transform().SetPosition(put[k]);
    }
    if (steps % 40 == 20) {
      const engine::vec3 p = hopping.position();
      hopping.transform().SetPosition({-p.x + 33.0f, 0.0f, p.z - 65.0f});
    }
    ++steps;
  }
  engine::vec3 Spot(std::size_t k) const {
    const float s = static_cast<float>(steps % 120);
    return {-20.0f + 13.0f * static_cast<float>(k) + 0.3f * s, 0.0f, -31.5f + 0.5f * s};
  }
};

// A crowd of buses rammed together across the cells the contacts are filed in: every pose of
// every frame, bit for bit, is what it is when each bus looks at every other one.
TEST(BusContactsTest, ACrowdIsPushedApartAsWhenEveryBusLooksAtEveryOther) {
  struct Run {
    std::vector<std::uint32_t> poses;  // per frame, every bus's position and rotation
    int pushedAside = 0;
  };
  auto run = [](int crowd, bool everyBus, bool solid) {
    vehicle::VehicleController::contactsWithEveryBus = everyBus;
    Run result;
    SceneTest scene;
    std::vector<Bus> buses;
    Shover* shover = nullptr;
    Bus sleeper;  // switched off in the hierarchy for a while
    Bus loner;
    scene.Load([&](engine::Engine& e) {
      std::uint32_t seed = 12345;
      auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
      };
      for (int k = 0; k < crowd; ++k) {
        // Round a corner where four cells meet, over the edges of those round it.
        buses.push_back(MakeBus(e, {next(-40, 40), next(-40, 40)}, next(0, 360), false));
        if (k == crowd / 2) {
          shover = &e.CreateObject("shover").AddComponent<Shover>();
        }
      }
      // A bus lying across the fronts of a row of buses meets them all in its pass.
      for (int k = 0; k < 6; ++k) {
        buses.push_back(MakeBus(e, {70.0f + 3.2f * static_cast<float>(k), 5.0f}, 0, false));
      }
      buses.push_back(MakeBus(e, {78.0f, 10.5f}, 90, false));
      buses.push_back(MakeBus(e, {-70.0f, -5.0f}, 45, false));
      buses.back().controller->Freeze();
      sleeper = MakeBus(e, {-5.0f, 0.0f}, 30, false);
      buses.push_back(sleeper);
      for (int k = 0; k < 3; ++k) {
        Bus standing = MakeBus(e, {0.0f, 0.0f}, 90.0f * static_cast<float>(k), false);
        standing.controller->SetEnabled(false);
        shover->standing.push_back(standing);
        buses.push_back(standing);
      }
      // Drives alone far away until it is switched off and put into the crowd.
      loner = MakeBus(e, {300.0f, 300.0f}, 0, false);
      buses.push_back(loner);
      shover->hopping = buses[3];
      for (Bus& bus : buses) bus.controller->solid = solid;
    });
    Input::SetKey(Key::Up, true);
    for (int frame = 0; frame < 240; ++frame) {
      Input::SetKey(Key::Left, frame % 90 < 80);  // round and round, in the crowd
      if (frame == 60) sleeper.object->SetActive(false);
      if (frame == 100) sleeper.object->SetActive(true);
      // A switched-off bus that comes back into the hierarchy is met again.
      if (frame == 120) shover->standing[1].object->SetActive(false);
      if (frame == 140) {
        loner.controller->SetEnabled(false);
        shover->standing.push_back(loner);
      }
      if (frame == 160) shover->standing[1].object->SetActive(true);
      scene.engine().Step(1.0 / 60.0);
      for (const Bus& bus : buses) {
        const engine::vec3 p = bus.position();
        const engine::quat q = bus.transform().rotation();
        for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) {
          result.poses.push_back(std::bit_cast<std::uint32_t>(f));
        }
      }
    }
    Input::SetKey(Key::Up, false);
    Input::SetKey(Key::Left, false);
    result.pushedAside = shover->pushedAside;
    vehicle::VehicleController::ResetForTests();
    return result;
  };
  // A small field is read bus by bus, a big one by the cells, and a bigger one than a word
  // of marks holds with them.
  for (int crowd : {12, 48, 80}) {
    SCOPED_TRACE(crowd);
    const Run reference = run(crowd, true, true);
    const Run near = run(crowd, false, true);
    ASSERT_EQ(near.poses.size(), reference.poses.size());
    const std::size_t perFrame = reference.poses.size() / 240;
    for (std::size_t i = 0; i < reference.poses.size(); ++i) {
      if (near.poses[i] != reference.poses[i]) {
        ADD_FAILURE() << "frame " << i / perFrame << ", bus " << i % perFrame / 7
                      << " is not where it is when every bus looks at every other";
        break;
      }
    }
    // The crowd did meet: without contacts it runs otherwise, and the switched-off buses put
    // in its way were pushed aside.
    EXPECT_NE(run(crowd, false, false).poses, reference.poses);
    EXPECT_GT(near.pushedAside, 10);
    EXPECT_EQ(near.pushedAside, reference.pushedAside);
  }
}

}  // namespace
}  // namespace vehicle_test
