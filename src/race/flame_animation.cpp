#include "race/flame_animation.h"

#include "engine/ui.h"

void FlameAnimation::Start() {
  time = 0.03f;
  StartCoroutine(Flaming());
}

engine::Routine FlameAnimation::Flaming() {
  co_await engine::WaitForSeconds{time};
  if (Flame != nullptr) {
    Flame->SetEnabled(true);
    Flame->sprite = flame1;
  }
  co_await engine::WaitForSeconds{time};
  if (Flame != nullptr) Flame->sprite = flame2;
  co_await engine::WaitForSeconds{time};
  if (Flame != nullptr) Flame->sprite = flame3;
  co_await engine::WaitForSeconds{time};
  if (Flame != nullptr) Flame->sprite = flame4;
  co_await engine::WaitForSeconds{time};
  if (Flame != nullptr) Flame->SetEnabled(false);
  StartCoroutine(Flaming());
}
