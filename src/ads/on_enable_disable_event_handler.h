#pragma once

#include <string>

#include "ads/game_event.h"
#include "engine/gameobject.h"
#include "engine/script.h"
#include "engine/script_info.h"

// Raises its events when its panel opens and closes, and shows a dialog on every
// `counter`-th opening counted over all panels that carry one.
class OnEnableDisableEventHandler : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  // Openings of every such panel in this run.
  static int dialogueShowCounter;
  static void ResetForTests();

  // Set in the scene.
  int counter = 0;
  engine::GameObject* dialogue = nullptr;
  GameEvent onEnableEvent;
  GameEvent onDisableEvent;

  // For the scenes' event wiring; it records nothing.
  void RegisterDesignEvent(const std::string& eventString);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
