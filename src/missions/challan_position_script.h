#pragma once

#include "engine/script.h"
#include "engine/script_info.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

// The parking-ticket stop: reaching it stops the walk and opens the ticket dialog; its OK
// clears the parking path and sends the waiting passenger on its way.
class ChallanPositionScript : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  static constexpr const char* kTicketTag = "challan";

  engine::GameObject* challandialouge = nullptr;
  engine::GameObject* passengercharacter = nullptr;
  engine::GameObject* parkingpath = nullptr;

  void DialougeBoxFalse();

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};

// A character's scene animation: while enabled, it walks its object to a point at a steady
// pace of game time, then stands. It waits switched off unless told to walk at once.
class CharacterAnimation : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  engine::Transform* walkTo = nullptr;
  float speed = 1.5f;  // metres per second
  bool walkAtOnce = false;

 protected:
  void Awake() override;
  void Update() override;
};
