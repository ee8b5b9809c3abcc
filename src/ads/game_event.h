#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// An event without arguments that scenes and controllers listen to. Main thread only.
// A raise calls every listener present when it began; listeners may add or remove
// listeners meanwhile. The list is never changed in place (a change makes a new one, a raise
// holds the one it began with), so a raise copies no listeners.
class GameEvent {
 public:
  using Listener = std::function<void()>;

  GameEvent() = default;
  GameEvent(const GameEvent&) = delete;
  GameEvent& operator=(const GameEvent&) = delete;

  // Returns the id that removes the listener again.
  int Add(Listener listener) {
    int id = nextId_++;
    auto next = listeners_ ? std::make_shared<List>(*listeners_) : std::make_shared<List>();
    next->emplace_back(id, std::move(listener));
    listeners_ = std::move(next);
    return id;
  }
  void Remove(int id) {
    if (!listeners_) return;
    auto next = std::make_shared<List>(*listeners_);
    std::erase_if(*next, [id](const auto& entry) { return entry.first == id; });
    listeners_ = std::move(next);
  }
  void Clear() { listeners_.reset(); }
  bool empty() const { return size() == 0; }
  std::size_t size() const { return listeners_ ? listeners_->size() : 0; }

  void Raise() const {
    if (empty()) return;
    const std::shared_ptr<const List> present = listeners_;
    for (const auto& [id, listener] : *present) {
      if (listener) listener();
    }
  }

 private:
  using List = std::vector<std::pair<int, Listener>>;
  std::shared_ptr<const List> listeners_;
  int nextId_ = 1;
};
