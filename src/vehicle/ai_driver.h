#pragma once

#include <array>
#include <functional>

#include "engine/routine.h"
#include "engine/script.h"
#include "vehicle/driving.h"

namespace engine {
class Collider;
}

namespace vehicle {

class VehicleController;
class WaypointRoute;

// Drives its bus round `route` and counts the points it passes, in route order, with the
// same pass test as any other counter. Each completed lap runs `lapHook`.
class AIDriver : public engine::Script {
 public:
  WaypointRoute* route = nullptr;
  int currentWaypoint = 0;  // index of the next point to pass
  int lap = 0;
  int waypointsPassed = 0;
  float nextWaypointPassRadius = 40.0f;
  // Metres to the right of the route that this driver keeps to, so a field spreads over the
  // road instead of driving in one line.
  float laneOffset = 0.0f;
  // Lap times in clock ticks, entry n for lap n; the lap hook fills them.
  std::array<int, 4> b_time{};
  int checkpointAllowance = 0;
  // Added to the allowance on entering a volume tagged "opponentcheckpoint".
  int opponentBuscheckpointTime = 500;
  // Runs after each lap, once `currentWaypoint` is back at 0 and `lap` raised.
  std::function<void(AIDriver&)> lapHook;

  static constexpr double kFinishFreezeSeconds = 2.0;
  // Freezes the bus after that much game time.
  engine::Coroutine FreezeAfter(double seconds = kFinishFreezeSeconds);

  VehicleController* controller();
  // This step's command for the bus.
  DriveCommand Command();

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine FreezeRoutine(double seconds);

  VehicleController* controller_ = nullptr;
};

}  // namespace vehicle
