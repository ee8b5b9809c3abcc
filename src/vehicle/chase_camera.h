#pragma once

#include "engine/script.h"

namespace vehicle {

class VehicleController;

// Sits behind and above its target, facing a point just above it; pulls back while the
// target's nitro boosts. Placed after the buses have moved, every frame.
class ChaseCamera : public engine::Script {
 public:
  VehicleController* target = nullptr;
  float distance = 12.0f;
  float height = 5.0f;
  float lookHeight = 1.5f;
  float nitroPullBack = 1.3f;

  void LateUpdate() override;
};

}  // namespace vehicle
