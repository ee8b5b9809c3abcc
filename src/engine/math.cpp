#include "engine/math.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace engine {

float Wrap360(float degrees) {
  // Inside a turn either way the remainder is the angle itself, exactly: no division needed.
  float d = std::abs(degrees) < 360.0f ? degrees : std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // Values a hair below 360 read as 0, so a full turn comes back to where it began.
  if (d >= 360.0f - 1e-4f) d = 0.0f;
  return d;
}

quat AngleAxis(float degrees, vec3 axis) {
  // A unit axis is its own normal, and no turn needs no sine: both give what the full
  // computation gives, signs of zero included.
  const vec3 unit = glm::dot(axis, axis) == 1.0f ? axis : glm::normalize(axis);
  if (std::bit_cast<std::uint32_t>(degrees) == 0u) return quat(1.0f, unit * 0.0f);
  return glm::angleAxis(glm::radians(degrees), unit);
}

quat Euler(float xDegrees, float yDegrees, float zDegrees) {
  return AngleAxis(yDegrees, kUp) * AngleAxis(xDegrees, kRight) * AngleAxis(zDegrees, kForward);
}

float EulerPitch(const quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  return Wrap360(glm::degrees(std::asin(std::clamp(-m[2][1], -1.0f, 1.0f))));
}

float EulerYaw(const quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  const float y =
      std::abs(sx) < 0.9999f ? std::atan2(m[2][0], m[2][2]) : std::atan2(-m[0][2], m[0][0]);
  return Wrap360(glm::degrees(y));
}

vec3 EulerAngles(const quat& q) {
  // Rotation matrix R = Ry * Rx * Rz; read the angles back from its entries.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // glm is column-major: m[col][row].
  float r12 = m[2][1];
  float sx = std::clamp(-r12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);  // r02, r22
    z = std::atan2(m[0][1], m[1][1]);  // r10, r11
  } else {
    // Looking straight up or down: heading and roll share one axis; put it all in y.
    y = std::atan2(-m[0][2], m[0][0]);  // -r20, r00
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

}  // namespace engine
