/*
 * Takes the player from the bus to walking and later through the ticket, the dance question and
 * the end of the mission. ExitCarClicked swaps the driving display for the character and freezes
 * the vehicles; PlayerSitInCar reverses this through CarKinematicFalse. Confirming the ticket
 * brings up the dance dialog after a second, and either answer schedules Gamecomplete, only the
 * delay differs. The delayed steps are started by name, so they depend on the table in
 * NamedMethods.
 */
#include "missions/exit_car_script.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/settings.h"
#include "gamestate/screen_common.h"
#include "levelscreens/gameplay_script.h"
#include "missions/challan_position_script.h"
#include "progress/keys.h"

void ExitCarScript::ExitCarClicked() {
  gamestate::Hide(speedmeter);
  engine::Log::Info("The player leaves the bus");
  gamestate::Show(player);
  gamestate::Show(joystick);
  gamestate::Hide(exitCarButton);
  if (auto* play = engine::FindObjectOfType<GameplayScript>()) play->HideGameButtons();
  // A kinematic body is not moved by forces, so the vehicles stay where they were left while the
  // player walks.
  SetVehiclesKinematic(true);
  // Beside the bus of the garage; from a bus without a stop the character stays put.
  engine::Transform* steps[] = {playerPos1, playerPos2, playerPos3, playerPos4};
  int bus = engine::Settings::GetInt(progress::kSelectedBus, 1);
  // Bus numbers start at 1 and the array at 0: bus 3 uses steps[2], which is playerPos3. The range
  // test comes before the array is read.
  if (player && bus >= 1 && bus <= 4 && steps[bus - 1]) {
    player->transform().SetPosition(steps[bus - 1]->position());
  }
}

void ExitCarScript::CarKinematicFalse() {
  SetVehiclesKinematic(false);
}

// Applies to all four bodies, not just the selected bus, and skips those the scene leaves unset.
void ExitCarScript::SetVehiclesKinematic(bool kinematic) {
  for (engine::Rigidbody* body : {carKinematic1, carKinematic2, carKinematic3, carKinematic4}) {
    if (body) body->isKinematic = kinematic;
  }
}

void ExitCarScript::OkButtonclicked() {
  // The ticket closes and the passenger sets off at once; the dance dialog follows a second later.
  if (auto* ticket = engine::FindObjectOfType<ChallanPositionScript>()) ticket->DialougeBoxFalse();
  if (GPsound) GPsound->SetEnabled(false);
  Invoke("ShowDancingDialog", 1.0);
}

void ExitCarScript::ShowDancingDialog() {
  gamestate::Show(DanceDialog);
}

void ExitCarScript::DanceDialogYesButtonClicked() {
  // The end is timed from the press, not from the start of the dance: StartDance comes at 1 s and
  // Gamecomplete at 18 s, which leaves about 17 s of dancing.
  InvokeGameCompleteAfterDance();
  gamestate::Hide(DanceDialog);
  Invoke("StartDance", 1.0);
}

// Swaps the walking figure for the dancing one at the same spot. Without a PlayerAnimator only the
// music starts.
void ExitCarScript::StartDance() {
  if (Dancesound) Dancesound->SetEnabled(true);
  if (!PlayerAnimator) return;
  if (engine::Transform* pivot = PlayerAnimator->transform().Find(kDancePivot)) {
    // Detached before PlayerAnimator is switched off below, since a child would disappear together
    // with its parent.
    pivot->SetParent(nullptr);
  }
  if (FakePoliceMan) {
    FakePoliceMan->SetActive(true);
    FakePoliceMan->transform().SetPosition(PlayerAnimator->transform().position());
  }
  PlayerAnimator->SetActive(false);
}

void ExitCarScript::DanceDialogNoButtonClicked() {
  InvokeGameCompleteWithoutDance();
  gamestate::Hide(DanceDialog);
}

void ExitCarScript::InvokeGameCompleteAfterDance() {
  Invoke("Gamecomplete", kDanceCompleteSeconds);
}

void ExitCarScript::InvokeGameCompleteWithoutDance() {
  Invoke("Gamecomplete", kNoDanceCompleteSeconds);
}

// Looks up the play screen when the delay is over; if there is none by then, nothing happens.
void ExitCarScript::Gamecomplete() {
  if (auto* play = engine::FindObjectOfType<GameplayScript>()) play->ShowGameComplete();
}

// Maps the strings given to Invoke to methods. A method to be started by name needs an entry here,
// spelled exactly as in the Invoke call.
const engine::MethodTable& ExitCarScript::NamedMethods() const {
  static const engine::MethodTable table = engine::MakeMethodTable<ExitCarScript>({
      {"ShowDancingDialog", &ExitCarScript::ShowDancingDialog},
      {"StartDance", &ExitCarScript::StartDance},
      {"Gamecomplete", &ExitCarScript::Gamecomplete},
  });
  return table;
}

// Only the four button presses are handlers. The delayed steps are reached through NamedMethods,
// and CarKinematicFalse is called directly from PlayerSitInCar.
const engine::ScriptInfo& ExitCarScript::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<ExitCarScript>("ExitCarScript")
          .Field("playerPos1", &ExitCarScript::playerPos1)
          .Field("playerPos2", &ExitCarScript::playerPos2)
          .Field("playerPos3", &ExitCarScript::playerPos3)
          .Field("playerPos4", &ExitCarScript::playerPos4)
          .Field("player", &ExitCarScript::player)
          .Field("joystick", &ExitCarScript::joystick)
          .Field("carKinematic1", &ExitCarScript::carKinematic1)
          .Field("carKinematic2", &ExitCarScript::carKinematic2)
          .Field("carKinematic3", &ExitCarScript::carKinematic3)
          .Field("carKinematic4", &ExitCarScript::carKinematic4)
          .Field("exitCarButton", &ExitCarScript::exitCarButton)
          .Field("PlayerAnimator", &ExitCarScript::PlayerAnimator)
          .Field("FakePoliceMan", &ExitCarScript::FakePoliceMan)
          .Field("MyJoystick", &ExitCarScript::MyJoystick)
          .Field("GPsound", &ExitCarScript::GPsound)
          .Field("Dancesound", &ExitCarScript::Dancesound)
          .Field("DanceDialog", &ExitCarScript::DanceDialog)
          .Field("speedmeter", &ExitCarScript::speedmeter)
          .Handler("ExitCarClicked", &ExitCarScript::ExitCarClicked)
          .Handler("OkButtonclicked", &ExitCarScript::OkButtonclicked)
          .Handler("DanceDialogYesButtonClicked", &ExitCarScript::DanceDialogYesButtonClicked)
          .Handler("DanceDialogNoButtonClicked", &ExitCarScript::DanceDialogNoButtonClicked)
          .Done();
  return info;
}
