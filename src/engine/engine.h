#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/frame_services.h"
#include "engine/gameobject.h"
#include "engine/object_store.h"
#include "engine/physics_world.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/script.h"

namespace engine {

struct EngineOptions {
  std::uint64_t seed = 0;
  int asyncLoadFrames = 10;  // frames an asynchronous scene load takes
};

// The engine of a run: it owns its parts (the scenes, the object store, the scheduler, the
// physics world and the device's services) and runs the frame loop over them.
class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this run; controllers reach it through the free functions below.
  static Engine& Get();
  static Engine* Current();

  BuildList& buildList() { return scenes_.buildList(); }
  const SceneInfo& activeScene() const { return scenes_.activeScene(); }

  // One frame: scene switch, Start, physics steps, Update, routines and delayed calls,
  // LateUpdate, the device's services, debug drawing.
  void Step(double frameSeconds);
  void RunFrames(int frames, double frameSeconds = 1.0 / 60.0);
  void RunSeconds(double seconds, double frameSeconds = 1.0 / 60.0);

  ObjectStore& objectStore() { return objects_; }
  Scheduler& scheduler() { return scheduler_; }
  PhysicsWorld& physics() { return physics_; }
  FrameServices& services() { return services_; }

  GameObject& CreateObject(std::string name, GameObject* parent = nullptr) {
    return objects_.CreateObject(std::move(name), parent);
  }
  // Gone at the end of the frame, with its children.
  void Destroy(GameObject& object) { objects_.Destroy(object); }
  // The object (a root) and its children survive scene loads.
  void DontDestroyOnLoad(GameObject& object) { objects_.DontDestroyOnLoad(object); }

  // Active objects only. A path "parent/child" names an object by its last parents.
  GameObject* Find(std::string_view nameOrPath) const { return objects_.Find(nameOrPath); }
  void FindAll(std::string_view nameOrPath, std::vector<GameObject*>& out,
               bool includeInactive = false) const {
    objects_.FindAll(nameOrPath, out, includeInactive);
  }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_.objects(); }

  template <class T>
  T* FindObjectOfType() const {
    return objects_.FindObjectOfType<T>();
  }

  bool RequestLoad(int buildIndex) { return scenes_.RequestLoad(buildIndex); }
  std::shared_ptr<AsyncOperation> RequestLoadAsync(int buildIndex) {
    return scenes_.RequestLoadAsync(buildIndex);
  }

  // See FrameServices. A covered frame runs nothing of the game: only unscaled time, the
  // device's services and the main-thread actions go on.
  int AddFrameService(std::function<void()> service) { return services_.Add(std::move(service)); }
  void RemoveFrameService(int id) { services_.Remove(id); }
  void SetCoverCheck(std::function<bool()> covered) { services_.SetCoverCheck(std::move(covered)); }
  bool covered() const { return services_.covered(); }

  bool drawGizmos = false;
  int asyncLoadFrames() const { return scenes_.asyncLoadFrames(); }

  // See ObjectHost::structureStamp.
  std::uint64_t structureStamp() const { return objects_.structureStamp(); }

 private:
  void CoveredFrame(double frameSeconds);
  void SwitchScene(int buildIndex);
  void PhysicsStep();

  EngineOptions options_;
  SceneLoader scenes_;
  Scheduler scheduler_;
  PhysicsWorld physics_;
  ObjectStore objects_;
  FrameServices services_;

  Engine* previous_ = nullptr;
};

// The controllers' short forms.
inline GameObject* Find(std::string_view nameOrPath) {
  return Engine::Get().Find(nameOrPath);
}
inline GameObject& CreateObject(std::string name, GameObject* parent = nullptr) {
  return Engine::Get().CreateObject(std::move(name), parent);
}
inline void Destroy(GameObject& object) {
  Engine::Get().Destroy(object);
}
inline void DontDestroyOnLoad(GameObject& object) {
  Engine::Get().DontDestroyOnLoad(object);
}
template <class T>
T* FindObjectOfType() {
  return Engine::Get().FindObjectOfType<T>();
}

}  // namespace engine
