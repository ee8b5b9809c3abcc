#pragma once

#include <string>
#include <string_view>

#include "engine/routine.h"
#include "engine/script.h"
#include "engine/script_info.h"

namespace engine {
class GameObject;
}

// The level-complete dialog: Next to the following level of the set, or Home.
class GameCompleteScript : public engine::Script {
 public:
  // Next after the pipe set's first level pays this on top of the level's reward.
  static constexpr int kFirstPipeLevelBonus = 1000;

  // What a scene file may set and which of its buttons call what.
  static const engine::ScriptInfo& Info();

  engine::GameObject* loading = nullptr;

  void NextButtonClicked();
  void HomeButtonClicked();

 private:
  engine::Routine wait();
  bool leaving_ = false;  // Next has led on; the next scene is on its way
};

// The level-failed dialog: Restart or Home.
class GameFailScript : public engine::Script {
 public:
  // What a scene file may set and which of its buttons call what.
  static const engine::ScriptInfo& Info();

  void RestartButtonClicked();
  void HomeButtonClicked();
};
