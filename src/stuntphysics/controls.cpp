/*
 * Keeps the one shared set of controls; both resets also put finishLine back to 1e9.
 */
#include "stuntphysics/controls.h"

namespace stunt {
namespace {
Controls player;
}

Controls& Controls::Player() {
  return player;
}

void Controls::Release() {
  bool autopilot = player.autopilot;
  player = {};
  player.autopilot = autopilot;
}

void Controls::Reset() {
  player = {};
}

}  // namespace stunt
