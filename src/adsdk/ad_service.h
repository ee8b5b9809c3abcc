#pragma once

#include <chrono>
#include <functional>

#include "adsdk/event.h"
#include "adsdk/types.h"

namespace adsdk {

// The service's entry point.
class AdService {
 public:
  // Starts the service; the callback hears the status once it is ready. Call on the main
  // thread.
  static void Initialize(std::function<void(const InitializationStatus&)> onComplete);

  // When set, every advertisement event, load completion and app-state change is raised on
  // the main thread during a frame; otherwise they arrive on the service's own thread.
  // Off until set.
  static void SetRaiseAdEventsOnMainThread(bool onMainThread);
  static bool raiseAdEventsOnMainThread();
};

// Runs actions on the main thread during a later frame. Accepts actions from any thread.
class MainThreadExecutor {
 public:
  static void ExecuteInUpdate(std::function<void()> action);
};

// Tells when the app goes to the background or comes back. Add handlers on the main
// thread; they hear the change on the main thread or on the service's thread, as
// AdService::SetRaiseAdEventsOnMainThread says.
class AppStateNotifier {
 public:
  static Event<AppState>& AppStateChanged();
};

// The device's local date and time. It runs with the frames (unscaled time) and can be
// moved forward; it never reads the machine's clock, so runs repeat exactly.
class LocalClock {
 public:
  using TimePoint =
      std::chrono::time_point<std::chrono::system_clock, std::chrono::duration<double>>;

  static TimePoint Now();
  static void Advance(std::chrono::duration<double> by);
  // The start of every run.
  static TimePoint Epoch();
};

}  // namespace adsdk
