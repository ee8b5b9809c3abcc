/*
 * Switches on the listed traffic colliders through a named call that Start schedules.
 */
#include "race/enable_traffic_colliders.h"

#include "engine/physics.h"

void EnableTrafficColliders::Start() {
  // The string must match the entry in NamedMethods, which ties it to the member function.
  Invoke("EnableBoxCollidersOfTrafficCars", 1.0);
}

void EnableTrafficColliders::EnableBoxCollidersOfTrafficCars() {
  for (engine::BoxCollider* collider : trafficCars) {
    if (collider != nullptr) collider->SetEnabled(true);
  }
}

const engine::MethodTable& EnableTrafficColliders::NamedMethods() const {
  static const engine::MethodTable table = engine::MakeMethodTable<EnableTrafficColliders>(
      {{"EnableBoxCollidersOfTrafficCars",
        &EnableTrafficColliders::EnableBoxCollidersOfTrafficCars}});
  return table;
}
