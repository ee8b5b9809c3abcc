#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/transform.h"

namespace engine {

class Behaviour;
class Engine;
class GameObject;
class Script;

// What an object and its components need of the part that keeps them: it hears of what is
// attached, moved in the hierarchy or switched on and off.
class ObjectHost {
 public:
  ObjectHost(const ObjectHost&) = delete;
  ObjectHost& operator=(const ObjectHost&) = delete;

  // Changes whenever an object moves in the hierarchy, or a component comes or goes, so what
  // is worked out from them (a collider's body) is kept until then.
  std::uint64_t structureStamp() const { return structureStamp_; }
  // Changes whenever a behaviour (a collider, a script) goes live or stops being so: what is
  // worked out from which of them are on is kept until then.
  std::uint64_t liveStamp() const { return liveStamp_; }

  virtual void Attach(GameObject& object, Component& component) = 0;
  virtual void HierarchyChanged(GameObject& object) = 0;
  virtual void Refresh(Behaviour& behaviour) = 0;
  // Whether to call a script's per-step hooks, after its state or its idle hooks changed.
  virtual void SyncTicking(Script& script) = 0;

 protected:
  ObjectHost() = default;
  ~ObjectHost() = default;

  std::uint64_t structureStamp_ = 1;
  std::uint64_t liveStamp_ = 1;
};

// A scene object: a name, a tag, an active flag, a transform and components.
class GameObject {
 public:
  GameObject(ObjectHost& host, Engine& engine, std::string name, std::uint64_t id);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";

  std::uint64_t id() const { return id_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Engine& engine() const { return *engine_; }
  // The part of the engine that keeps this object and runs its life.
  ObjectHost& host() const { return *host_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // Destroy() asked: gone at the end of the frame.
  bool destroying() const { return destroying_; }

  // The names of the parents and this one, joined by "/".
  std::string Path() const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }

  // Matches by dynamic_cast, so asking for a base class also finds derived components. The
  // earliest added match wins, and null means there is none; the active flag plays no part.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }

  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children()) {
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }

  // Appends to `out` without clearing it, and takes each match on an object, not just the first.
  // An inactive object ends its whole branch unless includeInactive is set.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (Transform* child : transform_.children()) {
      child->gameObject().GetComponentsInChildren(out, includeInactive);
    }
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class ObjectStore;
  friend class Transform;
  void Attach(std::unique_ptr<Component> component);

  ObjectHost* host_;
  Engine* engine_;
  std::uint64_t id_;
  Transform transform_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool kept_ = false;        // survives scene loads
  bool destroying_ = false;  // Destroy() asked; gone at the end of the frame
  // Declared after the transform, so it is destroyed first, while the transform the components
  // point to still exists.
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
