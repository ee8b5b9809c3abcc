#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace adsdk {

// A list of handlers that the service raises. Handlers may be added, removed and raised
// from any thread; a raise calls the handlers present when it began, without holding the
// lock, so a handler may add or remove handlers (or raise other events) itself.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Returns the id that removes the handler again.
  int Add(Handler handler) {
    std::lock_guard lock(mutex_);
    int id = nextId_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
  }

  void Remove(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
  }

  bool empty() const {
    std::lock_guard lock(mutex_);
    return handlers_.empty();
  }

  void Raise(const Args&... args) const {
    std::vector<std::pair<int, Handler>> snapshot;
    {
      std::lock_guard lock(mutex_);
      if (handlers_.empty()) return;
      snapshot = handlers_;
    }
    for (auto& [id, handler] : snapshot) handler(args...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 1;
};

}  // namespace adsdk
