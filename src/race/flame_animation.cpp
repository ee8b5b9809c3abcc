/*
 * Cycles one image through four sprites and a hidden beat, using a coroutine that starts its own
 * successor as its last step.
 */
#include "race/flame_animation.h"

#include "engine/ui.h"

void FlameAnimation::Start() {
  // Set before the routine starts, because every wait in Flaming reads it.
  time = 0.03f;
  StartCoroutine(Flaming());
}

engine::Routine FlameAnimation::Flaming() {
  co_await engine::WaitForSeconds{time};
  // The image is checked after each wait, so without one the loop keeps its timing and draws
  // nothing.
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
  // The image stays hidden through the first wait of the next pass, so a cycle is five waits: 5 x
  // 0.03 = 0.15 seconds.
  if (Flame != nullptr) Flame->SetEnabled(false);
  StartCoroutine(Flaming());
}

const engine::ScriptInfo& FlameAnimation::Info() {
  static const engine::ScriptInfo info = engine::DescribeScript<FlameAnimation>("FlameAnimation")
                                             .Field("flame1", &FlameAnimation::flame1)
                                             .Field("flame2", &FlameAnimation::flame2)
                                             .Field("flame3", &FlameAnimation::flame3)
                                             .Field("flame4", &FlameAnimation::flame4)
                                             .Field("Flame", &FlameAnimation::Flame)
                                             .Field("time", &FlameAnimation::time)
                                             .Done();
  return info;
}
