#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Behaviour;
class Collider;
class GameObject;
class Script;
class Transform;

// Anything attached to a scene object.
class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *gameObject_; }
  // Kept beside the object: scripts ask for it many times a frame.
  Transform& transform() const { return *transform_; }
  const std::string& objectName() const;
  // What this component is to the frame loop, known from its construction: the loop asks for
  // every component it switches on or off, and a cast that fails walks the class tree.
  Behaviour* asBehaviour() const { return behaviour_; }
  Script* asScript() const { return script_; }
  Collider* asCollider() const { return collider_; }

 protected:
  Component() = default;
  bool attached() const { return gameObject_ != nullptr; }

 private:
  friend class GameObject;
  friend class ObjectStore;
  friend class Behaviour;
  GameObject* gameObject_ = nullptr;
  Transform* transform_ = nullptr;

 protected:
  Behaviour* behaviour_ = nullptr;
  Script* script_ = nullptr;
  Collider* collider_ = nullptr;
};

// A component that can be switched on and off on its own, and hears its object's life.
class Behaviour : public Component {
 public:
  Behaviour() { behaviour_ = this; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // On, its object active in the hierarchy, and awake.
  bool isActiveAndEnabled() const { return live_; }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class ObjectStore;
  friend class GameObject;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;
  bool destroyed_ = false;
};

}  // namespace engine
