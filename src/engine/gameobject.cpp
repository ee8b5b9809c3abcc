/*
 * Keeps an object's own state and tells its host about attached components and changes of the
 * active flag.
 */
#include "engine/gameobject.h"

namespace engine {

GameObject::GameObject(ObjectHost& host, Engine& engine, std::string objectName, std::uint64_t id)
    : name(std::move(objectName)), host_(&host), engine_(&engine), id_(id), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  host_->HierarchyChanged(*this);
}

std::string GameObject::Path() const {
  std::string path = name;
  for (const Transform* t = transform_.parent(); t != nullptr; t = t->parent()) {
    // Each parent goes in front: "c" becomes "b/c", then "a/b/c".
    path.insert(0, t->gameObject().name + "/");
  }
  return path;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.gameObject_ = this;
  c.transform_ = &transform_;
  components_.push_back(std::move(component));
  // The host is told last, when the component already has its back pointers and owner.
  host_->Attach(*this, c);
}

}  // namespace engine
