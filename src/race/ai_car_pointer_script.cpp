/*
 * Binds a map marker to one opponent at Start, then has the pose follow that bus on each Update.
 */
#include "race/ai_car_pointer_script.h"

#include "engine/gameobject.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "race/car_pointer_script.h"
#include "race/game_manager.h"
#include "vehicle/vehicle_controller.h"

// An index outside the opponent list leaves SelectedCar as it was, and while that is null Follow
// returns without moving the marker.
void AiCarPointerScript::Start() {
  GameManager* gm = GameManager::instance;
  if (gm == nullptr || OpponentCarNo < 0 ||
      OpponentCarNo >= static_cast<int>(gm->OpponentCars.size())) {
    return;
  }
  SelectedCar = gm->OpponentCars[OpponentCarNo];
  if (transform().childCount() == 0) return;
  auto* label = transform().GetChild(0).gameObject().GetComponent<engine::Text3D>();
  auto* bus = SelectedCar->GetComponent<vehicle::VehicleController>();
  if (label != nullptr && bus != nullptr) label->SetText(bus->displayName);
}

void AiCarPointerScript::Update() {
  pose_.Follow(transform(), SelectedCar, kHeight);
}
