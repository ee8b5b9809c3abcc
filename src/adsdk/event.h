#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace adsdk {

// A list of handlers that the service raises. Handlers may be added, removed and raised
// from any thread; a raise calls the handlers present when it began, without holding the
// lock, so a handler may add or remove handlers (or raise other events) itself.
//
// The list is never changed in place: adding or removing makes a new one, and a raise holds
// the one it began with. So a raise copies no handlers and allocates nothing.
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
    auto next = handlers_ ? std::make_shared<List>(*handlers_) : std::make_shared<List>();
    next->emplace_back(id, std::move(handler));
    handlers_ = std::move(next);
    return id;
  }

  void Remove(int id) {
    std::lock_guard lock(mutex_);
    if (!handlers_) return;
    auto next = std::make_shared<List>(*handlers_);
    std::erase_if(*next, [id](const auto& entry) { return entry.first == id; });
    handlers_ = std::move(next);
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    handlers_.reset();
  }

  bool empty() const {
    std::lock_guard lock(mutex_);
    return !handlers_ || handlers_->empty();
  }

  void Raise(const Args&... args) const {
    std::shared_ptr<const List> present;
    {
      std::lock_guard lock(mutex_);
      if (!handlers_ || handlers_->empty()) return;
      present = handlers_;
    }
    for (const auto& [id, handler] : *present) handler(args...);
  }

 private:
  using List = std::vector<std::pair<int, Handler>>;
  mutable std::mutex mutex_;
  std::shared_ptr<const List> handlers_;
  int nextId_ = 1;
};

}  // namespace adsdk
