#include "engine/script.h"

#include "engine/gameobject.h"
#include "engine/object_store.h"
#include "engine/scheduler.h"

namespace engine {

Coroutine Script::StartCoroutine(Routine routine) {
  return gameObject().store().scheduler().StartRoutine(*this, std::move(routine));
}

void Script::StopCoroutine(Coroutine routine) {
  gameObject().store().scheduler().StopRoutine(*this, routine);
}

void Script::StopAllCoroutines() {
  gameObject().store().scheduler().StopRoutines(*this);
}

void Script::Invoke(std::string_view method, double delaySeconds) {
  gameObject().store().scheduler().AddInvoke(*this, method, delaySeconds, -1.0);
}

void Script::InvokeRepeating(std::string_view method, double delaySeconds, double repeatSeconds) {
  gameObject().store().scheduler().AddInvoke(*this, method, delaySeconds, repeatSeconds);
}

void Script::CancelInvoke() {
  gameObject().store().scheduler().CancelInvokes(*this, {});
}

void Script::CancelInvoke(std::string_view method) {
  if (!method.empty()) gameObject().store().scheduler().CancelInvokes(*this, method);
}

bool Script::IsInvoking(std::string_view method) const {
  return gameObject().store().scheduler().IsInvoking(*this, method);
}

void Script::Idle(TickHook hook) {
  idleHooks_ |= static_cast<std::uint8_t>(1u << hook);
  if (attached()) gameObject().store().SyncTicking(*this);
}

const MethodTable& Script::NamedMethods() const {
  static const MethodTable none;
  return none;
}

}  // namespace engine
