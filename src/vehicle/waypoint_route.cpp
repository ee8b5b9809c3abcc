#include "vehicle/waypoint_route.h"

#include <algorithm>
#include <cmath>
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

}  // namespace

int WaypointRoute::size() const {
  return transform().childCount();
}

engine::Transform& WaypointRoute::waypoint(int index) const {
  return transform().GetChild(index);
}

engine::vec3 WaypointRoute::point(int index) const {
  int n = size();
  if (n == 0) return transform().position();
  int i = ((index % n) + n) % n;
  return transform().GetChild(i).position();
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

}  // namespace vehicle
