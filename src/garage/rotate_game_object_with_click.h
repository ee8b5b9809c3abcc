#pragma once

#include "engine/script.h"
#include "engine/script_info.h"

// Turns the showroom vehicle about the vertical while the pointer drags it.
class RotateGameObjectWithClick : public engine::Script {
 public:
  // What a scene file may set and press.
  static const engine::ScriptInfo& Info();

  float rotSpeed = 5.0f;  // degrees per unit of pointer movement

 protected:
  void OnMouseDrag() override;
};
