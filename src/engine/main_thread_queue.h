#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Actions handed to the main thread from any thread; the engine runs them once per frame.
class MainThreadQueue {
 public:
  void Post(std::function<void()> action);
  // Runs what was queued before the call; actions queued meanwhile wait for the next one.
  void Drain();
  bool empty() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;
};

}  // namespace engine
