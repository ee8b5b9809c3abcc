#pragma once

#include <SDL.h>

#include "engine/math.h"

namespace engine {
class Transform;
}

namespace app::window {

// The ground plane seen from above: a world point at the centre, the world direction that
// points up on screen, and pixels per metre.
struct GroundView {
  float cx = 0, cz = 0;
  float cosH = 1, sinH = 0;  // heading: up on screen is (sinH, cosH) in world x, z
  float scale = 1;
  float sx = 0, sy = 0;  // screen centre

  SDL_FPoint ToScreen(float x, float z) const {
    const float rx = x - cx, rz = z - cz;
    const float u = rx * cosH - rz * sinH;
    const float v = rx * sinH + rz * cosH;
    return {sx + u * scale, sy - v * scale};
  }
  void ToWorld(float px, float py, float& x, float& z) const {
    const float u = (px - sx) / scale, v = -(py - sy) / scale;
    x = cx + u * cosH + v * sinH;
    z = cz - u * sinH + v * cosH;
  }
};

// The heading (up on screen) that an object looking at the ground gives: its forward along
// the ground, or its up when it looks straight down.
void HeadingOf(const engine::Transform& t, float& cosH, float& sinH);

// An object's own axes along the ground, for boxes.
void GroundAxes(const engine::Transform& t, engine::vec2& right, engine::vec2& forward);

}  // namespace app::window
