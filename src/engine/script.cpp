/*
 * Hands a script's routines and delayed calls to its scheduler, naming the script as owner; that
 * pointer is null until the script is attached, so constructors must not call these.
 */
#include "engine/script.h"

#include "engine/gameobject.h"

namespace engine {

Coroutine Script::StartCoroutine(Routine routine) {
  return scheduler_->StartRoutine(*this, std::move(routine));
}

void Script::StopCoroutine(Coroutine routine) {
  scheduler_->StopRoutine(*this, routine);
}

void Script::StopAllCoroutines() {
  scheduler_->StopRoutines(*this);
}

void Script::Invoke(std::string_view method, double delaySeconds) {
  scheduler_->AddInvoke(*this, method, delaySeconds, -1.0);
}

void Script::InvokeRepeating(std::string_view method, double delaySeconds, double repeatSeconds) {
  scheduler_->AddInvoke(*this, method, delaySeconds, repeatSeconds);
}

void Script::CancelInvoke() {
  scheduler_->CancelInvokes(*this, {});
}

void Script::CancelInvoke(std::string_view method) {
  // An empty name would reach the scheduler as "all of them", so it is dropped here.
  if (!method.empty()) scheduler_->CancelInvokes(*this, method);
}

bool Script::IsInvoking(std::string_view method) const {
  return scheduler_->IsInvoking(*this, method);
}

void Script::Idle(TickHook hook) {
  // kLateUpdate is 2, so it sets mask 4; an unattached script only records it.
  idleHooks_ |= static_cast<std::uint8_t>(1u << hook);
  if (attached()) gameObject().host().SyncTicking(*this);
}

const MethodTable& Script::NamedMethods() const {
  static const MethodTable none;
  return none;
}

}  // namespace engine
