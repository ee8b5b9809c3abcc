/*
 * Decides whether two colliders overlap in world space and finds the body that carries a collider.
 * Overlaps picks the test by the pair of shapes: centre distance for spheres, separating axes for
 * boxes, and the closest point of the box for a mixed pair. Volumes that just touch count as
 * overlapping.
 */
#include "engine/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/gameobject.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
  const std::uint64_t stamp = gameObject().host().structureStamp();
  // A null result is kept as well, so a collider without a body climbs its parents once per
  // structure stamp.
  if (bodyStamp_ == stamp) return body_;
  body_ = nullptr;
  for (const Transform* t = &transform(); t != nullptr && body_ == nullptr; t = t->parent()) {
    body_ = t->gameObject().GetComponent<Rigidbody>();
  }
  bodyStamp_ = stamp;
  return body_;
}

vec3 Collider::worldCenter() const {
  // Most volumes sit on their object's own place: a turned zero is zero, and adding it only
  // turns a negative zero positive, as the full transform would.
  if (center.x == 0.0f && center.y == 0.0f && center.z == 0.0f && !std::signbit(center.x) &&
      !std::signbit(center.y) && !std::signbit(center.z)) {
    return transform().position() + vec3{0.0f};
  }
  return transform().TransformPoint(center);
}

const std::string& Collider::tag() const {
  return gameObject().tag;
}

namespace {

struct Box {
  vec3 center;
  quat rotation;
  vec3 half;
};

Box AsBox(const BoxCollider& c) {
  return {c.worldCenter(), c.transform().rotation(), c.size * 0.5f};
}

// Closest point of a box to a point, in world space.
vec3 ClosestPoint(const Box& box, vec3 p) {
  vec3 local = glm::inverse(box.rotation) * (p - box.center);
  // With a half size of 1, a local x of 3 becomes 1. A point inside the box stays as it is, so its
  // distance comes out as zero.
  local = glm::clamp(local, -box.half, box.half);
  return box.center + box.rotation * local;
}

// Separating axis test of two oriented boxes.
bool BoxesOverlap(const Box& a, const Box& b) {
  vec3 axesA[3] = {a.rotation * kRight, a.rotation * kUp, a.rotation * kForward};
  vec3 axesB[3] = {b.rotation * kRight, b.rotation * kUp, b.rotation * kForward};
  vec3 d = b.center - a.center;
  auto separated = [&](vec3 axis) {
    float len = glm::length(axis);
    // Parallel edges have a cross product near zero, which gives no direction to test; the other
    // axes decide.
    if (len < 1e-6f) return false;
    axis /= len;
    float ra = 0.0f;
    float rb = 0.0f;
    for (int i = 0; i < 3; ++i) {
      ra += a.half[i] * std::abs(glm::dot(axesA[i], axis));
      rb += b.half[i] * std::abs(glm::dot(axesB[i], axis));
    }
    // There is a gap when the centres lie further apart along the axis than both half extents
    // together: with 1 and 1, a distance of 2.5 separates and 2 does not.
    return std::abs(glm::dot(d, axis)) > ra + rb;
  };
  for (int i = 0; i < 3; ++i) {
    if (separated(axesA[i]) || separated(axesB[i])) return false;
  }
  // Two boxes can miss each other edge to edge with no face axis showing it, hence the nine cross
  // products.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (separated(glm::cross(axesA[i], axesB[j]))) return false;
    }
  }
  return true;
}

}  // namespace

bool Overlaps(const Collider& a, const Collider& b) {
  using Shape = Collider::Shape;
  auto sphere = [](const Collider& c) {
    return c.shape() == Shape::Sphere ? static_cast<const SphereCollider*>(&c) : nullptr;
  };
  auto box = [](const Collider& c) {
    return c.shape() == Shape::Box ? static_cast<const BoxCollider*>(&c) : nullptr;
  };
  const SphereCollider* sa = sphere(a);
  const SphereCollider* sb = sphere(b);
  const BoxCollider* ba = box(a);
  const BoxCollider* bb = box(b);
  if (sa != nullptr && sb != nullptr) {
    float r = sa->radius + sb->radius;
    vec3 d = sa->worldCenter() - sb->worldCenter();
    // Squares are compared to spare the root: radii of 0.5 and 0.5 reach centres up to 1 apart.
    return glm::dot(d, d) <= r * r;
  }
  if (ba != nullptr && bb != nullptr) return BoxesOverlap(AsBox(*ba), AsBox(*bb));
  const SphereCollider* ball = sa != nullptr ? sa : sb;
  const BoxCollider* block = ba != nullptr ? ba : bb;
  // A collider of shape None ends here, and overlaps nothing.
  if (ball == nullptr || block == nullptr) return false;
  vec3 c = ball->worldCenter();
  vec3 d = ClosestPoint(AsBox(*block), c) - c;
  return glm::dot(d, d) <= ball->radius * ball->radius;
}

}  // namespace engine
