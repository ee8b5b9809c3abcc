/*
 * Translates SDL scancodes into the game's keys by searching a fixed table, and clears the
 * engine's whole key state in one pass.
 */
#include "app/window/key_map.h"

#include <array>
#include <utility>

namespace app::window {

const engine::Key* KeyOf(SDL_Scancode code) {
  // Static storage keeps the returned pointer valid after the call. Two scancodes may share a key:
  // ESCAPE and AC_BACK both give Escape.
  static constexpr std::array<std::pair<SDL_Scancode, engine::Key>, 15> kKeys = {{
      {SDL_SCANCODE_ESCAPE, engine::Key::Escape},
      {SDL_SCANCODE_AC_BACK, engine::Key::Escape},
      {SDL_SCANCODE_UP, engine::Key::Up},
      {SDL_SCANCODE_DOWN, engine::Key::Down},
      {SDL_SCANCODE_LEFT, engine::Key::Left},
      {SDL_SCANCODE_RIGHT, engine::Key::Right},
      {SDL_SCANCODE_W, engine::Key::W},
      {SDL_SCANCODE_A, engine::Key::A},
      {SDL_SCANCODE_S, engine::Key::S},
      {SDL_SCANCODE_D, engine::Key::D},
      {SDL_SCANCODE_SPACE, engine::Key::Space},
      {SDL_SCANCODE_LSHIFT, engine::Key::LeftShift},
      {SDL_SCANCODE_RETURN, engine::Key::Return},
      {SDL_SCANCODE_KP_ENTER, engine::Key::Return},
      {SDL_SCANCODE_N, engine::Key::N},
  }};
  for (const auto& entry : kKeys) {
    if (entry.first == code) return &entry.second;
  }
  return nullptr;
}

void ReleaseAllKeys() {
  // Needs Key values that run from zero without gaps, with Count just past the last.
  for (int k = 0; k < static_cast<int>(engine::Key::Count); ++k) {
    engine::Input::SetKey(static_cast<engine::Key>(k), false);
  }
}

}  // namespace app::window
