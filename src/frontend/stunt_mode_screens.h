#pragma once

#include "engine/routine.h"
#include "engine/script.h"

namespace engine {
class GameObject;
struct ScriptInfo;
}  // namespace engine

// What the stunt menus share for the run of the program.
class GameConstants {
 public:
  static inline int enviormentNo = 1;  // the environment chosen last
  static inline bool animalPicked = false;
  static void ResetForTests();
};

// "ModeSelection": the free mode or the level sets.
class ModeSelectionScript : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  static constexpr int kFreeMode = 1;
  static constexpr int kLevelSetMode = 2;

  engine::GameObject* loading = nullptr;  // set in the scene

  void cityStuntMode();
  void StuntMode();
  void backbuttonclicked();

 private:
  engine::Routine LoadFreeMode();
  engine::Routine LoadCareer();
  engine::Routine LoadMainMenu();
};

// "levelstypeselection": the loop, stunt or pipe set.
class Environmentselection : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  static constexpr double kBackDelaySeconds = 2.0;

  engine::GameObject* Loading = nullptr;  // set in the scene

  void loopmode();
  void Straightstuntmode();
  void pipemode();
  void backbutton();

 private:
  void Pick(int set, const char* scene);
  engine::Routine backk();
};

// "Environment Selection": where the scrolling level list leads.
class EnvironmentHandler : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  void EnvironmentButtonClicked(int index);
  void BackButtonClicked();
};
