#pragma once

#include <string>
#include <string_view>

#include "engine/routine.h"
#include "engine/script.h"
#include "engine/script_info.h"

namespace engine {
class GameObject;
}

// The level sets as the end screens walk them: the value stored under "stunt", the set's
// word in its keys, the prefix of its scene names and its last level.
struct LevelSet {
  int stunt;
  std::string_view word;  // as progress::LevelSetOf names it
  const char* scenePrefix;
  int lastLevel;
};
// Nothing for a "stunt" value other than 1 to 3.
const LevelSet* LevelSetOf(int stunt);

// The level-complete dialog: Next to the following level of the set, or Home.
class GameCompleteScript : public engine::Script {
 public:
  // What a scene file may set and which of its buttons call what.
  static const engine::ScriptInfo& Info();

  engine::GameObject* loading = nullptr;

  void NextButtonClicked();
  void HomeButtonClicked();

 private:
  engine::Routine wait();
};

// The level-failed dialog: Restart or Home.
class GameFailScript : public engine::Script {
 public:
  // What a scene file may set and which of its buttons call what.
  static const engine::ScriptInfo& Info();

  void RestartButtonClicked();
  void HomeButtonClicked();
};
