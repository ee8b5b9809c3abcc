#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gameobject.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/script.h"

namespace engine {

class Behaviour;
class Collider;
class Rigidbody;
class Script;
class Slider;
class Text;
struct NamedMethod;

struct EngineOptions {
  std::uint64_t seed = 0;
  int asyncLoadFrames = 10;  // frames an asynchronous scene load takes
};

// The engine: the objects of the running scene and of the kept objects, the build list,
// and the frame loop that calls the scripts.
class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this run; controllers reach it through the free functions below.
  static Engine& Get();
  static Engine* Current();

  BuildList& buildList() { return buildList_; }
  const SceneInfo& activeScene() const { return activeScene_; }

  // One frame: scene switch, Start, physics steps, Update, routines and delayed calls,
  // LateUpdate, the device's services, debug drawing.
  void Step(double frameSeconds);
  void RunFrames(int frames, double frameSeconds = 1.0 / 60.0);
  void RunSeconds(double seconds, double frameSeconds = 1.0 / 60.0);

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

  bool RequestLoad(int buildIndex);
  std::shared_ptr<AsyncOperation> RequestLoadAsync(int buildIndex);

  // Work of the device's services done once per frame, after LateUpdate (the advertising
  // service delivers what its threads handed over).
  int AddFrameService(std::function<void()> service);
  void RemoveFrameService(int id);
  // What tells whether something of the device (a full-screen advertisement) covers the
  // game. A covered frame runs nothing of the game: only unscaled time, the device's
  // services and the main-thread actions go on. nullptr: never covered.
  void SetCoverCheck(std::function<bool()> covered);
  bool covered() const { return coverCheck_ && coverCheck_(); }

  bool drawGizmos = false;
  int asyncLoadFrames() const { return options_.asyncLoadFrames; }

  // Used by objects, components and routines.
  void Attach(GameObject& object, Component& component);
  void HierarchyChanged(GameObject& object);
  // Changes whenever an object moves in the hierarchy, or a component comes or goes, so what
  // is worked out from them (a collider's body) is kept until then.
  std::uint64_t structureStamp() const { return structureStamp_; }
  void Refresh(Behaviour& behaviour);
  // Whether to call a script's per-step hooks, after its state or its idle hooks changed.
  void SyncTicking(Script& script);
  Coroutine StartRoutine(Script& owner, Routine routine);
  void StopRoutine(Script& owner, Coroutine routine);
  void StopRoutines(Script& owner);
  void AddInvoke(Script& owner, std::string_view method, double delay, double repeat);
  void CancelInvokes(Script& owner, std::string_view method);  // empty: all of them
  bool IsInvoking(const Script& owner, std::string_view method) const;
  std::uint64_t AddSliderTween(Slider& slider, float to, float seconds, bool snapping);
  std::uint64_t AddTextTween(Text& text, std::string to, float seconds, bool scramble);
  void KillTween(std::uint64_t id);
  bool IsTweening(std::uint64_t id) const;

 private:
  struct RoutineRecord {
    Routine::Handle handle;
    Script* owner = nullptr;
    std::uint64_t id = 0;
    bool running = false;
    bool dead = false;
  };
  struct InvokeRecord {
    Script* owner = nullptr;
    const NamedMethod* method = nullptr;
    double due = 0.0;
    double repeat = -1.0;
    std::uint64_t startFrame = 0;
    bool dead = false;
  };
  struct TweenRecord;
  struct Contact {
    std::uint64_t idA, idB;
    Collider* a;
    Collider* b;
    bool operator<(const Contact& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
  };

  void CoveredFrame(double frameSeconds);
  void SwitchScene(int buildIndex);
  void ActivateFrom(std::size_t firstObject);
  void UpdateFlags(GameObject& object);
  void RunLifecycle(GameObject& object);
  void RunStarts();
  void PhysicsStep();
  void Contacts();
  void RunRoutines();
  void RunInvokes();
  void RunTweens();
  void Resume(std::size_t index);
  void DestroyObjects(std::vector<GameObject*>& roots);
  void ForgetComponent(Component& component);
  void FlushDestroyed();
  bool Matches(const GameObject& object, std::string_view path) const;

  EngineOptions options_;
  BuildList buildList_;
  SceneInfo activeScene_;
  int building_ = 0;
  int pendingLoad_ = -1;
  std::shared_ptr<AsyncOperation> pendingAsync_;

  std::uint64_t nextObjectId_ = 1;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<GameObject*> destroyScratch_;

  // Closes the gaps that destroyed scripts left in `scripts_`, renumbering the rest.
  void DropRemovedScripts();
  // Calls `hook` on each script ticking for it in order, reading each one's bit when its turn
  // comes.
  template <class Hook>
  void ForEachTicking(int tickHook, Hook hook);
  std::vector<Script*> scripts_;
  // Per hook (Script::TickHook), one bit per entry of `scripts_`: live, started, and not left
  // to the base's empty hook. The frame loop skips whole runs of idle scripts at once.
  std::vector<std::uint64_t> ticking_[Script::kTickHooks];
  bool scriptsRemoved_ = false;
  std::vector<Script*> startQueue_;
  std::vector<Script*> startScratch_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> colliders_;
  std::uint64_t nextColliderId_ = 1;
  std::vector<Contact> contacts_;
  std::vector<Contact> contactScratch_;
  std::vector<Contact> contactsBefore_;
  struct Volume {
    Collider* collider;
    Rigidbody* body;
    float low, high;  // extent along the sweep's axis
    vec3 center;
    float reach;  // radius of a sphere around the whole volume
  };
  void Touch(const Volume& a, const Volume& b, std::vector<Contact>& now) const;
  std::uint64_t structureStamp_ = 1;
  // Solid volumes never report to each other, and volumes on no body never touch each other,
  // so the sweep pairs only what can report: a crowd of buses or a pile of gates costs nothing
  // among itself.
  std::vector<Volume> triggers_;       // on a body
  std::vector<Volume> fixedTriggers_;  // on no body
  std::vector<Volume> solids_;         // on a body
  std::vector<Volume> fixedSolids_;    // on no body
  double physicsTime_ = 0.0;

  std::vector<RoutineRecord> routines_;
  std::uint64_t nextRoutineId_ = 1;
  std::vector<InvokeRecord> invokes_;
  std::vector<std::unique_ptr<TweenRecord>> tweens_;
  std::uint64_t nextTweenId_ = 1;

  std::vector<std::pair<int, std::function<void()>>> services_;
  std::function<bool()> coverCheck_;
  int nextServiceId_ = 1;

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
