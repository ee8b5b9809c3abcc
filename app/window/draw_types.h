/*
 * Stateless helpers for colours in the window's drawing code: they turn the engine's float
 * channels into SDL's bytes and scale, mix or grey such colours.
 */
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "app/screen_layout.h"
#include "engine/math.h"

namespace app::window {

using app::Rect;

inline Uint8 Channel(float v) {
  // The clamp comes first because a value beyond 255 would wrap in a byte. 0.5 gives 127.5,
  // rounded to 128; 1.2 gives 255.
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
inline SDL_Color ToSdl(const engine::Color& c, float alpha = 1.0f) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a * alpha)};
}
inline SDL_Color Scaled(SDL_Color c, float light, float alpha = 1.0f) {
  // Light may exceed 1: 200 at 1.5 would be 300 and is held at 255.
  auto ch = [light](Uint8 v) { return static_cast<Uint8>(std::clamp(v * light, 0.0f, 255.0f)); };
  return {ch(c.r), ch(c.g), ch(c.b), static_cast<Uint8>(c.a * alpha)};
}
inline SDL_Color Opaque(SDL_Color c) {
  return {c.r, c.g, c.b, 255};
}
// Toward grey, for controls that cannot be used.
inline SDL_Color Greyed(SDL_Color c) {
  // White goes to 172 and black to 83.
  auto mix = [](Uint8 v) { return static_cast<Uint8>(v * 0.35f + 128 * 0.65f); };
  return {mix(c.r), mix(c.g), mix(c.b), static_cast<Uint8>(c.a * 0.7f)};
}
inline SDL_Color Mix(SDL_Color a, SDL_Color b, float t) {
  auto m = [t](Uint8 x, Uint8 y) {
    // 100 and 200 at t = 0.25 give 125.
    return static_cast<Uint8>(
        std::lround(static_cast<float>(x) * (1 - t) + static_cast<float>(y) * t));
  };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}
// Perceived brightness, 0..1: decides whether text on a colour is dark or light.
inline float Luma(SDL_Color c) {
  return (0.299f * c.r + 0.587f * c.g + 0.114f * c.b) / 255.0f;
}

}  // namespace app::window
