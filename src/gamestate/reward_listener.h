#pragma once

#include <functional>

// A screen's handler on the advertising manager's reward event, added while the screen is
// active and removed when it is not, so that only the screen on display is paid.
namespace gamestate {

class RewardListener {
 public:
  RewardListener() = default;
  RewardListener(const RewardListener&) = delete;
  RewardListener& operator=(const RewardListener&) = delete;
  // No lookup here: a screen leaves through OnDisable, and an engine that is torn down takes
  // the manager and its event with it.
  ~RewardListener() = default;

  // Replaces a handler added before. Without a manager nothing is added.
  void Listen(std::function<void()> handler);
  void Stop();
  bool listening() const { return id_ != 0; }

 private:
  int id_ = 0;
};

}  // namespace gamestate
