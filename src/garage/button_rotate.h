#pragma once

#include "engine/script.h"

// Spins its object about its own forward axis: a spinning icon.
class buttonRotate : public engine::Script {
 public:
  static constexpr float kDegreesPerSecond = 1000.0f;

 protected:
  void Update() override;
};
