#pragma once

#include "engine/script.h"
#include "engine/script_info.h"

// Spins its object about its own forward axis: a spinning icon.
class buttonRotate : public engine::Script {
 public:
  // What a scene file may set and press.
  static const engine::ScriptInfo& Info();

  static constexpr float kDegreesPerSecond = 1000.0f;

 protected:
  void Update() override;
};
