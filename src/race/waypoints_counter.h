#pragma once

#include <array>

#include "engine/routine.h"
#include "engine/script.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine
namespace vehicle {
class VehicleController;
class WaypointRoute;
}  // namespace vehicle

class GameManager;

// Counts the route points and laps of the player's bus, keeps its lap times and finishes its
// race. Every bus the player can drive carries one; only the selected bus takes part.
class WaypointsCounter : public engine::Script {
 public:
  vehicle::WaypointRoute* waypointsContainer = nullptr;  // set by the race
  int currentWaypoint = 0;                               // the next point to pass
  int lap = 0;
  int totalWaypointPassed = 0;
  int nextWaypointPassRadius = 40;
  bool ignoreWaypointNow = false;
  // Set in the scene.
  engine::GameObject* p_effects = nullptr;
  engine::GameObject* blackScreen = nullptr;
  engine::GameObject* end_cam = nullptr;
  GameManager* gm = nullptr;
  // Lap times in clock ticks: entry n for lap n.
  std::array<int, 4> b_time{};

  void increaseOverAllLap();
  void LapsCompleted();

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine WaitToendLevel();

  vehicle::VehicleController* bus_ = nullptr;
};
