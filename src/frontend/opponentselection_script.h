#pragma once

#include <array>

#include "engine/script.h"

// The tournament bracket. Its class-level fields are the running tournament's state, read by
// the race for the opponent's name and the stage, and cleared by the race's Home.
class opponentselectionScript : public engine::Script {
 public:
  static constexpr int kSlots = 7;
  static inline std::array<int, kSlots> inMatchIndex{-1, -1, -1, -1, -1, -1, -1};
  static inline int challengestage = 0;
  static inline int first = 0;
  static inline int secnd = 0;
  static inline int thrd = 0;
  static inline int opponentbusIndex = 0;

  static void ResetForTests();
};
