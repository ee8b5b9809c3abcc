#include "race/car_pointer_script.h"

#include "engine/gameobject.h"
#include "engine/transform.h"
#include "race/game_manager.h"

void FollowOnMap(engine::Transform& marker, const engine::GameObject* bus, float height) {
  if (bus == nullptr) return;
  const engine::Transform& b = bus->transform();
  const engine::vec3 p = b.position();
  marker.SetPosition({p.x, height, p.z});
  marker.SetEulerAngles({marker.eulerAngles().x, b.eulerAngles().y, 90.0f});
}

void CarPointerScript::Start() {
  GameManager* gm = GameManager::instance;
  if (gm != nullptr && gm->selectedCar >= 0 &&
      gm->selectedCar < static_cast<int>(gm->Cars.size())) {
    SelectedCar = gm->Cars[gm->selectedCar];
  }
}

void CarPointerScript::Update() {
  FollowOnMap(transform(), SelectedCar, kHeight);
}
