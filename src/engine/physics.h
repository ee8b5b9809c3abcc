#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/transform.h"

namespace engine {

// A body that physics moves by its velocity each fixed step; a kinematic body stays put.
class Rigidbody : public Component {
 public:
  bool isKinematic = false;
  vec3 velocity{0.0f};
  vec3 angularVelocity{0.0f};  // radians per second, world axes
};

// A volume on an object. Triggers report contacts to the scripts of both objects (and of
// the object whose body carries them); contacts need a body on at least one side.
class Collider : public Behaviour {
 public:
  enum class Shape { None, Box, Sphere };

  Collider() { collider_ = this; }

  bool isTrigger = false;
  vec3 center{0.0f};  // in the object's own coordinates
  // Another physics world (the side-view levels) finds this volume's contacts and calls the
  // hooks itself, so the engine's own overlap test leaves it out.
  bool simulatedElsewhere = false;

  Shape shape() const { return shape_; }
  // The body on this object or the nearest parent that has one; kept until the hierarchy or
  // the components of the scene change.
  Rigidbody* attachedRigidbody() const;
  vec3 worldCenter() const;
  const std::string& tag() const;

 protected:
  explicit Collider(Shape shape) : shape_(shape) { collider_ = this; }

 private:
  friend class PhysicsWorld;
  Shape shape_ = Shape::None;
  std::uint64_t colliderId_ = 0;
  int livePlace_ = -1;  // in the physics world's list of live volumes
  mutable Rigidbody* body_ = nullptr;
  mutable std::uint64_t bodyStamp_ = 0;  // the scene's structure when `body_` was found
  // The member of the ground grid that carries `memberBody_`, as of that grid's membership.
  mutable int member_ = -1;
  mutable const Rigidbody* memberBody_ = nullptr;
  mutable std::uint64_t memberVersion_ = 0;
};

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(Shape::Box) {}
  vec3 size{1.0f};
};

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(Shape::Sphere) {}
  float radius = 0.5f;
};

// True when the two volumes overlap, in world space.
bool Overlaps(const Collider& a, const Collider& b);

}  // namespace engine
