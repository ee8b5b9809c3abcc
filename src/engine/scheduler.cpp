/*
 * Runs three kinds of work spread over frames: coroutines, delayed calls by method name, and
 * tweens of sliders and texts. Each kind has its own list and its own pass, timed by the clock and
 * frame count in Time. Work in a pass can call back into the scheduler, so stopping something
 * marks its record dead, and the pass erases dead records at its end.
 */
#include "engine/scheduler.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/gameobject.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/script.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace engine {
namespace {

// Scaled clocks are sums of frame times; this keeps "due now" from slipping a frame.
constexpr double kTimeEpsilon = 1e-9;

}  // namespace

// One running tween. Either slider or text is set, and target holds the same object as a Component
// so that Forget can match it.
struct Scheduler::TweenRecord {
  std::uint64_t id = 0;
  Component* target = nullptr;
  Slider* slider = nullptr;
  Text* text = nullptr;
  float from = 0.0f;
  float to = 0.0f;
  std::string fromText;
  std::string toText;
  float seconds = 0.0f;
  float elapsed = 0.0f;
  bool snapOrScramble = false;
  bool dead = false;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
  DestroyRoutines();
}

void Scheduler::DestroyRoutines() {
  for (auto& record : routines_) {
    // A suspended routine that was stopped has had its frame destroyed already, so dead records
    // are skipped.
    if (!record.dead && record.handle) record.handle.destroy();
  }
  routines_.clear();
}

void Scheduler::DropStoppedRoutines() {
  // A routine that stopped itself is still executing; its record stays until Resume has destroyed
  // the frame.
  std::erase_if(routines_, [](const RoutineRecord& r) { return r.dead && !r.running; });
}

// ---------------------------------------------------------------------------------------------
// Routines

Coroutine Scheduler::StartRoutine(Script& owner, Routine routine) {
  // From here the handle is owned by this function: it must end up in a record or be destroyed.
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  if (!owner.gameObject().activeInHierarchy() || owner.gameObject().destroying()) {
    Log::Error(
        fmt::format("Routine not started: the object \"{}\" is inactive", owner.gameObject().name));
    handle.destroy();
    return {};
  }
  std::uint64_t id = nextRoutineId_++;
  routines_.push_back({handle, &owner, id, false, false});
  // Runs the body at once up to its first wait, so a short routine may already be finished when
  // its id is returned.
  Resume(routines_.size() - 1);
  return {id};
}

void Scheduler::Resume(std::size_t index) {
  Routine::Handle handle = routines_[index].handle;
  routines_[index].running = true;
  handle.resume();
  // The routine may have started others, so the list may have moved.
  RoutineRecord& record = routines_[index];
  record.running = false;
  // A routine stopped during its own run was only marked dead, as a coroutine may be destroyed
  // only while suspended. Now that it has suspended or finished, its frame can go.
  if (record.dead || handle.done()) {
    handle.destroy();
    record.dead = true;
    record.handle = {};
  }
}

void Scheduler::StopRoutine(Script& owner, Coroutine routine) {
  for (auto& record : routines_) {
    // The owner must match too, so a script cannot stop another script's routine by id.
    if (record.id != routine.id || record.owner != &owner || record.dead) continue;
    record.dead = true;
    if (!record.running) {
      record.handle.destroy();
      record.handle = {};
    }
  }
}

void Scheduler::StopRoutines(Script& owner) {
  for (auto& record : routines_) {
    if (record.owner != &owner || record.dead) continue;
    record.dead = true;
    if (!record.running) {
      record.handle.destroy();
      record.handle = {};
    }
  }
}

void Scheduler::RunRoutines() {
  const std::uint64_t frame = Time::frameCount();
  const double now = Time::time() + kTimeEpsilon;
  // The count is taken up front: routines started during the pass have already run to their first
  // wait and are next looked at in a later pass.
  for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineRecord& record = routines_[i];
    if (record.dead) continue;
    auto& p = record.handle.promise();
    if (frame <= p.waitFrame) continue;
    bool due = false;
    switch (p.wait) {
      case Routine::Wait::None:
      case Routine::Wait::Frame:
        due = true;
        break;
      case Routine::Wait::Seconds:
        due = now >= p.resumeAt;
        break;
      case Routine::Wait::Until:
        // A missing condition counts as met.
        due = !p.until || p.until();
        break;
      case Routine::Wait::Load:
        // A null operation, which RequestLoadAsync returns for an index outside the build list,
        // counts as done, so the routine goes on instead of waiting forever.
        due = !p.load || p.load->isDone();
        break;
    }
    // The condition may have stopped this routine.
    if (due && !routines_[i].dead) Resume(i);
  }
  DropStoppedRoutines();
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

void Scheduler::AddInvoke(Script& owner, std::string_view method, double delay, double repeat) {
  const MethodTable& table = owner.NamedMethods();
  auto found = std::find_if(table.begin(), table.end(),
                            [method](const NamedMethod& m) { return m.name == method; });
  if (found == table.end()) {
    Log::Error(fmt::format("Delayed call of \"{}\" on \"{}\": no method of that name", method,
                           owner.gameObject().name));
    return;
  }
  // The record points into the method table, so the table must stay in place while the call is
  // pending. A negative delay becomes 0, and the stored frame number keeps even a zero delay from
  // firing in the current frame.
  invokes_.push_back(
      {&owner, &*found, Time::time() + std::max(0.0, delay), repeat, Time::frameCount(), false});
}

void Scheduler::CancelInvokes(Script& owner, std::string_view method) {
  for (auto& record : invokes_) {
    // An empty name matches all of the owner's calls.
    if (record.owner == &owner && (method.empty() || record.method->name == method)) {
      record.dead = true;
    }
  }
}

bool Scheduler::IsInvoking(const Script& owner, std::string_view method) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeRecord& r) {
    return !r.dead && r.owner == &owner && (method.empty() || r.method->name == method);
  });
}

void Scheduler::RunInvokes() {
  const std::uint64_t frame = Time::frameCount();
  const double now = Time::time() + kTimeEpsilon;
  for (std::size_t i = 0, n = invokes_.size(); i < n; ++i) {
    InvokeRecord& record = invokes_[i];
    if (record.dead || frame <= record.startFrame || now < record.due) continue;
    // Copied out before the call, which may add delayed calls and so move the records.
    Script* owner = record.owner;
    const NamedMethod* method = record.method;
    // A negative repeat means a single call.
    if (record.repeat >= 0.0) {
      // Counted from the due time, not from now, so lateness does not add up: due at 1.0 with
      // repeat 0.5 and run at 1.02, the next is due at 1.5. After a long frame, missed calls catch
      // up one per frame.
      record.due += record.repeat;
      record.startFrame = frame;
    } else {
      record.dead = true;
    }
    method->call(*owner);
  }
  std::erase_if(invokes_, [](const InvokeRecord& r) { return r.dead; });
}

// ---------------------------------------------------------------------------------------------
// Tweens

std::uint64_t Scheduler::AddSliderTween(Slider& slider, float to, float seconds, bool snapping) {
  auto tween = std::make_unique<TweenRecord>();
  tween->id = nextTweenId_++;
  tween->target = &slider;
  tween->slider = &slider;
  tween->from = slider.value();
  tween->to = to;
  tween->seconds = seconds;
  tween->snapOrScramble = snapping;
  tweens_.push_back(std::move(tween));
  return tweens_.back()->id;
}

std::uint64_t Scheduler::AddTextTween(Text& text, std::string to, float seconds, bool scramble) {
  auto tween = std::make_unique<TweenRecord>();
  tween->id = nextTweenId_++;
  tween->target = &text;
  tween->text = &text;
  tween->fromText = text.text;
  tween->toText = std::move(to);
  tween->seconds = seconds;
  tween->snapOrScramble = scramble;
  tweens_.push_back(std::move(tween));
  return tweens_.back()->id;
}

void Scheduler::KillTween(std::uint64_t id) {
  for (auto& tween : tweens_) {
    // The slider or text keeps the value it has reached; there is no jump to the end.
    if (tween->id == id) tween->dead = true;
  }
}

bool Scheduler::IsTweening(std::uint64_t id) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [id](const auto& t) { return t->id == id && !t->dead; });
}

// Drops only the tweens that write to this component; routines and delayed calls are ended through
// StopRoutines and CancelInvokes.
void Scheduler::Forget(Component& component) {
  for (auto& tween : tweens_) {
    if (tween->target == &component) tween->dead = true;
  }
}

void Scheduler::RunQueuedTweens() {
  // The size is read again each round, so a tween added during the pass gets its first step in it.
  // Records are held by pointer, so t stays valid if the list grows.
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    TweenRecord& t = *tweens_[i];
    if (t.dead) continue;
    t.elapsed += Time::deltaTime();
    // A duration of zero or less goes straight to the end value.
    float k = t.seconds > 0.0f ? std::min(1.0f, t.elapsed / t.seconds) : 1.0f;
    if (t.slider != nullptr) {
      float v = t.from + (t.to - t.from) * k;
      // Snapping rounds to whole numbers: from 0 to 10 at k = 0.25, 2.5 shows as 3.
      t.slider->SetValue(t.snapOrScramble ? std::round(v) : v);
    } else if (t.text != nullptr) {
      std::size_t length = std::max(t.fromText.size(), t.toText.size());
      // The new text is revealed from the left. From "95" to "120" at k = 0.5, floor(1.5) = 1
      // character is new and the old text fills the rest, giving "15".
      auto shown = static_cast<std::size_t>(std::floor(k * static_cast<float>(t.toText.size())));
      std::string& out = t.text->text;
      out.assign(t.toText, 0, shown);
      // At k = 1 no filler is added, so what remains of a longer old text disappears.
      for (std::size_t c = shown; c < length && k < 1.0f; ++c) {
        if (t.snapOrScramble) {
          // Each filler digit draws from the run's one seeded generator, so scrambling shifts the
          // draws that follow elsewhere.
          out.push_back(static_cast<char>('0' + Random::Range(0, 10)));
        } else if (c < t.fromText.size()) {
          out.push_back(t.fromText[c]);
        }
      }
    }
    if (k >= 1.0f) t.dead = true;
  }
  std::erase_if(tweens_, [](const auto& t) { return t->dead; });
}

}  // namespace engine
