#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Work of the device's services done once per frame, after LateUpdate (the advertising
// service delivers what its threads handed over), and what tells whether something of the
// device (a full-screen advertisement) covers the game.
class FrameServices {
 public:
  int Add(std::function<void()> service);
  void Remove(int id);
  void Run() {
    // By index: a service may add another.
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second();
  }

  // nullptr: never covered.
  void SetCoverCheck(std::function<bool()> covered) { coverCheck_ = std::move(covered); }
  bool covered() const { return coverCheck_ && coverCheck_(); }

 private:
  std::vector<std::pair<int, std::function<void()>>> services_;
  std::function<bool()> coverCheck_;
  int nextId_ = 1;
};

}  // namespace engine
