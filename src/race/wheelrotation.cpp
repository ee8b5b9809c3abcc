#include "race/wheelrotation.h"

#include "engine/gameobject.h"
#include "engine/time.h"
#include "engine/transform.h"

void wheelrotation::Update() {
  const float degrees = engine::Time::deltaTime() * 1000.0f;
  for (engine::GameObject* wheel : {wheelFR, wheelFL, wheelRR, wheelRL}) {
    if (wheel != nullptr) wheel->transform().Rotate(engine::kRight, degrees, engine::Space::Self);
  }
}
