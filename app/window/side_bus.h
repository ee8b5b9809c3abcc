#pragma once

#include <SDL.h>

#include <cmath>

#include "app/window/draw_types.h"
#include "app/window/painter.h"

namespace app::window {

// A plane of metres drawn onto the screen: `u` along (the bus's nose), `v` up, each the
// screen step of one metre.
struct Frame {
  SDL_FPoint origin{0, 0};
  SDL_FPoint u{1, 0};
  SDL_FPoint v{0, -1};
  SDL_FPoint At(float a, float b) const {
    return {origin.x + u.x * a + v.x * b, origin.y + u.y * a + v.y * b};
  }
  float pixels() const { return std::hypot(u.x, u.y); }
  // Upright and unturned, `pixelsPerMetre` to the metre, its origin at `at`.
  static Frame Upright(SDL_FPoint at, float pixelsPerMetre) {
    return {at, {pixelsPerMetre, 0}, {0, -pixelsPerMetre}};
  }
};

// How the bus stands this frame: its wheels where the suspension holds them, turned as far
// as they rolled, and what it lights up.
struct SideBusState {
  float wheelTurn[2] = {0, 0};                              // rear, front; radians, anticlockwise
  float wheelAt[2][2] = {{-1.1f, -0.55f}, {1.1f, -0.55f}};  // rear, front; metres
  bool lights = false;  // head and tail lights on (their beams are the caller's)
  bool braking = false;
  bool nitro = false;
  float flicker = 0.0f;  // seconds, for the flame
};

// The garage's six buses, 1 to 6: each its own paint, shape, windows, doors and lights, the
// same in the garage and in the level. A body of 3.2 m by 1 m about the origin, its wheels
// of 0.45 m below it.
inline constexpr int kSideBusModels = 6;
SDL_Color SideBusColour(int model);
void DrawSideBus(Painter& paint, const Frame& frame, int model, const SideBusState& state);

// The garage's picture of bus `model`, fitted to `box` on a turntable.
void DrawGarageBus(Painter& paint, const Rect& box, int model, double seconds);

}  // namespace app::window
