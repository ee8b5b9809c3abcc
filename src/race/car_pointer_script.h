#pragma once

#include "engine/math.h"
#include "engine/script.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// Puts a map marker over its bus at the marker's own height: the bus's heading, the marker's
// own tilt, a quarter turn about z. What is worked out from a rotation is kept while that
// rotation stays the same bits.
class MapMarkerPose {
 public:
  void Follow(engine::Transform& marker, const engine::GameObject* bus, float height);

 private:
  // Whether the tilt read back from the marker's rotation is known to be exactly -0.
  bool TiltReadsAsNone(const engine::Transform& marker, const engine::Transform* parent,
                       bool parentStill) const;

  bool known_ = false;
  // The last follow left the marker's turn as it found it.
  bool settled_ = false;
  // What the marker was last set from and what it kept of it.
  const engine::Transform* parent_ = nullptr;
  engine::vec3 parentAt_{0.0f};
  engine::quat parentTurn_ = engine::kIdentity;
  engine::vec3 at_{0.0f};
  engine::vec3 localAt_{0.0f};
  engine::quat localTurn_ = engine::kIdentity;
  bool ownKnown_ = false;
  engine::quat ownSeen_ = engine::kIdentity;  // the marker's rotation the tilt was read from
  float tilt_ = 0.0f;
  engine::quat tiltTurn_ = engine::kIdentity;
  engine::quat busSeen_ = engine::kIdentity;  // the bus's rotation the heading was read from
  engine::quat headingTurn_ = engine::kIdentity;
  engine::quat turn_ = engine::kIdentity;
  bool turnPaired_ = false;  // whether turn_ is (w, x, x, w), as TiltReadsAsNone asks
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
