#include "engine/transform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/gameobject.h"

namespace engine {

namespace {

// What adding a zero of either sign leaves as it is: every finite value but -0 (-0 + +0 is +0).
bool KeepsThroughZeros(float v) {
  return std::isfinite(v) && std::bit_cast<std::uint32_t>(v) != 0x80000000u;
}

}  // namespace

void Transform::MarkSubtree() {
  stale_ = true;
  ++changes_;
  if (childrenStale_) return;
  for (Transform* child : children_) {
    if (!child->stale_) child->MarkSubtree();
  }
  childrenStale_ = true;
}

void Transform::Refresh() const {
  if (spins_ != 0) ApplySpins();
  // Parents first: a parent that is up to date answers with a load.
  if (parent_ != nullptr) {
    const vec3& p = localPosition_;
    const quat& q = localRotation_;
    // Under a parent at +0, unturned, the turn (1, +0, +0, +0) and the place +0 add zeros to
    // each part, as in LocalPositionFor and LocalRotationFor.
    if (parent_->AtOrigin() && KeepsThroughZeros(p.x) && KeepsThroughZeros(p.y) &&
        KeepsThroughZeros(p.z) && KeepsThroughZeros(q.w) && KeepsThroughZeros(q.x) &&
        KeepsThroughZeros(q.y) && KeepsThroughZeros(q.z)) {
      worldPosition_ = p;
      worldRotation_ = q;
    } else {
      worldPosition_ = parent_->TransformPoint(p);
      worldRotation_ = parent_->rotation() * q;
    }
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
  }
  Refreshed();
}

void Transform::Refreshed() const {
  inverseKnown_ = false;
  originKnown_ = false;
  headingKnown_ = false;
  stale_ = false;
  if (parent_ != nullptr) parent_->childrenStale_ = false;
}

void Transform::ApplySpins() const {
  for (; spins_ != 0; --spins_) localRotation_ = glm::normalize(localRotation_ * spinTurn_);
}

void Transform::KnowHeading(vec3 forward) const {
  heading_ = glm::degrees(std::atan2(forward.x, forward.z));
  headingKnown_ = true;
}

float Transform::heading() const {
  if (stale_) Refresh();
  if (!headingKnown_) KnowHeading(worldRotation_ * kForward);
  return heading_;
}

float Transform::yaw() const {
  if (stale_) Refresh();
  // EulerYaw takes the atan2 of two entries of the normalised rotation's matrix, unless it
  // looks straight up or down. For a turn about the up axis alone those are, often to the bit,
  // the forward direction's x and z that the heading takes the atan2 of: then the two share it.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(worldRotation_));
  if (std::abs(std::clamp(-m[2][1], -1.0f, 1.0f)) < 0.9999f) {
    const vec3 f = worldRotation_ * kForward;
    if (std::bit_cast<std::uint32_t>(f.x) == std::bit_cast<std::uint32_t>(m[2][0]) &&
        std::bit_cast<std::uint32_t>(f.z) == std::bit_cast<std::uint32_t>(m[2][2])) {
      if (!headingKnown_) KnowHeading(f);
      return Wrap360(heading_);
    }
  }
  return EulerYaw(worldRotation_);
}

vec3 Transform::LocalPositionFor(vec3 world) const {
  if (parent_ == nullptr) return world;
  // Under a parent at +0, unturned: taking away +0 leaves every value as it is, and the
  // inverse turn (1, -0, -0, -0) has a zero factor in every product but the value times 1,
  // so each part comes out as the value plus zeros.
  if (parent_->AtOrigin() && KeepsThroughZeros(world.x) && KeepsThroughZeros(world.y) &&
      KeepsThroughZeros(world.z)) {
    return world;
  }
  return parent_->InverseTransformPoint(world);
}

quat Transform::LocalRotationFor(quat unitWorld) const {
  if (parent_ == nullptr) return unitWorld;
  // The same as for the place: the product with (1, -0, -0, -0) is each part plus zeros.
  // The normalising after it stays, since normalising twice is not always normalising once.
  if (parent_->AtOrigin() && KeepsThroughZeros(unitWorld.w) && KeepsThroughZeros(unitWorld.x) &&
      KeepsThroughZeros(unitWorld.y) && KeepsThroughZeros(unitWorld.z)) {
    return glm::normalize(unitWorld);
  }
  return glm::normalize(parent_->inverseRotation() * unitWorld);
}

void Transform::SetPosition(vec3 world) {
  localPosition_ = LocalPositionFor(world);
  Moved();
}

void Transform::SetRotation(quat world) {
  world = glm::normalize(world);
  spins_ = 0;
  // LocalRotationFor's shortcut without the call, for a map marker every time its bus turns.
  if (parent_ != nullptr && parent_->AtOrigin() && KeepsThroughZeros(world.w) &&
      KeepsThroughZeros(world.x) && KeepsThroughZeros(world.y) && KeepsThroughZeros(world.z)) {
    localRotation_ = glm::normalize(world);
  } else {
    localRotation_ = LocalRotationFor(world);
  }
  Moved();
}

void Transform::SetPositionAndRotation(vec3 world, quat turn) {
  // Neither depends on this transform's own pose, only on the parent's.
  const quat unit = glm::normalize(turn);
  if (parent_ != nullptr && parent_->AtOrigin() && KeepsThroughZeros(world.x) &&
      KeepsThroughZeros(world.y) && KeepsThroughZeros(world.z) && KeepsThroughZeros(unit.w) &&
      KeepsThroughZeros(unit.x) && KeepsThroughZeros(unit.y) && KeepsThroughZeros(unit.z)) {
    // Both shortcuts of LocalPositionFor and LocalRotationFor at once, for a bus every step.
    localPosition_ = world;
    localRotation_ = glm::normalize(unit);
    spins_ = 0;
    Moved();
    // The world pose is then what a refresh would find (see Refresh) where the normalised turn
    // keeps through zeros too: a bus's place is read right after its move, so it is known now.
    const quat& q = localRotation_;
    if (KeepsThroughZeros(q.w) && KeepsThroughZeros(q.x) && KeepsThroughZeros(q.y) &&
        KeepsThroughZeros(q.z)) {
      worldPosition_ = localPosition_;
      worldRotation_ = q;
      Refreshed();
    }
    return;
  }
  localPosition_ = LocalPositionFor(world);
  localRotation_ = LocalRotationFor(unit);
  spins_ = 0;
  Moved();
}

vec3 Transform::InverseTransformPoint(vec3 world) const {
  // At +0, unturned, the point comes back as it is, as in LocalPositionFor: the physics step
  // asks the folder of every bus for this each step.
  if (AtOrigin() && KeepsThroughZeros(world.x) && KeepsThroughZeros(world.y) &&
      KeepsThroughZeros(world.z)) {
    return world;
  }
  return inverseRotation() * (world - position());
}

vec3 Transform::InverseTransformDirection(vec3 world) const {
  return inverseRotation() * world;
}

void Transform::Translate(vec3 delta, Space space) {
  vec3 worldDelta = space == Space::Self ? rotation() * delta : delta;
  SetPosition(position() + worldDelta);
}

void Transform::Rotate(vec3 eulerDegrees, Space space) {
  quat q = Euler(eulerDegrees);
  if (space == Space::Self) {
    SetLocalRotation(localRotation() * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(vec3 axis, float degrees, Space space) {
  quat q = AngleAxis(degrees, axis);
  if (space == Space::Self) {
    SetLocalRotation(localRotation() * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::RotateAround(vec3 point, vec3 axis, float degrees) {
  quat q = AngleAxis(degrees, axis);
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent != nullptr && parent->IsChildOf(*this)) return;  // would make a loop
  vec3 worldPosition = position();
  quat worldRotation = rotation();
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  }
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->children_.push_back(this);
    parent_->childrenStale_ = false;
  }
  MarkSubtree();
  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
  }
  owner_->host().HierarchyChanged(*owner_);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : at->children_) {
      if (child->owner_->name == name) {
        next = child;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

}  // namespace engine
