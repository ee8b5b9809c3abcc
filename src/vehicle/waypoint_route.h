#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/transform.h"

namespace vehicle {

// A closed loop of points: the children of this route's object, in order. Points are read
// from the children's transforms, so a scene may move them.
class WaypointRoute : public engine::Component {
 public:
  // The road along the route, centred on it: metres from edge to edge; 0 when the route
  // has no road of its own.
  float roadWidth = 0.0f;

  int size() const { return transform().childCount(); }
  // The points' transforms, in order.
  const std::vector<engine::Transform*>& points() const { return transform().children(); }
  engine::Transform& waypoint(int index) const;
  // World position of point `index`, taken modulo the number of points; a route without
  // points answers with its own position.
  engine::vec3 point(int index) const {
    const engine::Transform& self = transform();
    const auto& points = self.children();
    const int n = static_cast<int>(points.size());
    if (n == 0) return self.position();
    return points[static_cast<std::size_t>(Wrap(index, n))]->position();
  }

  // Distance on the ground plane from `p` to the nearest leg of the loop.
  float DistanceTo(engine::vec3 p) const;
  // The point that ends the leg nearest to `p`: where a driver joining here heads next.
  int NextPointFrom(engine::vec3 p) const;

  // The turn at a point between the unit ground directions `in` and `out`: its angle
  // in radians, the tangent of half of it (held below 1.5 radians), and the speed that
  // holds it with sideways grip `grip` on an arc of radius max(`minRadius`, `reach` /
  // tanHalf), the square root of grip times radius.
  struct Bend {
    float angle;
    float tanHalf;
    float speed;
  };
  static Bend BendAt(glm::vec2 in, glm::vec2 out, float grip, float minRadius, float reach);
  // That speed for an arc of max(`minRadius`, `reachRadius`).
  static float BendSpeed(float grip, float minRadius, float reachRadius) {
    return std::sqrt(grip * std::max(minRadius, reachRadius));
  }

  // The leg from ground point `from` to `to`: its length and its direction (the difference
  // divided by the length; zero for a leg of no length).
  struct Leg {
    float length;
    glm::vec2 direction;
  };
  static Leg LegTo(glm::vec2 from, glm::vec2 to);

  // What drivers read of the route, kept between steps: every bus asks the same of the
  // points ahead of it, and race routes never move. A driver first has the points it will
  // read checked against where they stand now (Track), then reads them by index; a point
  // found moved (or a point count changed) has the legs and approaches it belongs to worked
  // out again when next asked.
  //
  // `index` modulo the number of points; most indices are already in range and need no
  // division. Only for a route with points.
  int Wrap(int index) const { return Wrap(index, kept_); }
  // Checks `count` points from `first` on (modulo the count; at most all of them).
  void Track(int first, int count) const {
    const auto& points = transform().children();
    const int n = static_cast<int>(points.size());
    if (kept_ != n) Renumbered();
    if (count > n) count = n;
    int i = Wrap(first, n > 0 ? n : 1);
    Corner* corners = corners_.data();
    engine::Transform* const* at = points.data();
    for (int k = 0; k < count; ++k) {
      const engine::Transform& point = *at[i];
      const glm::vec2 ground{point.position().x, point.position().z};
      if (std::bit_cast<std::uint64_t>(ground) != std::bit_cast<std::uint64_t>(corners[i].at)) {
        Moved(i, ground);
      }
      if (++i == n) i = 0;
    }
  }
  // A tracked point's ground position.
  glm::vec2 ground(int index) const { return corners_[Index(index)].at; }
  // The leg that ends at `index`, from the point before it; both ends tracked.
  const Leg& leg(int index) const {
    Corner& c = corners_[Index(index)];
    if (!c.legKnown) {
      c.leg = LegTo(ground(index - 1), c.at);
      c.legKnown = true;
    }
    return c.leg;
  }
  // What a driver heading for point `index` plans its speed by: the legs after that point,
  // up to `kStagesAhead` of them, each with its length and whether the corner it leaves
  // from is a bend to slow for (coming in along the last leg that has a length, a turn of
  // over 0.02 radians), with that bend's arc radius for `reach` before the minimum radius
  // of the bus: reach / tan(half the turn). A leg shorter than a millimetre is `skip`ped.
  // The points from the one before `index` to `kStagesAhead` after it tracked.
  static constexpr int kStagesAhead = 4;
  struct Stage {
    float span = 0.0f;
    float reachRadius = 0.0f;
    bool skip = false;
    bool bend = false;
  };
  struct Approach {
    Stage stages[kStagesAhead];
    int count = 0;
  };
  const Approach& approach(int index, float reach) const {
    Corner& c = corners_[Index(index)];
    if (!c.approachKnown || !SameBits(c.reach, reach)) Plan(index, reach);
    return c.approach;
  }

 private:
  static int Wrap(int index, int n) {
    // Drivers ask for the points about the one they head for, within a lap either way.
    if (index >= 0) {
      if (index < n) return index;
      if (index - n < n) return index - n;
    } else if (index >= -n) {
      return index + n;
    }
    const int i = index % n;
    return i < 0 ? i + n : i;
  }
  static bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
  }
  // The slow paths of Track and approach.
  void Renumbered() const;
  void Moved(int index, glm::vec2 at) const;
  void Plan(int index, float reach) const;
  std::size_t Index(int index) const { return static_cast<std::size_t>(Wrap(index)); }

  struct Corner {
    // Where the point was last seen. Nothing is worked out from it before it is asked for,
    // so a first look needs no flag: a point that happens to stand at 0,0 is seen right.
    glm::vec2 at{0.0f};
    Leg leg{0.0f, glm::vec2{0.0f}};
    // The approach to this point, for the reach last asked.
    Approach approach;
    float reach = 0.0f;
    bool legKnown = false;
    bool approachKnown = false;
  };
  mutable std::vector<Corner> corners_;
  mutable int kept_ = 0;  // corners_.size(), asked for on every read
};

}  // namespace vehicle
