/*
 * Builds the small scenes the vehicle tests run in: a route from a list of ground points, a bus
 * with its components, and an engine to step them. MakeRoute and MakeBus need a live engine, so
 * they are called from the function handed to SceneTest::Load, which has run it by the time it
 * returns. The pointers kept in Bus and AiRace own nothing and are good only while that engine and
 * its scene exist.
 */
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/gameobject.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/transform.h"
#include "vehicle/ai_driver.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/waypoint_route.h"

namespace vehicle_test {

using Points = std::vector<glm::vec2>;  // x, z

// A square of 400 m; a bus at (0, 60) facing +z is on the leg into point 0.
inline const Points kSquare = {{0, 400}, {400, 400}, {400, 0}, {0, 0}};
// Hairpins of about 150 and 130 degrees and two right angles.
inline const Points kSawtooth = {{0, 400}, {150, 100}, {300, 400}, {300, 0}, {0, 0}};

inline vehicle::WaypointRoute& MakeRoute(engine::Engine& e, const Points& points) {
  engine::GameObject& root = e.CreateObject("route");
  for (std::size_t i = 0; i < points.size(); ++i) {
    engine::GameObject& p = e.CreateObject("wp" + std::to_string(i), &root);
    // The second number of a point is the world's z; height is zero. Children are made in list
    // order, and that is the order of the route.
    p.transform().SetPosition({points[i].x, 0.0f, points[i].y});
  }
  return root.AddComponent<vehicle::WaypointRoute>();
}

// Filled by MakeBus; ai stays null for a bus without an AI driver.
struct Bus {
  engine::GameObject* object = nullptr;
  vehicle::VehicleController* controller = nullptr;
  vehicle::AIDriver* ai = nullptr;
  engine::Rigidbody* body = nullptr;

  engine::Transform& transform() const { return object->transform(); }
  engine::vec3 position() const { return object->transform().position(); }
};

// Heading 0 faces +z and 90 faces +x.
inline Bus MakeBus(engine::Engine& e, glm::vec2 at, float headingDegrees, bool withAi) {
  Bus bus;
  bus.object = &e.CreateObject("bus");
  bus.object->transform().SetPosition({at.x, 0.0f, at.y});
  bus.object->transform().SetEulerAngles({0.0f, headingDegrees, 0.0f});
  bus.body = &bus.object->AddComponent<engine::Rigidbody>();
  bus.object->AddComponent<engine::BoxCollider>().size = {3.0f, 3.0f, 12.0f};
  bus.controller = &bus.object->AddComponent<vehicle::VehicleController>();
  if (withAi) bus.ai = &bus.object->AddComponent<vehicle::AIDriver>();
  return bus;
}

// An engine running one scene made by `build`.
class SceneTest {
 public:
  SceneTest() { engine::Log::SetEchoToStderr(false); }

  void Load(std::function<void(engine::Engine&)> build) {
    engine_.buildList().Add("t", std::move(build));
    // This asks for entry 0 and the step below carries it out, so call Load once for each
    // SceneTest: a second call would add another entry but still request the first.
    engine_.RequestLoad(0);
    engine_.Step(1.0 / 60.0);
  }
  engine::Engine& engine() { return engine_; }
  void Run(double seconds) { engine_.RunSeconds(seconds); }

 private:
  engine::Engine engine_;
};

// An AI bus on `points`, starting on the leg into point 0.
struct AiRace {
  SceneTest scene;
  Bus bus;
  vehicle::WaypointRoute* route = nullptr;

  explicit AiRace(const Points& points, float maxSpeed = 150.0f,
                  std::function<void(engine::Engine&, AiRace&)> extra = {}) {
    scene.Load([this, points, maxSpeed, extra](engine::Engine& e) {
      route = &MakeRoute(e, points);
      glm::vec2 from = points.back();
      // The start lies 60 m along the closing leg, from the last point to the first. For kSquare
      // that is from (0, 0) towards (0, 400): direction (0, 1), heading 0, start (0, 60). The two
      // points must differ, as a zero vector has no direction.
      glm::vec2 dir = glm::normalize(points.front() - from);
      float heading = glm::degrees(std::atan2(dir.x, dir.y));
      bus = MakeBus(e, from + dir * 60.0f, heading, true);
      bus.ai->route = route;
      bus.controller->maxSpeed = maxSpeed;
      // Runs last, when route and bus are set, so it can change them or add objects before the
      // scene starts.
      if (extra) extra(e, *this);
    });
  }
};

}  // namespace vehicle_test
