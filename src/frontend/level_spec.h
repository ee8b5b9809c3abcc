#pragma once

#include <string>

#include "engine/component.h"

namespace engine {
class Text;
}

// One career level, on that level's panel. The labels are what the player reads and also
// where the race parameters are read from when the level starts.
class levelSpec : public engine::Component {
 public:
  engine::Text* raceType = nullptr;
  engine::Text* racelap = nullptr;
  engine::Text* opponentBuses = nullptr;
  engine::Text* racebestTime = nullptr;  // shown only
  engine::Text* raceRewards = nullptr;
  int trackno = 1;
  std::string difficulityLevel;
};
