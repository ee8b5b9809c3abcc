#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class LensFlare : public Behaviour {
 public:
  Color color{};
  float brightness = 1.0f;
};

struct Material {
  std::string name;
  Color color{};
  vec2 mainTextureOffset{0.0f};
};

// How the window draws an object from above: a box or a disc of the given size.
class Renderer : public Behaviour {
 public:
  enum class Shape { Box, Disc, Line };
  Shape shape = Shape::Box;
  vec3 size{1.0f};
  Material material;
  int layer = 0;         // higher layers draw on top
  bool mapOnly = false;  // seen only through a map camera: minimap markers, track outlines
};

class Camera : public Behaviour {
 public:
  float viewSize = 60.0f;  // half the height of what the camera sees from above
  bool isMap = false;      // drawn as the minimap
  bool sideView = false;   // looks along z at the x-y plane (the editor's vector drawings)
};

// Vector drawings recorded for the window's editor view.
class Gizmos {
 public:
  struct Line {
    vec3 from;
    vec3 to;
    Color color;
  };
  struct Sphere {
    vec3 center;
    float radius;
    Color color;
  };

  static inline Color color{};
  static void DrawLine(vec3 from, vec3 to);
  static void DrawRay(vec3 from, vec3 direction);
  static void DrawWireSphere(vec3 center, float radius);
  static void DrawWireCube(vec3 center, vec3 size);

  static const std::vector<Line>& lines() { return lines_; }
  static const std::vector<Sphere>& spheres() { return spheres_; }
  static void Clear();

 private:
  static inline std::vector<Line> lines_;
  static inline std::vector<Sphere> spheres_;
};

}  // namespace engine
