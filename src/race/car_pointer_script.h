#pragma once

#include "engine/script.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The map marker of the player's bus.
class CarPointerScript : public engine::Script {
 public:
  static constexpr float kHeight = -257.0877f;
  engine::GameObject* SelectedCar = nullptr;

 protected:
  void Start() override;
  void Update() override;
};

// Puts a map marker over its bus at the marker's own height: the bus's heading, the marker's
// own tilt, a quarter turn about z.
void FollowOnMap(engine::Transform& marker, const engine::GameObject* bus, float height);
