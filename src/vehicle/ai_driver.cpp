/*
 * Each fixed step tests the bus against the next route point and advances the shared index once it
 * passes. Command steers by that same index, so both follow one target. Without a route, counting
 * stops and Command only brakes.
 */
#include "vehicle/ai_driver.h"

#include <string>

#include "engine/gameobject.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/waypoint_route.h"

namespace vehicle {

void AIDriver::Start() {
  b_time[0] = 0;
}

VehicleController* AIDriver::controller() {
  // A failed lookup is not remembered: the next call searches again.
  if (!controller_) controller_ = gameObject().GetComponent<VehicleController>();
  return controller_;
}

void AIDriver::FixedUpdate() {
  if (!route || route->size() == 0) return;
  // At most one point counts per step, even when several lie within the radius.
  if (!PassTest(transform(), route->point(currentWaypoint), nextWaypointPassRadius)) return;
  ++currentWaypoint;
  ++waypointsPassed;
  // After the last of 5 points the index is 5 here; it wraps to 0 below.
  if (VehicleController* bus = controller()) bus->SyncWaypoints();
  if (currentWaypoint < route->size()) return;
  currentWaypoint = 0;
  ++lap;
  if (lapHook) lapHook(*this);
}

DriveCommand AIDriver::Command() {
  VehicleController* bus = controller();
  if (!route || route->size() == 0 || !bus) return DriveCommand{.brake = 1.0f};
  return SteerAlongRoute(*route, currentWaypoint, transform(), bus->speed(), bus->topSpeed(),
                         bus->handling, laneOffset);
}

void AIDriver::OnTriggerEnter(engine::Collider& other) {
  if (other.tag() != "opponentcheckpoint") return;
  checkpointAllowance += opponentBuscheckpointTime;
  engine::Log::Info(std::to_string(checkpointAllowance));
}

engine::Coroutine AIDriver::FreezeAfter(double seconds) {
  return StartCoroutine(FreezeRoutine(seconds));
}

engine::Routine AIDriver::FreezeRoutine(double seconds) {
  co_await engine::WaitForSeconds{seconds};
  // Looked up after the wait, so a missing controller just skips the freeze.
  if (VehicleController* bus = controller()) bus->Freeze();
}

}  // namespace vehicle
