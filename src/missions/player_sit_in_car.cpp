/*
 * Offers the enter button while the walking character is near the bus and switches back to driving
 * when it is pressed. Boarding mirrors ExitCarScript::ExitCarClicked: the speed meter and exit
 * button return, the character and joystick go, and the vehicles are released.
 */
#include "missions/player_sit_in_car.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/settings.h"
#include "gamestate/screen_common.h"
#include "levelscreens/gameplay_script.h"
#include "missions/exit_car_script.h"
#include "progress/keys.h"

void PlayerSitInCar::OnTriggerEnter(engine::Collider& other) {
  // A bus is made of parts: its first volume says what it is.
  auto* first = other.gameObject().GetComponentInChildren<engine::Collider>();
  // The tag is read from the first collider found in the object or its children, not from the one
  // that touched, so the boarding volume has to come first in the bus's hierarchy.
  if (first && first->tag() == kBoardingTag) {
    gamestate::Show(enterCarButton);
    engine::Log::Info("The bus is near: the enter button is offered");
  }
}

void PlayerSitInCar::OnTriggerStay(engine::Collider&) {
  gamestate::Show(enterCarButton);
}

void PlayerSitInCar::OnTriggerExit(engine::Collider&) {
  gamestate::Hide(enterCarButton);
}

void PlayerSitInCar::EnterButtonClicked() {
  // May be missing from the scene; then the speed meter and the release of the vehicles are
  // skipped and the rest still happens.
  auto* exitCar = engine::FindObjectOfType<ExitCarScript>();
  if (exitCar) gamestate::Show(exitCar->speedmeter);
  // Only bus 1 brings the game buttons back.
  if (engine::Settings::GetInt(progress::kSelectedBus, 1) == 1) {
    if (auto* play = engine::FindObjectOfType<GameplayScript>()) play->ShowGameButtons();
  }
  gamestate::Hide(joystick);
  gamestate::Hide(player);
  gamestate::Hide(enterCarButton);
  gamestate::Show(exitButton);
  // Undoes the freeze of ExitCarClicked, for all four vehicles at once.
  if (exitCar) exitCar->CarKinematicFalse();
}

const engine::ScriptInfo& PlayerSitInCar::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<PlayerSitInCar>("PlayerSitInCar")
          .Field("player", &PlayerSitInCar::player)
          .Field("enterCarButton", &PlayerSitInCar::enterCarButton)
          .Field("joystick", &PlayerSitInCar::joystick)
          .Field("exitButton", &PlayerSitInCar::exitButton)
          .Handler("EnterButtonClicked", &PlayerSitInCar::EnterButtonClicked)
          .Done();
  return info;
}
