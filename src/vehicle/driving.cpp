#include "vehicle/driving.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/transform.h"
#include "vehicle/waypoint_route.h"

namespace vehicle {
namespace {

// The aim point runs this far ahead on the route, further at speed so the line stays smooth.
constexpr float kMinLookahead = 25.0f;
constexpr float kLookaheadSeconds = 0.6f;
// Bends looked at when choosing a speed (the route's stages ahead), and the share of full
// braking planned for them (the rest is margin).
constexpr int kBendsAhead = WaypointRoute::kStagesAhead;
constexpr float kPlannedBraking = 0.7f;
// Metres per second of speed error that call for full throttle or full brake.
constexpr float kSpeedGain = 1.0f;
// A bus never plans to stop on the route: standing still it could not turn at all.
constexpr float kCrawlSpeed = 3.0f;

glm::vec2 Ground(engine::vec3 v) {
  return {v.x, v.z};
}

}  // namespace

engine::quat HeadingRotation(float heading) {
  // A turn of no angle, as the engine builds one: unit w, the axis times zero.
  const engine::quat none(1.0f, engine::kRight * 0.0f);
  const engine::quat about = std::bit_cast<std::uint32_t>(heading) == 0u
                                 ? engine::quat(1.0f, engine::kUp * 0.0f)
                                 : glm::angleAxis(glm::radians(heading), engine::kUp);
  return about * none * none;
}

float PassDistance(const engine::Transform& bus, engine::vec3 point) {
  const engine::vec3 at = bus.position();
  const engine::quat r = bus.rotation();
  const float dx = point.x - at.x;
  const float dz = point.z - at.z;
  if (r.x != 0.0f || r.z != 0.0f || !std::isfinite(dx + dz + at.y)) {
    return glm::length(bus.InverseTransformPoint({point.x, at.y, point.z}));
  }
  // A bus turned about the up axis alone, as every driven bus is: the inverse turn and the
  // turn of a ground offset keep only the terms that are not zero, the same products and
  // sums in the same order, so the length comes out to the bit.
  const float d = r.w * r.w + r.y * r.y;
  const engine::quat q(r.w / d, 0.0f, -r.y / d, 0.0f);
  const float uvx = q.y * dz;
  const float uvz = -(dx * q.y);
  const float rx = dx + (uvx * q.w + q.y * uvz) * 2.0f;
  const float rz = dz + (uvz * q.w + -(uvx * q.y)) * 2.0f;
  return std::sqrt(rx * rx + rz * rz);
}

bool PassTest(const engine::Transform& bus, engine::vec3 point, float radius) {
  // Most points are far off. A bus turned about the up axis alone by a rotation of length
  // within a hundredth of one turns the ground offset into one at least 0.97 times as long,
  // rounding included, so an offset over 1.04 times the radius cannot pass: the length is
  // not worth working out. Offsets below a millimetre are left to it, where rounding of
  // tiny squares is coarser.
  const engine::vec3 at = bus.position();
  const engine::quat r = bus.rotation();
  const float dx = point.x - at.x;
  const float dz = point.z - at.z;
  const float d = r.w * r.w + r.y * r.y;
  const float offset = dx * dx + dz * dz;
  if (r.x == 0.0f && r.z == 0.0f && d > 0.99f && d < 1.01f && offset > 1e-6f &&
      offset > radius * radius * 1.1f) {
    return false;
  }
  return PassDistance(bus, point) < radius;
}

DriveCommand SteerAlongRoute(const WaypointRoute& route, int target, const engine::Transform& bus,
                             float speed, float topSpeed, const Handling& handling, float lane) {
  DriveCommand command;
  const int n = route.size();
  if (n == 0) {
    command.brake = 1.0f;
    return command;
  }
  const glm::vec2 pos = Ground(bus.position());
  const float v = std::max(speed, 0.0f);

  // The points read below: the leg into the target and the bends ahead of it.
  route.Track(target - 1, kBendsAhead + 2);
  target = route.Wrap(target);

  // Where the bus stands on the leg that ends at the target.
  const glm::vec2 a = route.ground(target - 1);
  const glm::vec2 b = route.ground(target);
  const WaypointRoute::Leg& leg = route.leg(target);
  const float legLength = leg.length;
  const glm::vec2 legDir = legLength > 1e-3f ? leg.direction : glm::vec2{0.0f};
  const float along = legLength > 1e-3f ? glm::dot(pos - a, legDir) : legLength;

  glm::vec2 aim = b;
  if (along < legLength) {
    // Walk the lookahead along the route from the bus's place on the leg.
    float remaining = std::max(kMinLookahead, v * kLookaheadSeconds);
    glm::vec2 from = a + legDir * std::max(along, 0.0f);
    for (int k = 0; k <= n; ++k) {
      if (k > kBendsAhead) route.Track(target + k, 1);
      glm::vec2 to = route.ground(target + k);
      // Past the first step the walk runs along whole legs of the route.
      float span = k == 0 ? glm::length(to - from) : route.leg(target + k).length;
      if (span >= remaining) {
        aim = from + (to - from) * (remaining / span);
        break;
      }
      remaining -= span;
      from = to;
      aim = to;
    }
  }
  // Otherwise the bus has run past the target: head back for it, so no point goes unpassed.
  if (lane != 0.0f && legLength > 1e-3f) aim += glm::vec2{legDir.y, -legDir.x} * lane;

  // Pure pursuit: the arc through the aim point that leaves along the current heading.
  const float heading = glm::radians(HeadingOf(bus));
  const glm::vec2 forward{std::sin(heading), std::cos(heading)};
  const glm::vec2 right{std::cos(heading), -std::sin(heading)};
  const glm::vec2 toAim = aim - pos;
  const float distance = glm::length(toAim);
  const float error = std::atan2(glm::dot(toAim, right), glm::dot(toAim, forward));
  constexpr float kQuarter = std::numbers::pi_v<float> * 0.5f;
  const float curvature =
      distance > 1e-3f ? 2.0f * std::sin(std::clamp(error, -kQuarter, kQuarter)) / distance : 0.0f;
  const float turnRadius = std::max(handling.minTurnRadius, v * v / handling.lateralGrip);
  command.steer = std::clamp(curvature * turnRadius, -1.0f, 1.0f);

  // Speed: no faster than this arc allows, and slow enough to brake for each bend ahead.
  float wanted = topSpeed;
  if (std::abs(curvature) > 1e-6f) {
    wanted = std::min(wanted, std::sqrt(handling.lateralGrip / std::abs(curvature)));
  }
  const WaypointRoute::Approach& plan = route.approach(target, kMinLookahead);
  // Read once: a square root may set errno, so the compiler would load these again per bend.
  const float grip = handling.lateralGrip;
  const float minRadius = handling.minTurnRadius;
  const float braking = 2.0f * kPlannedBraking * handling.brakeDeceleration;
  float ahead = glm::length(b - pos);
  for (int k = 0; k < plan.count; ++k) {
    const WaypointRoute::Stage& stage = plan.stages[k];
    if (stage.skip) continue;
    if (stage.bend) {
      // The aim point rounds the corner on an arc about this tight.
      const float bendSpeed = WaypointRoute::BendSpeed(grip, minRadius, stage.reachRadius);
      float room = std::max(0.0f, ahead - kMinLookahead);
      wanted = std::min(wanted, std::sqrt(bendSpeed * bendSpeed + braking * room));
    }
    ahead += stage.span;
  }

  wanted = std::max(wanted, std::min(kCrawlSpeed, topSpeed));
  if (v < wanted) {
    command.throttle = std::min(1.0f, (wanted - v) * kSpeedGain);
  } else {
    command.brake = std::min(1.0f, (v - wanted) * kSpeedGain);
  }
  return command;
}

}  // namespace vehicle
