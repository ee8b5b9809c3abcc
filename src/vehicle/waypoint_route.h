#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class Transform;
}

namespace vehicle {

// A closed loop of points: the children of this route's object, in order. Points are read
// from the children's transforms each time, so a scene may move them.
class WaypointRoute : public engine::Component {
 public:
  // The road along the route, centred on it: metres from edge to edge; 0 when the route
  // has no road of its own.
  float roadWidth = 0.0f;

  int size() const;
  engine::Transform& waypoint(int index) const;
  // World position of point `index`, taken modulo the number of points; a route without
  // points answers with its own position.
  engine::vec3 point(int index) const;

  // Distance on the ground plane from `p` to the nearest leg of the loop.
  float DistanceTo(engine::vec3 p) const;
  // The point that ends the leg nearest to `p`: where a driver joining here heads next.
  int NextPointFrom(engine::vec3 p) const;

  // The turn at point `index` (modulo the count) between the unit ground directions `in` and
  // `out`: its angle in radians, the tangent of half of it (held below 1.5 radians), and the
  // speed that holds it with sideways grip `grip` on an arc of radius max(`minRadius`,
  // `reach` / tanHalf), the square root of grip times radius. Every driver asks the same of
  // each corner, so the answers are kept until the directions change, the speed for the last
  // two kinds of bus that asked.
  struct Bend {
    float angle;
    float tanHalf;
    float speed;
  };
  Bend BendAt(int index, glm::vec2 in, glm::vec2 out, float grip, float minRadius,
              float reach) const;

  // The leg from ground point `from` to `to` that ends at point `index`: its length and its
  // direction (the difference divided by the length; zero for a leg of no length). Kept per
  // leg until either end moves.
  struct Leg {
    float length;
    glm::vec2 direction;
  };
  Leg LegTo(int index, glm::vec2 from, glm::vec2 to) const;

 private:
  struct KeptLeg {
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
    Leg leg{0.0f, glm::vec2{0.0f}};
    bool known = false;
  };
  mutable std::vector<KeptLeg> legs_;
  struct KeptSpeed {
    float grip = 0.0f;
    float minRadius = 0.0f;
    float reach = 0.0f;
    float speed = 0.0f;
    bool known = false;
  };
  struct KeptBend {
    glm::vec2 in{0.0f};
    glm::vec2 out{0.0f};
    float angle = 0.0f;
    float tanHalf = 0.0f;
    bool known = false;
    KeptSpeed speeds[2];
    int older = 0;  // the speed to replace next
  };
  mutable std::vector<KeptBend> bends_;
};

}  // namespace vehicle
