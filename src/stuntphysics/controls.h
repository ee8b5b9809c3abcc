#pragma once

#include "engine/math.h"

namespace stunt {

// The player's controls in a level, whoever sets them: the keys, the on-screen controls or a
// play script. The bus and the walking character read them every physics step; the keys add
// to what is set here.
struct Controls {
  float throttle = 0.0f;  // 0 to 1
  float brake = 0.0f;     // 0 to 1; held at a standstill it reverses
  float tilt = 0.0f;      // -1 leans back (nose up), 1 leans forward
  bool nitro = false;
  engine::vec2 joystick{0.0f};  // on foot, -1 to 1 each way
  // The bus works its own pedals and tilt (through the same controls) to reach the finish.
  bool autopilot = false;
  // The autopilot levels the bus in the air with the tilt; off, it works the pedals alone.
  bool autopilotLeans = true;
  // Where the level ends: past it the autopilot stops the bus.
  float finishLine = 1e9f;

  static Controls& Player();
  // A new level starts with nothing pressed; the autopilot stays as the script left it.
  static void Release();
  static void Reset();  // for tests: everything off
};

}  // namespace stunt
