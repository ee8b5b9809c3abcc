#include "engine/transform.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/gameobject.h"

namespace engine {

vec3 Transform::position() const {
  return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(vec3 world) {
  localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(world) : world;
}

quat Transform::rotation() const {
  return parent_ != nullptr ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(quat world) {
  world = glm::normalize(world);
  localRotation_ =
      parent_ != nullptr ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
}

vec3 Transform::TransformPoint(vec3 local) const {
  vec3 p = localRotation_ * local + localPosition_;
  return parent_ != nullptr ? parent_->TransformPoint(p) : p;
}

vec3 Transform::InverseTransformPoint(vec3 world) const {
  vec3 p = parent_ != nullptr ? parent_->InverseTransformPoint(world) : world;
  return glm::inverse(localRotation_) * (p - localPosition_);
}

vec3 Transform::InverseTransformDirection(vec3 world) const {
  return glm::inverse(rotation()) * world;
}

void Transform::Translate(vec3 delta, Space space) {
  vec3 worldDelta = space == Space::Self ? rotation() * delta : delta;
  SetPosition(position() + worldDelta);
}

void Transform::Rotate(vec3 eulerDegrees, Space space) {
  quat q = Euler(eulerDegrees);
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(vec3 axis, float degrees, Space space) {
  quat q = AngleAxis(degrees, axis);
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * q);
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
  if (parent_ != nullptr) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
  }
  owner_->engine().HierarchyChanged(*owner_);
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
