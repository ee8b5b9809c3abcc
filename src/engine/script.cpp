/*
 * Forwards a script's routines and delayed calls to the engine that owns its game object, passing
 * the script itself so that the engine knows whose they are. These calls need a script already
 * attached to an object.
 */
#include "engine/script.h"

#include "engine/engine.h"

namespace engine {

Coroutine Script::StartCoroutine(Routine routine) {
  return gameObject().engine().StartRoutine(*this, std::move(routine));
}

void Script::StopCoroutine(Coroutine routine) {
  gameObject().engine().StopRoutine(*this, routine);
}

void Script::StopAllCoroutines() {
  gameObject().engine().StopRoutines(*this);
}

void Script::Invoke(std::string_view method, double delaySeconds) {
  // The negative interval marks a call that does not repeat.
  gameObject().engine().AddInvoke(*this, method, delaySeconds, -1.0);
}

void Script::InvokeRepeating(std::string_view method, double delaySeconds, double repeatSeconds) {
  gameObject().engine().AddInvoke(*this, method, delaySeconds, repeatSeconds);
}

void Script::CancelInvoke() {
  gameObject().engine().CancelInvokes(*this, {});
}

void Script::CancelInvoke(std::string_view method) {
  // An empty name means every call to CancelInvokes, so it is stopped here.
  if (!method.empty()) gameObject().engine().CancelInvokes(*this, method);
}

bool Script::IsInvoking(std::string_view method) const {
  return gameObject().engine().IsInvoking(*this, method);
}

void Script::Idle(TickHook hook) {
  // Hook 2, kLateUpdate, sets bit value 4.
  idleHooks_ |= static_cast<std::uint8_t>(1u << hook);
  if (attached()) gameObject().engine().SyncTicking(*this);
}

const MethodTable& Script::NamedMethods() const {
  static const MethodTable none;
  return none;
}

}  // namespace engine
