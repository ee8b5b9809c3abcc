#pragma once

#include "engine/script.h"
#include "engine/script_info.h"

namespace engine {
class AudioSource;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

// Leaving the bus on foot, the vehicles frozen meanwhile, and the dance that ends the
// mission once the parking ticket has been dealt with.
class ExitCarScript : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  // Where the walking character steps out of bus 1 to 4.
  engine::Transform* playerPos1 = nullptr;
  engine::Transform* playerPos2 = nullptr;
  engine::Transform* playerPos3 = nullptr;
  engine::Transform* playerPos4 = nullptr;
  engine::GameObject* player = nullptr;
  engine::GameObject* joystick = nullptr;
  engine::Rigidbody* carKinematic1 = nullptr;
  engine::Rigidbody* carKinematic2 = nullptr;
  engine::Rigidbody* carKinematic3 = nullptr;
  engine::Rigidbody* carKinematic4 = nullptr;
  engine::GameObject* exitCarButton = nullptr;
  engine::GameObject* PlayerAnimator = nullptr;
  engine::GameObject* FakePoliceMan = nullptr;
  engine::GameObject* MyJoystick = nullptr;
  engine::AudioSource* GPsound = nullptr;
  engine::AudioSource* Dancesound = nullptr;
  engine::GameObject* DanceDialog = nullptr;
  engine::GameObject* speedmeter = nullptr;

  // The dance figure's part that stays where it stands when the dance begins.
  static constexpr const char* kDancePivot = "Pivvo";
  static constexpr double kDanceCompleteSeconds = 18.0;  // from the Yes press
  static constexpr double kNoDanceCompleteSeconds = 2.0;

  void ExitCarClicked();
  void CarKinematicFalse();
  void OkButtonclicked();
  void DanceDialogYesButtonClicked();
  void DanceDialogNoButtonClicked();
  void InvokeGameCompleteAfterDance();
  void InvokeGameCompleteWithoutDance();
  void Gamecomplete();

  const engine::MethodTable& NamedMethods() const override;

 private:
  void ShowDancingDialog();
  void StartDance();
  void SetVehiclesKinematic(bool kinematic);
};
