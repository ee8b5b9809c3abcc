/*
 * Turns a driving command into motion of the bus, one physics step at a time. Each step picks a
 * command from one source, works out the new speed, then the heading, then the position, and lets
 * contacts adjust the result. The frame update only refreshes the copied waypoint count, the nitro
 * key state and the flame. Freezing short-circuits the step before any command is asked for, and
 * `speed_` carries the motion from one step to the next.
 */
#include "vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/gameobject.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "vehicle/ai_driver.h"
#include "vehicle/waypoint_route.h"

namespace vehicle {

void VehicleController::Awake() {
  ai_ = gameObject().GetComponent<AIDriver>();
  body_ = gameObject().GetComponent<engine::Rigidbody>();
}

void VehicleController::Start() {
  // Components added after this one was woken are known by now.
  if (!ai_) ai_ = gameObject().GetComponent<AIDriver>();
  Body();
}

// Looks again on every call until a body is found, so one added late is still picked up; the
// result can be null.
engine::Rigidbody* VehicleController::Body() {
  if (!body_) body_ = gameObject().GetComponent<engine::Rigidbody>();
  return body_;
}

// 150 km/h gives about 41.7 m/s, or 54.2 with nitro.
float VehicleController::topSpeed() const {
  float top = maxSpeed / kKmhPerMetrePerSecond;
  return nitroPressed ? top * nitroSpeedFactor : top;
}

bool VehicleController::frozen() {
  engine::Rigidbody* body = Body();
  return body ? body->isKinematic : frozenWithoutBody_;
}

void VehicleController::Freeze() {
  if (engine::Rigidbody* body = Body()) {
    body->isKinematic = true;
  } else {
    frozenWithoutBody_ = true;
  }
  speed_ = 0.0f;
}

void VehicleController::Unfreeze() {
  if (engine::Rigidbody* body = Body()) body->isKinematic = false;
  // Cleared even when there is a body: the bus may have been frozen before it had one.
  frozenWithoutBody_ = false;
}

void VehicleController::SyncWaypoints() {
  if (ai_) {
    waypointsPassed = ai_->waypointsPassed;
  } else if (waypointsSource) {
    waypointsPassed = *waypointsSource;
  }
}

void VehicleController::Update() {
  SyncWaypoints();
  // For a bus driven by AI or by its route the key is ignored, so `nitroPressed` stays as other
  // code set it.
  if (!ai_ && !autoDrive) {
    if (engine::Input::GetKeyDown(nitroKey)) nitroPressed = true;
    if (engine::Input::GetKeyUp(nitroKey)) nitroPressed = false;
  }
  if (exhaustFlame != nullptr && exhaustFlame->enabled() != nitroPressed) {
    exhaustFlame->SetEnabled(nitroPressed);
  }
}

void VehicleController::FixedUpdate() {
  const float dt = engine::Time::deltaTime();
  if (dt <= 0.0f) return;
  if (frozen()) {
    speed_ = 0.0f;
    // The place is taken again every frozen step, so a bus repositioned while frozen is still
    // filed where it stands.
    const engine::vec3 p = transform().position();
    ground_ = {p.x, p.z};
    groundKnown_ = true;
    Filed();
    return;
  }
  Move(Command(), dt);
  ResolveContacts();
  // The model, not the body's own velocity, moves the bus.
  if (engine::Rigidbody* body = Body()) {
    body->velocity = engine::vec3{0.0f};
    body->angularVelocity = engine::vec3{0.0f};
  }
}

DriveCommand VehicleController::Command() {
  if (ai_) {
    // A disabled AI driver brakes the bus instead of letting it fall through to the player's
    // input.
    return ai_->isActiveAndEnabled() ? ai_->Command() : DriveCommand{.brake = 1.0f};
  }
  if (autoDrive) {
    if (!route || route->size() == 0) {
      following_ = false;
      return DriveCommand{.brake = 1.0f};
    }
    // `following_` drops whenever the player drives or the route is empty, so the next automatic
    // step searches for the nearest leg again instead of resuming an old target.
    if (!following_) {
      autoTarget_ = route->NextPointFrom(transform().position());
      following_ = true;
    }
    if (PassTest(transform(), route->point(autoTarget_), autoDrivePassRadius)) {
      autoTarget_ = (autoTarget_ + 1) % route->size();
    }
    return SteerAlongRoute(*route, autoTarget_, transform(), speed_, topSpeed(), handling);
  }
  following_ = false;
  return DriveCommand{.throttle = engine::Input::GetAxis(engine::Axis::Vertical),
                      .steer = engine::Input::GetAxis(engine::Axis::Horizontal)};
}

void VehicleController::Move(const DriveCommand& command, float dt) {
  engine::Transform& t = transform();
  float boost = nitroPressed ? nitroAccelerationFactor : 1.0f;
  float top = topSpeed();
  const bool rough = offRoad();
  if (rough) top *= offRoadSpeedFactor;
  speed_ = NextSpeed(handling, speed_, command, top, boost, dt);
  // Grass and gravel drag a fast bus down much harder than coasting would.
  if (rough && std::abs(speed_) > top) {
    // The drag stops at the limit: with the defaults that is 18.75 m/s off road, so a bus at 18.8
    // ends at 18.75, not below.
    speed_ = speed_ > 0.0f ? std::max(top, speed_ - offRoadDrag * dt)
                           : std::min(-top, speed_ + offRoadDrag * dt);
  }
  // Turning follows the direction of travel: in reverse the same lock turns the other way.
  float turn = std::clamp(command.steer, -1.0f, 1.0f) * MaxYawRate(handling, speed_);
  if (speed_ < 0.0f) turn = -turn;
  float heading = HeadingOf(t) + turn * dt;
  float h = glm::radians(heading);
  engine::vec3 p = t.position();
  // Uses the new speed and the new heading, so the bus moves the way it faces at the end of the
  // step.
  p.x += std::sin(h) * speed_ * dt;
  p.z += std::cos(h) * speed_ * dt;
  t.SetPositionAndRotation(p, HeadingRotation(heading));
  ground_ = {p.x, p.z};
  groundKnown_ = true;
}

}  // namespace vehicle
