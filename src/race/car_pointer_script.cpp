#include "race/car_pointer_script.h"

#include <bit>
#include <cstdint>

#include "engine/gameobject.h"
#include "engine/transform.h"
#include "race/game_manager.h"

namespace {
const engine::quat kQuarterTurn = engine::AngleAxis(90.0f, engine::kForward);
}  // namespace

void MapMarkerPose::Follow(engine::Transform& marker, const engine::GameObject* bus, float height) {
  if (bus == nullptr) return;
  const engine::Transform& b = bus->transform();
  const engine::vec3 p = b.position();
  marker.SetPosition({p.x, height, p.z});
  // The same turn as setting the angles (tilt, heading, 90), in the same order of products.
  const float tilt = engine::EulerPitch(marker.rotation());
  if (std::bit_cast<std::uint32_t>(tilt) != std::bit_cast<std::uint32_t>(tilt_)) {
    tilt_ = tilt;
    tiltTurn_ = engine::AngleAxis(tilt, engine::kRight);
  }
  const engine::quat heading = engine::AngleAxis(engine::EulerYaw(b.rotation()), engine::kUp);
  marker.SetRotation(heading * tiltTurn_ * kQuarterTurn);
}

void CarPointerScript::Start() {
  GameManager* gm = GameManager::instance;
  if (gm != nullptr && gm->selectedCar >= 0 &&
      gm->selectedCar < static_cast<int>(gm->Cars.size())) {
    SelectedCar = gm->Cars[gm->selectedCar];
  }
}

void CarPointerScript::Update() {
  pose_.Follow(transform(), SelectedCar, kHeight);
}
