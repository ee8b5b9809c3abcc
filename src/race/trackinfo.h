#pragma once

#include <vector>

#include "engine/component.h"

namespace engine {
class GameObject;
}
namespace vehicle {
class WaypointRoute;
}

// One track of the race scene, on the track's own object.
class trackinfo : public engine::Component {
 public:
  // Shared by every bus of the race.
  vehicle::WaypointRoute* trackWayPoints = nullptr;
  // Gates: child 0 is a trigger tagged "checkpoint", child 1 the effect played on passing.
  std::vector<engine::GameObject*> checkpoints;
  // Added to an opponent's allowance at each volume tagged "opponentcheckpoint".
  int opponentBuscheckpointTime = 500;
};
