/*
 * Answers nearest-leg queries on a closed loop of waypoints and plans the bends ahead of each one.
 * Leg i runs from point i - 1 to point i, so a leg is named by the point it ends at. The queries
 * scan every leg, while lengths, directions and approaches are kept per corner with flags that
 * tell whether they still hold. Moving a point clears just the flags it affects; a change in the
 * number of points resets them all.
 */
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
  // The clamp keeps the nearest spot on the leg: for a leg from (0,0) to (10,0) and p at (13,4), t
  // is 1 and the squared distance 25. A leg of no length measures to a.
  float t = lenSq > 0.0f ? std::clamp(glm::dot(p - a, ab) / lenSq, 0.0f, 1.0f) : 0.0f;
  glm::vec2 d = p - (a + ab * t);
  return glm::dot(d, d);
}

glm::vec2 Ground(engine::vec3 v) {
  return {v.x, v.z};
}

}  // namespace

engine::Transform& WaypointRoute::waypoint(int index) const {
  return transform().GetChild(index);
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
    // Strictly less, so on a tie the lower index wins. An empty route yields 0, which is no valid
    // point, so callers check the size first.
    if (d < best) {
      best = d;
      next = i;
    }
  }
  return next;
}

namespace {

struct TurnAngle {
  float angle;
  float tanHalf;
};

TurnAngle TurnBetween(glm::vec2 in, glm::vec2 out) {
  // Rounding can push the dot product of two unit vectors just past 1, where acos would give NaN.
  const float angle = std::acos(std::clamp(glm::dot(in, out), -1.0f, 1.0f));
  // The cap keeps a U-turn's half angle short of a quarter turn, where the tangent blows up; at
  // 1.5 it is about 14.
  return {angle, std::tan(std::min(angle * 0.5f, 1.5f))};
}

}  // namespace

WaypointRoute::Bend WaypointRoute::BendAt(glm::vec2 in, glm::vec2 out, float grip, float minRadius,
                                          float reach) {
  const TurnAngle t = TurnBetween(in, out);
  // An arc touching both legs at `reach` from the corner has this radius: for a right-angle bend
  // the tangent is 1, so a reach of 25 gives 25.
  return {t.angle, t.tanHalf, BendSpeed(grip, minRadius, reach / t.tanHalf)};
}

WaypointRoute::Leg WaypointRoute::LegTo(glm::vec2 from, glm::vec2 to) {
  const glm::vec2 d = to - from;
  const float length = glm::length(d);
  return {length, length > 0.0f ? d / length : glm::vec2{0.0f}};
}

void WaypointRoute::Renumbered() const {
  // Points added or taken away: nothing kept is known to fit any more.
  kept_ = transform().childCount();
  corners_.assign(static_cast<std::size_t>(kept_), {});
}

void WaypointRoute::Moved(int index, glm::vec2 at) const {
  const int n = kept_;
  Corner& c = corners_[static_cast<std::size_t>(index)];
  c.at = at;
  // The legs at both ends of this point, and the approaches that read them.
  c.legKnown = false;
  corners_[static_cast<std::size_t>(Wrap(index + 1, n))].legKnown = false;
  // The approach of corner i reads legs i to i + kStagesAhead at most, and the move changes legs
  // index and index + 1, so exactly this span of corners can be stale.
  for (int k = -kStagesAhead; k <= 1; ++k) {
    corners_[static_cast<std::size_t>(Wrap(index + k, n))].approachKnown = false;
  }
}

void WaypointRoute::Plan(int index, float reach) const {
  Corner& c = corners_[Index(index)];
  const int n = kept_;
  Approach plan;
  plan.count = std::min(kStagesAhead, n);
  // Coming in along the leg into the point; after a leg of no length the turn is measured
  // from the last leg that had one.
  const Leg& into = leg(index);
  glm::vec2 in = into.length > 1e-3f ? into.direction : glm::vec2{0.0f};
  for (int k = 0; k < plan.count; ++k) {
    Stage& stage = plan.stages[k];
    const Leg& next = leg(index + k + 1);
    stage.span = next.length;
    if (stage.span < 1e-3f) {
      stage.skip = true;
      continue;
    }
    if (glm::dot(in, in) > 0.0f) {
      const TurnAngle turn = TurnBetween(in, next.direction);
      // Turns under about 1.1 degrees count as straight. Their radius may be infinite, but the
      // steering reads it only when `bend` is set.
      stage.bend = turn.angle > 0.02f;
      stage.reachRadius = reach / turn.tanHalf;
    }
    in = next.direction;
  }
  c.approach = plan;
  // Kept beside the plan because its radii hold for this reach alone.
  c.reach = reach;
  c.approachKnown = true;
}

}  // namespace vehicle
