#pragma once

#include "engine/routine.h"
#include "engine/script.h"
#include "engine/script_info.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

// The level's pause dialog and the choice of steering controls, kept under "Controls".
class PauseMenuScript : public engine::Script {
 public:
  // What a scene file may set and which of its buttons call what.
  static const engine::ScriptInfo& Info();

  engine::GameObject* Controls = nullptr;
  engine::GameObject* PauseDialog = nullptr;
  engine::Image* buttonsTick = nullptr;
  engine::Image* steeringTick = nullptr;
  engine::Button* LeftButton = nullptr;
  engine::Button* RightButton = nullptr;
  engine::GameObject* Steering = nullptr;
  engine::GameObject* Loading = nullptr;

  static bool isGamePaused;
  static void ResetStatics() { isGamePaused = false; }

  void ButtonsOptionClicked();
  void SteeringOptionClicked();
  void PauseButtonClicked();
  void ResumeButtonClicked();
  void RestartButtonClicked();
  void HomeButtonClicked();
  void playerisactive() {}
  void ShowPauseDailog();
  void HidePauseDialog();

  void Start() override;

 private:
  engine::Routine MainMenu();
};

// The objective dialog a level opens with; the clock starts when the player dismisses it.
class ObjectiveDialogScript : public engine::Script {
 public:
  // What a scene file may set and which of its buttons call what.
  static const engine::ScriptInfo& Info();

  engine::GameObject* ObjectiveDialog = nullptr;
  engine::GameObject* Controls = nullptr;

  void OkButtonClicked();
  void Start() override;
};

// A hint that goes for good once dismissed.
class guide : public engine::Script {
 public:
  // What a scene file may set and which of its buttons call what.
  static const engine::ScriptInfo& Info();

  void DisableGuideText();

 protected:
  void OnEnable() override;
};
