#pragma once

#include "engine/script.h"

// Turns the showroom vehicle about the vertical while the pointer drags it.
class RotateGameObjectWithClick : public engine::Script {
 public:
  float rotSpeed = 5.0f;  // degrees per unit of pointer movement

 protected:
  void OnMouseDrag() override;
};
