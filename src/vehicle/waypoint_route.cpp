#include "vehicle/waypoint_route.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/gameobject.h"
#include "engine/transform.h"

namespace vehicle {
namespace {

// Squared ground-plane distance from p to the leg a-b.
float LegDistanceSq(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  glm::vec2 ab = b - a;
  float lenSq = glm::dot(ab, ab);
  float t = lenSq > 0.0f ? std::clamp(glm::dot(p - a, ab) / lenSq, 0.0f, 1.0f) : 0.0f;
  glm::vec2 d = p - (a + ab * t);
  return glm::dot(d, d);
}

glm::vec2 Ground(engine::vec3 v) {
  return {v.x, v.z};
}

bool Same(glm::vec2 a, glm::vec2 b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

int WaypointRoute::size() const {
  return transform().childCount();
}

engine::Transform& WaypointRoute::waypoint(int index) const {
  return transform().GetChild(index);
}

namespace {

// `index` modulo `n`, counted upwards from 0; most indices are already in range and need no
// division.
int Wrap(int index, int n) {
  if (index >= 0 && index < n) return index;
  const int i = index % n;
  return i < 0 ? i + n : i;
}

}  // namespace

engine::vec3 WaypointRoute::point(int index) const {
  const auto& points = transform().children();
  const int n = static_cast<int>(points.size());
  if (n == 0) return transform().position();
  return points[static_cast<std::size_t>(Wrap(index, n))]->position();
}

float WaypointRoute::DistanceTo(engine::vec3 p) const {
  int n = size();
  if (n == 0) return std::numeric_limits<float>::infinity();
  float best = std::numeric_limits<float>::infinity();
  for (int i = 0; i < n; ++i) {
    best = std::min(best, LegDistanceSq(Ground(p), Ground(point(i - 1)), Ground(point(i))));
  }
  return std::sqrt(best);
}

int WaypointRoute::NextPointFrom(engine::vec3 p) const {
  int n = size();
  int next = 0;
  float best = std::numeric_limits<float>::infinity();
  for (int i = 0; i < n; ++i) {
    float d = LegDistanceSq(Ground(p), Ground(point(i - 1)), Ground(point(i)));
    if (d < best) {
      best = d;
      next = i;
    }
  }
  return next;
}

WaypointRoute::Bend WaypointRoute::BendAt(int index, glm::vec2 in, glm::vec2 out, float grip,
                                          float minRadius, float reach) const {
  const int n = std::max(size(), 1);
  if (bends_.size() != static_cast<std::size_t>(n)) bends_.assign(static_cast<std::size_t>(n), {});
  KeptBend& kept = bends_[static_cast<std::size_t>(Wrap(index, n))];
  if (!kept.known || !Same(kept.in, in) || !Same(kept.out, out)) {
    const float angle = std::acos(std::clamp(glm::dot(in, out), -1.0f, 1.0f));
    kept = {};
    kept.in = in;
    kept.out = out;
    kept.angle = angle;
    kept.tanHalf = std::tan(std::min(angle * 0.5f, 1.5f));
    kept.known = true;
  }
  auto same = [](float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
  };
  for (const KeptSpeed& s : kept.speeds) {
    if (s.known && same(s.grip, grip) && same(s.minRadius, minRadius) && same(s.reach, reach)) {
      return {kept.angle, kept.tanHalf, s.speed};
    }
  }
  const float radius = std::max(minRadius, reach / kept.tanHalf);
  KeptSpeed& slot = kept.speeds[kept.older];
  kept.older = 1 - kept.older;
  slot = {grip, minRadius, reach, std::sqrt(grip * radius), true};
  return {kept.angle, kept.tanHalf, slot.speed};
}

WaypointRoute::Leg WaypointRoute::LegTo(int index, glm::vec2 from, glm::vec2 to) const {
  const int n = std::max(size(), 1);
  if (legs_.size() != static_cast<std::size_t>(n)) legs_.assign(static_cast<std::size_t>(n), {});
  KeptLeg& kept = legs_[static_cast<std::size_t>(Wrap(index, n))];
  if (!kept.known || !Same(kept.from, from) || !Same(kept.to, to)) {
    const glm::vec2 d = to - from;
    const float length = glm::length(d);
    kept = {from, to, {length, length > 0.0f ? d / length : glm::vec2{0.0f}}, true};
  }
  return kept.leg;
}

}  // namespace vehicle
