#pragma once

#include "engine/script.h"
#include "engine/script_info.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

// The walking character's volume: near the bus it offers the enter button, and boarding
// puts the player back at the wheel.
class PlayerSitInCar : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  // The tag of the bus's boarding volume.
  static constexpr const char* kBoardingTag = "sitcar";

  engine::GameObject* player = nullptr;
  engine::GameObject* enterCarButton = nullptr;
  engine::GameObject* joystick = nullptr;
  engine::GameObject* exitButton = nullptr;

  void EnterButtonClicked();

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};
