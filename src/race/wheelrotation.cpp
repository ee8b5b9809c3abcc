#include "race/wheelrotation.h"

#include <bit>
#include <cstdint>

#include "engine/gameobject.h"
#include "engine/time.h"
#include "engine/transform.h"

void wheelrotation::Update() {
  const float degrees = engine::Time::deltaTime() * 1000.0f;
  if (std::bit_cast<std::uint32_t>(degrees) != std::bit_cast<std::uint32_t>(degrees_)) {
    degrees_ = degrees;
    turn_ = engine::AngleAxis(degrees, engine::kRight);
  }
  // As turning each about its own x axis by that many degrees.
  const engine::quat turn = turn_;  // read once, not again after every wheel's spin
  for (engine::GameObject* wheel : {wheelFR, wheelFL, wheelRR, wheelRL}) {
    if (wheel != nullptr) {
      wheel->transform().Spin(turn);
    }
  }
}
