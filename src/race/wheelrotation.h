#pragma once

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
};
