#pragma once

#include <string>

#include "engine/script.h"
#include "engine/script_info.h"

namespace engine {
class Text;
}

// The choices of the race settings panel: they write the laps, the number of opponents
// and the difficulty into the labels that the Race Now button reads.
class RaceSpecControls : public engine::Script {
 public:
  // What a scene file may set and press.
  static const engine::ScriptInfo& Info();

  // Set in the scene: the mode panel's `LapCount`, `AiCount` and `Difficulity`.
  engine::Text* LapCount = nullptr;
  engine::Text* AiCount = nullptr;
  engine::Text* Difficulity = nullptr;

  // Values outside what the race can hold are not written.
  void LapsButton(int laps);
  void OpponentsButton(int opponents);
  void DifficultyButton(const std::string& difficulty);
};
