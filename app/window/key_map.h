#pragma once

#include <SDL.h>

#include "engine/input.h"

namespace app::window {

// The game's key for a key of the keyboard; nullptr for keys the game does not use.
const engine::Key* KeyOf(SDL_Scancode code);
void ReleaseAllKeys();

}  // namespace app::window
