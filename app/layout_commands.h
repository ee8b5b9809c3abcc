#pragma once

namespace engine {
class Engine;
}

namespace app {

class PlayScript;

// `window W H` and `expect uncovered NAME`: the screens laid out for a window of that size
// (1280 x 720 until a script says otherwise), with the advertisements on show, headless as
// in the window.
void AddLayoutCommands(PlayScript& script, engine::Engine& engine);

}  // namespace app
