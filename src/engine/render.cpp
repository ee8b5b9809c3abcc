/*
 * Records wireframe shapes in static lists that grow until Clear. Each entry copies the color set
 * at the time of the call, so color must be set before drawing. Rays and cubes are stored as plain
 * lines.
 */
#include "engine/render.h"

namespace engine {

void Gizmos::DrawLine(vec3 from, vec3 to) {
  lines_.push_back({from, to, color});
}

void Gizmos::DrawRay(vec3 from, vec3 direction) {
  DrawLine(from, from + direction);
}

void Gizmos::DrawWireSphere(vec3 center, float radius) {
  spheres_.push_back({center, radius, color});
}

void Gizmos::DrawWireCube(vec3 center, vec3 size) {
  // Corners lie half a size from the center: size (2, 4, 6) gives h = (1, 2, 3), so the faces sit
  // at y -2 and +2.
  vec3 h = size * 0.5f;
  // The four edges of the top and of the bottom face, and the four uprights.
  for (float y : {-h.y, h.y}) {
    DrawLine(center + vec3{-h.x, y, -h.z}, center + vec3{h.x, y, -h.z});
    DrawLine(center + vec3{h.x, y, -h.z}, center + vec3{h.x, y, h.z});
    DrawLine(center + vec3{h.x, y, h.z}, center + vec3{-h.x, y, h.z});
    DrawLine(center + vec3{-h.x, y, h.z}, center + vec3{-h.x, y, -h.z});
  }
  for (float x : {-h.x, h.x}) {
    for (float z : {-h.z, h.z}) DrawLine(center + vec3{x, -h.y, z}, center + vec3{x, h.y, z});
  }
}

void Gizmos::Clear() {
  lines_.clear();
  spheres_.clear();
}

}  // namespace engine
