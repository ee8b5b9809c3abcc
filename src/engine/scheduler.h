#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine.h"
#include "engine/script.h"

namespace engine {

class Component;
class Slider;
class Text;

// What waits for its time: the scripts' routines, their delayed calls by name, and the
// tweens of sliders and labels. The frame loop advances each once per frame.
class Scheduler final : public ScriptScheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  Coroutine StartRoutine(Script& owner, Routine routine) override;
  void StopRoutine(Script& owner, Coroutine routine) override;
  void StopRoutines(Script& owner) override;
  // The frames of every routine go: the run is over and their owners go next.
  void DestroyRoutines();
  // Drops the entries of routines already stopped (their owners went with a scene).
  void DropStoppedRoutines();

  void AddInvoke(Script& owner, std::string_view method, double delay, double repeat) override;
  void CancelInvokes(Script& owner, std::string_view method) override;
  bool IsInvoking(const Script& owner, std::string_view method) const override;

  std::uint64_t AddSliderTween(Slider& slider, float to, float seconds, bool snapping);
  std::uint64_t AddTextTween(Text& text, std::string to, float seconds, bool scramble);
  void KillTween(std::uint64_t id);
  bool IsTweening(std::uint64_t id) const;

  // A component goes: its tweens end with it.
  void Forget(Component& component);

  void RunTweens() {
    if (!tweens_.empty()) RunQueuedTweens();
  }
  void RunRoutines();
  void RunInvokes();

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

  void Resume(std::size_t index);
  void RunQueuedTweens();

  std::vector<RoutineRecord> routines_;
  std::uint64_t nextRoutineId_ = 1;
  std::vector<InvokeRecord> invokes_;
  std::vector<std::unique_ptr<TweenRecord>> tweens_;
  std::uint64_t nextTweenId_ = 1;
};

}  // namespace engine
