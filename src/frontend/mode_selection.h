#pragma once

#include <string>

#include "engine/script.h"

// The race setup panel. Its class-level fields are the race parameters: the setup screens
// write them and the race scene takes them over; they live for the run and are never stored.
class ModeSelection : public engine::Script {
 public:
  static inline int trackNo = 0;  // counted from 1
  static inline int mode = 0;     // 1 quick race, 2 career, 3 tournament
  static inline int laps = 0;
  static inline int opponents = 0;
  static inline int levelReward = 0;
  static inline std::string raceType;
  static inline std::string difficulitylevel;

  // Back to the state of a fresh run, for tests.
  static void ResetForTests();
};
