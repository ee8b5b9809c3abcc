#pragma once

#include <vector>

#include "engine/script.h"

namespace engine {
class BoxCollider;
}

// The traffic cars' colliders come on one second in, once the buses have left the grid.
class EnableTrafficColliders : public engine::Script {
 public:
  std::vector<engine::BoxCollider*> trafficCars;

  void EnableBoxCollidersOfTrafficCars();
  const engine::MethodTable& NamedMethods() const override;

 protected:
  void Start() override;
};
