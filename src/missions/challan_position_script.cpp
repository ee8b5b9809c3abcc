/*
 * Handles the parking-ticket stop and the passenger's walk after it. Touching a collider with the
 * ticket tag opens the dialog; ExitCarScript::OkButtonclicked then calls DialougeBoxFalse, which
 * closes it and enables the passenger's CharacterAnimation. That script moves its object a little
 * each frame until it stands on the target.
 */
#include "missions/challan_position_script.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "missions/exit_car_script.h"
#include "progress/keys.h"

void ChallanPositionScript::OnTriggerEnter(engine::Collider& other) {
  if (other.tag() != kTicketTag) return;
  // An open dialog swallows further contacts; after it has closed, a new contact opens it again.
  if (challandialouge == nullptr || challandialouge->activeInHierarchy()) return;
  // The stick's values are kept in the settings, so they are zeroed there as well as hiding the
  // joystick.
  engine::Settings::SetFloat(progress::kJoyStickValX, 0.0f);
  engine::Settings::SetFloat(progress::kJoyStickValY, 0.0f);
  if (auto* exitCar = engine::FindObjectOfType<ExitCarScript>()) {
    if (exitCar->MyJoystick) exitCar->MyJoystick->SetActive(false);
  }
  engine::Log::Info("Parking ticket stop reached");
  challandialouge->SetActive(true);
}

void ChallanPositionScript::DialougeBoxFalse() {
  if (challandialouge) challandialouge->SetActive(false);
  if (parkingpath) parkingpath->SetActive(false);
  if (passengercharacter) {
    // The object is activated before the walk is enabled: if activation runs Awake, that would
    // switch the walk off again.
    passengercharacter->SetActive(true);
    if (auto* walk = passengercharacter->GetComponent<CharacterAnimation>()) {
      walk->SetEnabled(true);
    }
  }
}

void CharacterAnimation::Awake() {
  if (!walkAtOnce) SetEnabled(false);
}

void CharacterAnimation::Update() {
  if (walkTo == nullptr) return;
  engine::Transform& t = transform();
  engine::vec3 to = walkTo->position() - t.position();
  float left = glm::length(to);
  float step = speed * engine::Time::deltaTime();
  // At speed 1.5 and a frame of 0.1 s the step is 0.15; with 3 m left, the object moves by 0.15 /
  // 3 = 0.05 of the way. A last step that would overshoot lands exactly on the target, which also
  // keeps a distance of zero out of the division.
  t.SetPosition(left <= step ? walkTo->position() : t.position() + to * (step / left));
}

const engine::ScriptInfo& ChallanPositionScript::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<ChallanPositionScript>("ChallanPositionScript")
          .Field("challandialouge", &ChallanPositionScript::challandialouge)
          .Field("passengercharacter", &ChallanPositionScript::passengercharacter)
          .Field("parkingpath", &ChallanPositionScript::parkingpath)
          .Done();
  return info;
}

const engine::ScriptInfo& CharacterAnimation::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<CharacterAnimation>("CharacterAnimation")
          .Field("walkTo", &CharacterAnimation::walkTo)
          .Field("speed", &CharacterAnimation::speed)
          .Field("walkAtOnce", &CharacterAnimation::walkAtOnce)
          .Done();
  return info;
}
