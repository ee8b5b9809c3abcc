#pragma once

#include "engine/script.h"
#include "engine/script_info.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

// The speed dial: a number and a needle, from the stored bus speed.
class SpeedMeter : public engine::Script {
 public:
  // What a scene file may set and press.
  static const engine::ScriptInfo& Info();

  float BusSpeed = 0.0f;
  float minSpeed = 0.0f;
  float maxSpeed = 100.0f;
  float minangle = 75.0f;
  float maxAngle = -160.0f;
  float finalAngle = 0.0f;
  engine::Text* busSpeedText = nullptr;
  engine::Transform* needle = nullptr;

 protected:
  void Update() override;
};
