#pragma once

#include <functional>
#include <utility>
#include <vector>

// An event without arguments that scenes and controllers listen to. Main thread only.
// A raise calls every listener present when it began; listeners may add or remove
// listeners meanwhile.
class GameEvent {
 public:
  using Listener = std::function<void()>;

  GameEvent() = default;
  GameEvent(const GameEvent&) = delete;
  GameEvent& operator=(const GameEvent&) = delete;

  // Returns the id that removes the listener again.
  int Add(Listener listener) {
    int id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
  }
  void Remove(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
  }
  void Clear() { listeners_.clear(); }
  bool empty() const { return listeners_.empty(); }
  std::size_t size() const { return listeners_.size(); }

  void Raise() const {
    if (listeners_.empty()) return;
    auto snapshot = listeners_;
    for (auto& [id, listener] : snapshot) {
      if (listener) listener();
    }
  }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
};
