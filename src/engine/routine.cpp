/*
 * Supplies the memory of coroutine frames and records what each coroutine waits for. Each co_await
 * passes through an await_transform overload, which stores the wait in the promise and suspends;
 * whoever holds the handle reads it to decide when to resume. A Routine owns its handle until
 * Release or a move takes it.
 */
#include "engine/routine.h"

#include <array>
#include <new>
#include <vector>

#include "engine/scene.h"
#include "engine/time.h"

namespace engine {
namespace {

// Free frames by size class of 64 bytes; frames above the largest class go to the heap.
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 64;

// The pool hands its frames back to the heap when the program ends.
struct FramePool {
  std::array<std::vector<void*>, kClasses> free;
  ~FramePool() {
    for (auto& frames : free) {
      for (void* frame : frames) ::operator delete(frame);
    }
  }
};

std::array<std::vector<void*>, kClasses>& FreeFrames() {
  static FramePool pool;
  return pool.free;
}

std::size_t ClassOf(std::size_t size) {
  // Rounds up: 100 bytes give class 2, a block of 128. The largest pooled class is 63, or 4032
  // bytes.
  return (size + kClassBytes - 1) / kClassBytes;
}

}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
  std::size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  auto& frames = FreeFrames()[c];
  // Allocates the whole class size, not just the request, because the block may later serve a
  // larger frame of the same class.
  if (frames.empty()) return ::operator new(c* kClassBytes);
  void* frame = frames.back();
  frames.pop_back();
  return frame;
}

// The size must be the one the frame was allocated with, since it alone picks the list or the
// heap.
void FreeRoutineFrame(void* frame, std::size_t size) {
  std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    ::operator delete(frame);
    return;
  }
  FreeFrames()[c].push_back(frame);
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  wait = Wait::Seconds;
  waitFrame = Time::frameCount();
  // A deadline in game time: a wait of 1.5 begun at 12.0 ends at 13.5.
  resumeAt = Time::time() + w.seconds;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = Wait::Frame;
  waitFrame = Time::frameCount();
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  wait = Wait::Until;
  waitFrame = Time::frameCount();
  until = std::move(w.condition);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(std::shared_ptr<AsyncOperation> op) {
  wait = Wait::Load;
  waitFrame = Time::frameCount();
  load = std::move(op);
  return {};
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    // The frame held so far is destroyed before its handle is overwritten, or it would leak.
    // Clearing the other handle then prevents a second destroy.
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

}  // namespace engine
