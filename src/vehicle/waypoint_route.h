#pragma once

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
};

}  // namespace vehicle
