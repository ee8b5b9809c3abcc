/*
 * Drives buses by key state, autopilot or AI in small scenes, lets engine time run, then checks
 * where they are and how fast they go. The player tests share a fixture holding a route and one
 * bus: a test sets keys or controller fields, runs the scene, and only then reads the results,
 * because the controller acts while the engine steps. Two further tests build their own scenes,
 * one to compare two runs float by float, the other to hold the camera against the bus's pose in
 * the same frame.
 */
#include <algorithm>
#include <array>

#include <gtest/gtest.h>

#include "engine/render.h"

#include "engine/input.h"
#include "engine/time.h"
#include "vehicle/chase_camera.h"
#include "vehicle/driving.h"
#include "vehicle_scene.h"

namespace vehicle_test {
namespace {

using engine::Input;
using engine::Key;

// The player's bus alone, at the origin facing +z.
struct PlayerBus {
  SceneTest scene;
  Bus bus;
  vehicle::WaypointRoute* route = nullptr;

  explicit PlayerBus(const Points& points = kSquare, glm::vec2 at = {0, 60}, float heading = 0) {
    // The lambda keeps this pointer and is stored in the engine's build list, so a PlayerBus must
    // stay at one address. Load also steps the engine once, which is why route and bus can be used
    // as soon as the constructor returns.
    scene.Load([this, points, at, heading](engine::Engine& e) {
      route = &MakeRoute(e, points);
      bus = MakeBus(e, at, heading, false);
      // In km/h: the top speed test compares it with speedKmh(), not with speed().
      bus.controller->maxSpeed = 100.0f;
    });
  }
  // The release comes after the run, so the controller sees it only in the next one. Other keys
  // keep their state, which lets a test hold Up itself while this holds Right.
  void Hold(Key key, double seconds) {
    Input::SetKey(key, true);
    scene.Run(seconds);
    Input::SetKey(key, false);
  }
};

TEST(VehicleControllerTest, ThrottleBrakeReverseAndSteering) {
  PlayerBus p;
  vehicle::VehicleController& c = *p.bus.controller;

  p.Hold(Key::Up, 2.0);
  EXPECT_GT(c.speed(), 10.0f);
  EXPECT_GT(p.bus.position().z, 70.0f);
  EXPECT_NEAR(p.bus.position().x, 0.0f, 1e-3f);

  float beforeTurn = p.bus.position().x;
  Input::SetKey(Key::Up, true);
  p.Hold(Key::Right, 1.0);
  EXPECT_GT(p.bus.position().x, beforeTurn + 1.0f) << "right is +x from a +z heading";
  float heading = vehicle::HeadingOf(p.bus.transform());
  EXPECT_GT(heading, 10.0f);
  Input::SetKey(Key::Up, false);

  // Down brakes while the bus rolls forward and reverses once it has stopped, so one key is
  // checked at two moments: after 0.5 s the speed is still positive, 3 s later it is negative.
  p.Hold(Key::Down, 0.5);
  EXPECT_GT(c.speed(), 0.0f) << "braking first";
  p.Hold(Key::Down, 3.0);
  EXPECT_LT(c.speed(), 0.0f) << "then reversing";
  EXPECT_GE(c.speed(), -c.handling.reverseSpeed);

  // Coasting has to end at exactly zero, so the slowdown may not overshoot and swing about it.
  p.scene.Run(6.0);
  EXPECT_EQ(c.speed(), 0.0f) << "coasts to a stop";
}

TEST(VehicleControllerTest, TopSpeedAndNitro) {
  PlayerBus p;
  vehicle::VehicleController& c = *p.bus.controller;
  auto& flame = c.gameObject().AddComponent<engine::Renderer>();
  // Switched off first, so that finding it on later shows the controller did it.
  flame.SetEnabled(false);
  c.exhaustFlame = &flame;
  Input::SetKey(Key::Up, true);
  p.scene.Run(12.0);
  EXPECT_NEAR(c.speedKmh(), 100.0f, 0.01f);

  Input::SetKey(Key::LeftShift, true);
  p.scene.Run(0.1);
  EXPECT_TRUE(c.nitroPressed);
  EXPECT_TRUE(flame.enabled()) << "the exhaust flames while the nitro boosts";
  p.scene.Run(8.0);
  EXPECT_NEAR(c.speedKmh(), 100.0f * c.nitroSpeedFactor, 0.1f);

  // The game clears the flag (a pause, say): the held key does not set it again.
  c.nitroPressed = false;
  p.scene.Run(0.5);
  EXPECT_FALSE(c.nitroPressed);
  EXPECT_FALSE(flame.enabled());
  EXPECT_LT(c.speedKmh(), 100.0f * c.nitroSpeedFactor);

  // Nitro needs a fresh press. The scene runs between release and press so that the controller
  // sees the key up; without that run the key would seem held throughout.
  Input::SetKey(Key::LeftShift, false);
  p.scene.Run(0.1);
  Input::SetKey(Key::LeftShift, true);
  p.scene.Run(0.1);
  EXPECT_TRUE(c.nitroPressed);
  Input::SetKey(Key::LeftShift, false);
  p.scene.Run(0.1);
  EXPECT_FALSE(c.nitroPressed);
  p.scene.Run(30.0);
  EXPECT_NEAR(c.speedKmh(), 100.0f, 0.01f) << "eases back to its own top speed";
}

TEST(VehicleControllerTest, DisabledOrFrozenBusStaysPut) {
  PlayerBus p;
  vehicle::VehicleController& c = *p.bus.controller;
  c.SetEnabled(false);
  engine::vec3 start = p.bus.position();
  p.Hold(Key::Up, 2.0);
  EXPECT_EQ(p.bus.position(), start);

  c.SetEnabled(true);
  // Up stays down until the end of the test, so the bus standing still below is due to Freeze and
  // not to a lack of throttle.
  Input::SetKey(Key::Up, true);
  p.scene.Run(2.0);
  EXPECT_NE(p.bus.position(), start);

  c.Freeze();
  EXPECT_TRUE(p.bus.body->isKinematic);
  engine::vec3 frozenAt = p.bus.position();
  p.scene.Run(2.0);
  EXPECT_EQ(p.bus.position(), frozenAt);

  c.Unfreeze();
  p.scene.Run(1.0);
  EXPECT_GT(glm::distance(p.bus.position(), frozenAt), 1.0f) << "drives again, from a standstill";
  Input::SetKey(Key::Up, false);
}

TEST(VehicleControllerTest, CopiesWaypointsPassedFromItsSource) {
  PlayerBus p;
  int counted = 7;
  p.bus.controller->waypointsSource = &counted;
  p.scene.Run(0.1);
  EXPECT_EQ(p.bus.controller->waypointsPassed, 7);
  // The controller was given the address, not the number, so this change must reach it without
  // setting the source again.
  counted = 8;
  p.scene.Run(0.02);
  EXPECT_EQ(p.bus.controller->waypointsPassed, 8);
}

TEST(VehicleControllerTest, AutoDriveFollowsTheRouteFromWhereItJoins) {
  // Joins halfway along the leg from point 1 to point 2 of the square, facing along it.
  PlayerBus p(kSquare, {400, 200}, 180);
  vehicle::VehicleController& c = *p.bus.controller;
  c.route = p.route;
  c.autoDrive = true;
  Input::SetKey(Key::Down, true);  // ignored while it drives itself

  std::vector<int> targets;
  float worst = 0.0f;
  // Ten targets are two and a half laps of the square. The limit on game time ends the loop if the
  // bus gets stuck, and the size check below then fails instead of the test hanging.
  while (targets.size() < 10 && engine::Time::time() < 200.0) {
    p.scene.engine().Step(1.0 / 60.0);
    if (targets.empty() || targets.back() != c.autoDriveTarget()) {
      targets.push_back(c.autoDriveTarget());
    }
    worst = std::max(worst, p.route->DistanceTo(p.bus.position()));
  }
  Input::SetKey(Key::Down, false);
  ASSERT_EQ(targets.size(), 10u);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    // The bus joins on the leg into point 2, so the targets run 2, 3, 0, 1, 2 and so on; for i =
    // 2, (2 + 2) % 4 gives 0, the wrap from the last point to the first.
    EXPECT_EQ(targets[i], static_cast<int>((2 + i) % 4)) << i;
  }
  EXPECT_LT(worst, 15.0f);
  EXPECT_GT(c.speedKmh(), 0.0f);

  c.autoDrive = false;
  p.scene.Run(30.0);
  EXPECT_EQ(c.speed(), 0.0f) << "back under the player's (idle) control";
}

// Positions of an AI bus and an auto-driven bus on one route, after a while.
std::array<engine::vec3, 4> DriveFor(double seconds) {
  SceneTest scene;
  Bus ai;
  Bus player;
  scene.Load([&](engine::Engine& e) {
    vehicle::WaypointRoute& route = MakeRoute(e, kSawtooth);
    ai = MakeBus(e, {0, 60}, 0, true);
    ai.ai->route = &route;
    ai.controller->maxSpeed = 260.0f;
    player = MakeBus(e, {10, 20}, 0, false);
    player.controller->route = &route;
    player.controller->autoDrive = true;
  });
  scene.Run(seconds);
  return {ai.position(), ai.transform().forward(), player.position(), player.transform().forward()};
}

TEST(VehicleControllerTest, SameRunSameMotion) {
  auto first = DriveFor(40.0);
  auto second = DriveFor(40.0);
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].x, second[i].x);
    EXPECT_EQ(first[i].y, second[i].y);
    EXPECT_EQ(first[i].z, second[i].z);
  }
  // Two runs in which nothing moved would also be equal; this rules that out.
  EXPECT_GT(glm::length(first[0] - engine::vec3{0, 0, 60}), 50.0f) << "the buses did move";
}

TEST(ChaseCameraTest, SitsBehindAndAboveAndLooksAtTheBus) {
  SceneTest scene;
  Bus bus;
  vehicle::ChaseCamera* camera = nullptr;
  scene.Load([&](engine::Engine& e) {
    vehicle::WaypointRoute& route = MakeRoute(e, kSquare);
    bus = MakeBus(e, {0, 60}, 0, true);
    bus.ai->route = &route;
    camera = &e.CreateObject("m_cam").AddComponent<vehicle::ChaseCamera>();
    camera->target = bus.controller;
  });
  for (double seconds : {3.0, 9.0}) {  // on a straight, then through the first bend
    scene.Run(seconds);
    for (bool nitro : {false, true}) {
      // The flag is set directly and one frame is run, so the camera must take up the new distance
      // at once. The expected place uses the bus's pose after that frame, so a camera placed
      // before the bus moved would be off by a frame's travel.
      bus.controller->nitroPressed = nitro;
      scene.engine().Step(1.0 / 60.0);
      float back = camera->distance * (nitro ? camera->nitroPullBack : 1.0f);
      engine::vec3 forward = bus.transform().forward();
      engine::vec3 expected = bus.position() - forward * back + engine::vec3{0, camera->height, 0};
      engine::vec3 at = camera->transform().position();
      EXPECT_NEAR(at.x, expected.x, 1e-3f);
      EXPECT_NEAR(at.y, expected.y, 1e-3f);
      EXPECT_NEAR(at.z, expected.z, 1e-3f);
      engine::vec3 look =
          glm::normalize(bus.position() + engine::vec3{0, camera->lookHeight, 0} - at);
      // A cosine of 0.9999 allows about 0.8 degrees between the two directions.
      EXPECT_GT(glm::dot(camera->transform().forward(), look), 0.9999f);
    }
  }
}

}  // namespace
}  // namespace vehicle_test
