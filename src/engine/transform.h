#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

// Position and rotation of a scene object, relative to its parent. The world position and
// rotation are kept until this transform or one of its parents changes, so reading them costs
// a load; a change marks the subtree below it.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(vec3 p) {
    localPosition_ = p;
    Moved();
  }
  quat localRotation() const {
    if (spins_ != 0) ApplySpins();
    return localRotation_;
  }
  void SetLocalRotation(quat q) {
    spins_ = 0;  // whatever turns were waiting, this is the rotation now
    localRotation_ = glm::normalize(q);
    Moved();
  }
  vec3 localEulerAngles() const { return EulerAngles(localRotation()); }
  void SetLocalEulerAngles(vec3 degrees) {
    spins_ = 0;
    localRotation_ = Euler(degrees);
    Moved();
  }
  // The same as SetLocalRotation(localRotation() * turn), for a wheel turned every frame that
  // nothing may look at: turns in a row by the same quaternion wait as a count and are made,
  // one by one and in order, when anything reads this transform or what hangs below it.
  void Spin(quat turn) {
    if (spins_ == 0) {
      spinTurn_ = turn;
    } else if (std::memcmp(&turn, &spinTurn_, sizeof turn) != 0) {
      ApplySpins();
      spinTurn_ = turn;
    }
    ++spins_;
    // The world rotation below this one changes with every turn, made or waiting.
    Moved();
  }

  vec3 position() const {
    if (stale_) Refresh();
    return worldPosition_;
  }
  // Goes up each time anything (this transform, a parent, a new parent) changes the world pose.
  // A value read here belongs to the pose as it is now: while it stays the same, so does the
  // pose, and a reader that keeps a copy of the pose can skip looking at it again.
  std::uint32_t changes() const {
    if (stale_) Refresh();
    return changes_;
  }
  void SetPosition(vec3 world);
  quat rotation() const {
    if (stale_) Refresh();
    return worldRotation_;
  }
  // The inverse of the world rotation, kept like it: turns world directions into this one's.
  quat inverseRotation() const {
    if (stale_) Refresh();
    if (!inverseKnown_) {
      worldInverse_ = glm::inverse(worldRotation_);
      inverseKnown_ = true;
    }
    return worldInverse_;
  }
  void SetRotation(quat world);
  // Both at once, exactly as SetPosition then SetRotation: a bus or a map marker moved every
  // step pays for one call and one look at its parent.
  void SetPositionAndRotation(vec3 world, quat turn);
  vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(vec3 degrees) { SetRotation(Euler(degrees)); }

  // Degrees about the up axis that forward points to on the ground: 0 faces +z, 90 faces +x.
  // Kept like the world rotation, as drivers and cameras ask for it several times a step.
  float heading() const;
  // EulerYaw(rotation()), to the bit, sharing the heading's work where the two read the same.
  float yaw() const;

  vec3 right() const { return rotation() * kRight; }
  vec3 up() const { return rotation() * kUp; }
  vec3 forward() const { return rotation() * kForward; }

  vec3 TransformPoint(vec3 local) const { return rotation() * local + position(); }
  vec3 InverseTransformPoint(vec3 world) const;
  vec3 TransformDirection(vec3 local) const { return rotation() * local; }
  vec3 InverseTransformDirection(vec3 world) const;

  void Translate(vec3 delta, Space space = Space::Self);
  void Rotate(vec3 eulerDegrees, Space space = Space::Self);
  void Rotate(vec3 axis, float degrees, Space space = Space::Self);
  // Turns about a world axis through a world point, moving the position with it.
  void RotateAround(vec3 point, vec3 axis, float degrees);

  Transform* parent() const { return parent_; }
  // Keeps the world position and rotation unless told otherwise. nullptr detaches.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const { return *children_.at(index); }
  const std::vector<Transform*>& children() const { return children_; }
  // A child by name, or a path of names "a/b/c" below this one; nullptr if none.
  Transform* Find(std::string_view path) const;
  Transform& root();
  bool IsChildOf(const Transform& ancestor) const;

 private:
  friend class ObjectStore;
  friend class PhysicsWorld;
  // Marks this transform and everything below it for recomputing. A stale transform's
  // children are stale too, so the walk stops at the first one already marked.
  void Moved() {
    if (!stale_) MarkSubtree();
  }
  void MarkSubtree();
  void Refresh() const;
  // What a refresh clears once the world pose is worked out.
  void Refreshed() const;
  void ApplySpins() const;
  void KnowHeading(vec3 forward) const;
  // Whether the world pose is exactly +0 place and the unit turn (1, +0, +0, +0), as the
  // race's folders of buses and map markers are: setting a world pose below it can then keep
  // the values it is given (see SetPosition and SetRotation).
  bool AtOrigin() const {
    if (stale_) Refresh();
    if (!originKnown_) {
      const vec3 noPlace{0.0f};
      const quat noTurn{1.0f, 0.0f, 0.0f, 0.0f};
      atOrigin_ = std::memcmp(&worldPosition_, &noPlace, sizeof noPlace) == 0 &&
                  std::memcmp(&worldRotation_, &noTurn, sizeof noTurn) == 0;
      originKnown_ = true;
    }
    return atOrigin_;
  }
  vec3 LocalPositionFor(vec3 world) const;
  quat LocalRotationFor(quat unitWorld) const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  vec3 localPosition_{0.0f};
  // With the waiting spins made, what the local rotation is; a read makes them.
  mutable quat localRotation_ = kIdentity;
  mutable quat spinTurn_ = kIdentity;
  mutable std::uint32_t spins_ = 0;
  mutable vec3 worldPosition_{0.0f};
  mutable quat worldRotation_ = kIdentity;
  mutable quat worldInverse_ = kIdentity;
  mutable bool stale_ = false;
  // Counted where the pose goes stale, which every change does unless it is stale already: a
  // count read from a pose that is up to date is passed at the next change.
  std::uint32_t changes_ = 0;
  // Every child is stale (and so is all below them): a move need not walk them again. A child
  // that refreshes clears it.
  mutable bool childrenStale_ = false;
  mutable bool inverseKnown_ = false;
  mutable bool originKnown_ = false;
  mutable bool atOrigin_ = false;
  mutable bool headingKnown_ = false;
  mutable float heading_ = 0.0f;
};

}  // namespace engine
