#pragma once

#include "engine/script.h"
#include "engine/script_info.h"

// Circles its object about its own up axis: the showroom's slowly turning view.
class camerarotator : public engine::Script {
 public:
  // What a scene file may set and press.
  static const engine::ScriptInfo& Info();

  int speed = 10;  // degrees per second

 protected:
  void Update() override;
};
