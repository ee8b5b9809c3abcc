#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/game.h"

namespace app {

struct WindowOptions {
  std::string screenshot;  // write a PNG of the first frames and quit
  std::string frameTimes;  // write each frame's update and draw time to this file
  // No sound device and the software renderer: the same pixels on every machine. A
  // screenshot run is always quiet.
  bool quiet = false;
};

// Plays the game in a window until the window closes or the game quits, and returns the
// exit code. With a screenshot path it renders the first frames, writes the last of them
// as a PNG and returns. Without a display it returns nothing, and the caller runs headless.
std::optional<int> RunWindow(app::Game& game, const WindowOptions& options);

}  // namespace app
