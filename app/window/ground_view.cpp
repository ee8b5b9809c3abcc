/*
 * Projects an object's axes onto the ground plane (world x and z) and normalises them, with
 * fallbacks so that a near-vertical axis does not lead to a division by almost zero.
 */
#include "app/window/ground_view.h"

#include <cmath>

#include "engine/transform.h"

namespace app::window {

void HeadingOf(const engine::Transform& t, float& cosH, float& sinH) {
  engine::vec3 d = t.forward();
  if (std::hypot(d.x, d.z) < 0.1f) d = t.up();
  const float len = std::hypot(d.x, d.z);
  if (len < 1e-3f) {
    cosH = 1;
    sinH = 0;
    return;
  }
  sinH = d.x / len;
  cosH = d.z / len;
}

void GroundAxes(const engine::Transform& t, engine::vec2& right, engine::vec2& forward) {
  const engine::vec3 r = t.right();
  const engine::vec3 f = t.forward();
  const float rl = std::hypot(r.x, r.z);
  const float fl = std::hypot(f.x, f.z);
  if (rl > 1e-3f) {
    right = {r.x / rl, r.z / rl};
    // With forward near vertical, right is turned a quarter instead: right (1, 0) gives forward
    // (0, 1), matching the default at the end.
    forward = fl > 1e-3f ? engine::vec2{f.x / fl, f.z / fl} : engine::vec2{-right.y, right.x};
  } else if (fl > 1e-3f) {
    forward = {f.x / fl, f.z / fl};
    right = {forward.y, -forward.x};
  } else {
    right = {1, 0};
    forward = {0, 1};
  }
}

}  // namespace app::window
