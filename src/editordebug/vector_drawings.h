#pragma once

#include "engine/math.h"
#include "engine/script.h"
#include "engine/script_info.h"

namespace engine {
class Transform;
}

// Small illustrations of vector arithmetic for the editor view (F3). They act only when
// the debug shapes are drawn and take no part in play. Positions and directions are read
// in the x-y plane.

// How closely this object and another face the same way.
class DotProductTest : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  engine::Transform* otherCube = nullptr;
  float lookkNess = 0.0f;  // written on every drawing pass

 protected:
  void OnDrawGizmos() override;
};

// Whether this object lies on the observer's right, within a threshold.
class LookatRadial : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  float presisness = 0.0f;
  engine::Transform* player = nullptr;

 protected:
  void OnDrawGizmos() override;
};

// A world point read in this object's own axes, shown by placing a child there.
class SpaceTransform : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  engine::Transform* childTransform = nullptr;
  engine::vec2 worldSpacePoint{0.0f};

 protected:
  void OnDrawGizmos() override;
};

// Holds a target in the editor's view. It draws and keeps nothing: the squared distance to the
// target has no reader, so it is not worked out.
class VectorsTest : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  engine::Transform* at = nullptr;
  float radius = 2.0f;  // not used in drawing
};

namespace editordebug {

inline constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr engine::Color kYellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr engine::Color kCyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Adds the four drawings to the controllers a scene file may name.
void RegisterScripts();

}  // namespace editordebug
