#pragma once

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

// Axes of the world: x right, y up, z forward.
inline constexpr vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr vec3 kForward{0.0f, 0.0f, 1.0f};

inline const quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// Euler angles in degrees, applied z first, then x, then y (heading last), the usual
// order for vehicles on a ground plane.
quat Euler(float xDegrees, float yDegrees, float zDegrees);
inline quat Euler(vec3 degrees) {
  return Euler(degrees.x, degrees.y, degrees.z);
}
// The angles of a rotation in the same order, each in [0, 360).
vec3 EulerAngles(const quat& q);
// One of those angles alone, exactly as EulerAngles gives it, for less work.
float EulerPitch(const quat& q);  // about x
float EulerYaw(const quat& q);    // about y, the heading
// An angle in degrees as those give it, in [0, 360).
float Wrap360(float degrees);
quat AngleAxis(float degrees, vec3 axis);

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine
