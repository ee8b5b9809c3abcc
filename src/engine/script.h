#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"

namespace engine {

class Collider;
class Script;

// What a script needs of the part that runs its routines and delayed calls.
class ScriptScheduler {
 public:
  ScriptScheduler(const ScriptScheduler&) = delete;
  ScriptScheduler& operator=(const ScriptScheduler&) = delete;

  virtual Coroutine StartRoutine(Script& owner, Routine routine) = 0;
  virtual void StopRoutine(Script& owner, Coroutine routine) = 0;
  virtual void StopRoutines(Script& owner) = 0;
  virtual void AddInvoke(Script& owner, std::string_view method, double delay, double repeat) = 0;
  // An empty name: all of them.
  virtual void CancelInvokes(Script& owner, std::string_view method) = 0;
  virtual bool IsInvoking(const Script& owner, std::string_view method) const = 0;

 protected:
  ScriptScheduler() = default;
  ~ScriptScheduler() = default;
};

// A method that a delayed call can name.
struct NamedMethod {
  std::string name;
  std::function<void(Script&)> call;
};
using MethodTable = std::vector<NamedMethod>;

template <class T>
MethodTable MakeMethodTable(std::initializer_list<std::pair<const char*, void (T::*)()>> methods) {
  MethodTable table;
  for (auto [name, method] : methods) {
    table.push_back({name, [method](Script& s) { (static_cast<T&>(s).*method)(); }});
  }
  return table;
}

// The base of every controller. The engine calls the hooks; the order within a frame is
// the engine's frame loop.
class Script : public Behaviour {
 public:
  Script() { script_ = this; }
  // Starts a routine; it runs at once up to its first wait.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(Coroutine routine);
  void StopAllCoroutines();

  // Delayed calls by name, counted in scaled time. They go on while the object is
  // inactive and end only by CancelInvoke or the object's destruction.
  void Invoke(std::string_view method, double delaySeconds);
  void InvokeRepeating(std::string_view method, double delaySeconds, double repeatSeconds);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;

  // The methods that delayed calls may name; a class lists its own.
  virtual const MethodTable& NamedMethods() const;

  // The hooks called every step or frame. The base's do nothing and say so the first time,
  // and the engine stops calling them on that script: most scripts leave most of them alone.
  enum TickHook : std::uint8_t { kFixedUpdate, kUpdate, kLateUpdate, kTickHooks };

  virtual void Start() {}
  virtual void FixedUpdate() { Idle(kFixedUpdate); }
  virtual void Update() { Idle(kUpdate); }
  virtual void LateUpdate() { Idle(kLateUpdate); }
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnDrawGizmos() {}
  // Every frame while the pointer that went down on this object is held.
  virtual void OnMouseDrag() {}

  bool started() const { return started_; }

 private:
  friend class ObjectStore;
  void Idle(TickHook hook);
  bool started_ = false;
  bool startQueued_ = false;
  std::uint8_t idleHooks_ = 0;            // one bit per TickHook
  std::size_t slot_ = 0;                  // place in the object store's list of scripts
  ScriptScheduler* scheduler_ = nullptr;  // given by the store when attached
};

}  // namespace engine
