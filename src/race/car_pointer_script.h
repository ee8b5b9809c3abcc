#pragma once

#include "engine/math.h"
#include "engine/script.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// Puts a map marker over its bus at the marker's own height: the bus's heading, the marker's
// own tilt, a quarter turn about z. The turn of the tilt is kept while the tilt stays.
class MapMarkerPose {
 public:
  void Follow(engine::Transform& marker, const engine::GameObject* bus, float height);

 private:
  float tilt_ = 0.0f;
  engine::quat tiltTurn_ = engine::kIdentity;
};

// The map marker of the player's bus.
class CarPointerScript : public engine::Script {
 public:
  static constexpr float kHeight = -257.0877f;
  engine::GameObject* SelectedCar = nullptr;

 protected:
  void Start() override;
  void Update() override;

 private:
  MapMarkerPose pose_;
};
