/*
 * Forwards the service's static calls to the single SimulatedNetwork, so initialization, queued
 * actions, app-state events and the clock all share that object's state.
 */
#include "adsdk/ad_service.h"

#include <utility>

#include "adsdk/network.h"

namespace adsdk {

void AdService::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  SimulatedNetwork::Get().Initialize(std::move(onComplete));
}

void AdService::SetRaiseAdEventsOnMainThread(bool onMainThread) {
  SimulatedNetwork::Get().SetOnMainThread(onMainThread);
}

bool AdService::raiseAdEventsOnMainThread() {
  return SimulatedNetwork::Get().onMainThread();
}

void MainThreadExecutor::ExecuteInUpdate(std::function<void()> action) {
  SimulatedNetwork::Get().Execute(std::move(action));
}

Event<AppState>& AppStateNotifier::AppStateChanged() {
  return SimulatedNetwork::Get().appStateChanged();
}

LocalClock::TimePoint LocalClock::Now() {
  return SimulatedNetwork::Get().Now();
}

// The duration counts seconds as a double, so four hours reach the network as 14400.0.
void LocalClock::Advance(std::chrono::duration<double> by) {
  SimulatedNetwork::Get().AdvanceClock(by.count());
}

LocalClock::TimePoint LocalClock::Epoch() {
  using namespace std::chrono;
  // sys_days gives midnight, and the added hours move the instant to 09:00 that day; no time zone
  // is applied.
  return TimePoint(sys_days(year{2024} / March / 1) + hours(9));
}

}  // namespace adsdk
