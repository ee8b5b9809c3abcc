#include "missions/player_sit_in_car.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/settings.h"
#include "levelscreens/gameplay_script.h"
#include "missions/exit_car_script.h"
#include "progress/keys.h"

namespace {

void Show(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

void PlayerSitInCar::OnTriggerEnter(engine::Collider& other) {
  // A bus is made of parts: its first volume says what it is.
  auto* first = other.gameObject().GetComponentInChildren<engine::Collider>();
  if (first && first->tag() == kBoardingTag) {
    Show(enterCarButton, true);
    engine::Log::Info("The bus is near: the enter button is offered");
  }
}

void PlayerSitInCar::OnTriggerStay(engine::Collider&) {
  Show(enterCarButton, true);
}

void PlayerSitInCar::OnTriggerExit(engine::Collider&) {
  Show(enterCarButton, false);
}

void PlayerSitInCar::EnterButtonClicked() {
  auto* exitCar = engine::FindObjectOfType<ExitCarScript>();
  if (exitCar) Show(exitCar->speedmeter, true);
  // Only bus 1 brings the game buttons back.
  if (engine::Settings::GetInt(progress::kSelectedBus, 1) == 1) {
    if (auto* play = engine::FindObjectOfType<GameplayScript>()) play->ShowGameButtons();
  }
  Show(joystick, false);
  Show(player, false);
  Show(enterCarButton, false);
  Show(exitButton, true);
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
