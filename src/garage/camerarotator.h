#pragma once

#include "engine/script.h"

// Circles its object about its own up axis: the showroom's slowly turning view.
class camerarotator : public engine::Script {
 public:
  int speed = 10;  // degrees per second

 protected:
  void Update() override;
};
