#pragma once

#include <algorithm>
#include <cmath>

#include "engine/math.h"
#include "engine/transform.h"

namespace vehicle {

class WaypointRoute;

inline constexpr float kKmhPerMetrePerSecond = 3.6f;

// What a driver asks of its bus for one physics step.
struct DriveCommand {
  float throttle = 0.0f;  // 1 full throttle, -1 brake and then reverse
  float steer = 0.0f;     // -1 full left, 1 full right
  float brake = 0.0f;     // 0..1, slows towards a stop without reversing
};

// How a bus handles. Metres, seconds.
struct Handling {
  float acceleration = 8.0f;
  float brakeDeceleration = 14.0f;
  float coastDeceleration = 1.5f;
  float reverseSpeed = 6.0f;
  // Sideways acceleration the tyres hold; at speed it, not the wheel lock, limits turning.
  float lateralGrip = 12.0f;
  float minTurnRadius = 9.0f;
};

// Heading in degrees about the up axis: 0 faces +z, 90 faces +x.
inline float HeadingOf(const engine::Transform& t) {
  return t.heading();
}

// The rotation that faces `heading` degrees about the up axis: the bits Euler(0, heading, 0)
// gives, without asking for its two turns of no angle each step.
engine::quat HeadingRotation(float heading);

// Turning rate in degrees per second at full lock and the given speed.
inline float MaxYawRate(const Handling& handling, float speed) {
  float v = std::abs(speed);
  if (v < 1e-4f) return 0.0f;
  float radius = std::max(handling.minTurnRadius, v * v / handling.lateralGrip);
  return glm::degrees(v / radius);
}

// Speed after one step of `dt` seconds under the command, never above `topSpeed` by
// throttle (a bus above it, say after a boost, eases back down).
inline float NextSpeed(const Handling& handling, float speed, const DriveCommand& command,
                       float topSpeed, float accelerationFactor, float dt) {
  float v = speed;
  float throttle = std::clamp(command.throttle, -1.0f, 1.0f);
  if (throttle > 0.0f) {
    if (v < 0.0f) {
      v = std::min(0.0f, v + throttle * handling.brakeDeceleration * dt);
    } else if (v < topSpeed) {
      v = std::min(topSpeed, v + throttle * handling.acceleration * accelerationFactor * dt);
    }
  } else if (throttle < 0.0f) {
    if (v > 0.0f) {
      v = std::max(0.0f, v + throttle * handling.brakeDeceleration * dt);
    } else {
      v = std::max(-handling.reverseSpeed, v + throttle * handling.acceleration * dt);
    }
  } else {
    float dv = handling.coastDeceleration * dt;
    v = v > 0.0f ? std::max(0.0f, v - dv) : std::min(0.0f, v + dv);
  }
  float brake = std::clamp(command.brake, 0.0f, 1.0f);
  if (brake > 0.0f) {
    float dv = brake * handling.brakeDeceleration * dt;
    v = v > 0.0f ? std::max(0.0f, v - dv) : std::min(0.0f, v + dv);
  }
  if (v > topSpeed) v = std::max(topSpeed, v - handling.coastDeceleration * dt);
  return v;
}

// The pass test shared by every counter of route points: the point, at the bus's own height,
// is closer than `radius` in the bus's own coordinates.
bool PassTest(const engine::Transform& bus, engine::vec3 point, float radius);
// The length the pass test compares: the point, at the bus's own height, in the bus's own
// coordinates.
float PassDistance(const engine::Transform& bus, engine::vec3 point);

// Steers towards a point a little ahead on the route, and slows for the bends coming up so
// the bus can hold the line through them. `target` is the point the driver is heading for;
// `lane` keeps the bus that many metres to the right of the route (left when negative).
DriveCommand SteerAlongRoute(const WaypointRoute& route, int target, const engine::Transform& bus,
                             float speed, float topSpeed, const Handling& handling,
                             float lane = 0.0f);

}  // namespace vehicle
