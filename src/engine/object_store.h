#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gameobject.h"
#include "engine/script.h"

namespace engine {

class Behaviour;
class Engine;
class PhysicsWorld;
class Scheduler;

// The objects of the running scene and the kept ones, and their life: who is awake, live and
// started, what goes at the end of the frame, and which scripts the frame loop calls. It tells
// the scheduler and the physics world of what comes and goes; its objects know it as their host.
class ObjectStore final : public ObjectHost {
 public:
  ObjectStore(Engine& engine, Scheduler& scheduler, PhysicsWorld& physics);
  ~ObjectStore();
  ObjectStore(const ObjectStore&) = delete;
  ObjectStore& operator=(const ObjectStore&) = delete;

  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Gone at the end of the frame, with its children.
  void Destroy(GameObject& object);
  // The object (a root) and its children survive scene loads.
  void DontDestroyOnLoad(GameObject& object);

  // Active objects only. A path "parent/child" names an object by its last parents.
  GameObject* Find(std::string_view nameOrPath) const;
  void FindAll(std::string_view nameOrPath, std::vector<GameObject*>& out,
               bool includeInactive = false) const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  template <class T>
  T* FindObjectOfType() const {
    for (const auto& o : objects_) {
      if (!o->activeInHierarchy() || o->destroying_) continue;
      if (T* t = o->template GetComponent<T>()) return t;
    }
    return nullptr;
  }

  // What objects, components and scripts tell the store of themselves.
  void Attach(GameObject& object, Component& component) override;
  void HierarchyChanged(GameObject& object) override;
  void Refresh(Behaviour& behaviour) override;
  void SyncTicking(Script& script) override;

  // The objects of the scene going out: every root not kept, and those asked to go.
  void DestroyScene();
  // Builds objects with their hooks held back, then wakes them in the order they were made.
  template <class Build>
  void BuildScene(Build&& build);
  // Start, once, for the scripts that went live since.
  void RunStarts() {
    if (!startQueue_.empty()) RunQueuedStarts();
  }
  // Calls `hook` on each script ticking for it in order, reading each one's bit when its turn
  // comes.
  template <class Hook>
  void ForEachTicking(int tickHook, Hook hook);
  // Every script still attached (nullptr for one removed this frame).
  const std::vector<Script*>& scripts() const { return scripts_; }
  // The objects asked to go, go; the scripts' list closes its gaps.
  void EndFrame() {
    if (!pendingDestroy_.empty()) FlushDestroyed();
    if (scriptsRemoved_) DropRemovedScripts();
  }
  // The run is over: the objects go without their hooks.
  void Clear() { objects_.clear(); }

 private:
  void RunQueuedStarts();
  void ActivateFrom(std::size_t firstObject);
  void UpdateFlags(GameObject& object);
  void RunLifecycle(GameObject& object);
  void DestroyObjects(std::vector<GameObject*>& roots);
  void ForgetComponent(Component& component);
  void FlushDestroyed();
  // Closes the gaps that destroyed scripts left in `scripts_`, renumbering the rest.
  void DropRemovedScripts();
  bool Matches(const GameObject& object, std::string_view path) const;

  Engine& engine_;
  Scheduler& scheduler_;
  PhysicsWorld& physics_;
  int building_ = 0;
  std::uint64_t nextObjectId_ = 1;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<GameObject*> destroyScratch_;

  std::vector<Script*> scripts_;
  // Per hook (Script::TickHook), one bit per entry of `scripts_`: live, started, and not left
  // to the base's empty hook. The frame loop skips whole runs of idle scripts at once.
  std::vector<std::uint64_t> ticking_[Script::kTickHooks];
  bool scriptsRemoved_ = false;
  std::vector<Script*> startQueue_;
  std::vector<Script*> startScratch_;
};

template <class Build>
void ObjectStore::BuildScene(Build&& build) {
  const std::size_t first = objects_.size();
  {
    // A builder that throws (a bad data file) must not leave the store building for good.
    struct Building {
      int& depth;
      explicit Building(int& d) : depth(d) { ++depth; }
      ~Building() { --depth; }
    } building(building_);
    build();
  }
  ActivateFrom(first);
}

template <class Hook>
void ObjectStore::ForEachTicking(int tickHook, Hook hook) {
  // Scripts added by a hook wait for the next pass, as the list's length is taken first.
  const std::vector<std::uint64_t>& ticking = ticking_[tickHook];
  const std::size_t n = scripts_.size();
  std::size_t i = 0;
  while (i < n) {
    const std::uint64_t bits = ticking[i / 64] >> (i % 64);
    if (bits == 0) {
      i = (i / 64 + 1) * 64;
      continue;
    }
    i += static_cast<std::size_t>(std::countr_zero(bits));
    if (i >= n) break;
    hook(*scripts_[i]);
    ++i;
  }
}

}  // namespace engine
