#pragma once

#include "engine/math.h"
#include "engine/script.h"

namespace engine {
class GameObject;
}

// Spins the four wheels of a bus.
class wheelrotation : public engine::Script {
 public:
  engine::GameObject* wheelFR = nullptr;
  engine::GameObject* wheelFL = nullptr;
  engine::GameObject* wheelRR = nullptr;
  engine::GameObject* wheelRL = nullptr;

 protected:
  void Update() override;

 private:
  // This frame's turn about the axle, made again only when the frame time changes.
  float degrees_ = 0.0f;
  engine::quat turn_ = engine::kIdentity;
};
