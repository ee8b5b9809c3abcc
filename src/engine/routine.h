#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

class AsyncOperation;

// What a routine can wait for. Seconds are scaled game time: they stand still while the
// time scale is 0.
struct WaitForSeconds {
  double seconds;
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> condition;
};

// Frames of routines come from a pool, so a routine started every frame (a race clock
// tick) costs no heap allocation once the pool is warm.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size);

// The return type of a routine: a C++ coroutine that the engine resumes once per frame
// when its wait is over. Start it with Script::StartCoroutine.
class Routine {
 public:
  enum class Wait { None, Frame, Seconds, Until, Load };

  struct promise_type {
    Wait wait = Wait::None;
    std::uint64_t waitFrame = 0;
    double resumeAt = 0.0;
    std::function<bool()> until;
    std::shared_ptr<AsyncOperation> load;

    Routine get_return_object() {
      return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }

    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitUntil w);
    std::suspend_always await_transform(std::shared_ptr<AsyncOperation> op);

    static void* operator new(std::size_t size) { return AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) { FreeRoutineFrame(frame, size); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Hands the coroutine over to whoever runs it.
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

// Names a started routine, for StopCoroutine.
struct Coroutine {
  std::uint64_t id = 0;
};

}  // namespace engine
