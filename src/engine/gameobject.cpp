/*
 * Builds scene objects, ties new components to them and passes changes of the active flag to the
 * engine.
 */
#include "engine/gameobject.h"

#include "engine/engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string objectName, std::uint64_t id)
    : name(std::move(objectName)), engine_(&engine), id_(id), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  engine_->HierarchyChanged(*this);
}

std::string GameObject::Path() const {
  std::string path = name;
  for (const Transform* t = transform_.parent(); t != nullptr; t = t->parent()) {
    path.insert(0, t->gameObject().name + "/");
  }
  return path;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  // The reference is taken first because push_back moves the pointer away. Both back pointers are
  // set before the engine is given the component.
  Component& c = *component;
  c.gameObject_ = this;
  c.transform_ = &transform_;
  components_.push_back(std::move(component));
  engine_->Attach(*this, c);
}

}  // namespace engine
