/*
 * Blinks two lens flares in turn: each coroutine flashes its own flare twice, then starts the
 * other and ends, so the pair keeps itself going without a loop once Start has begun the blue one.
 */
#include "race/lens_flayer_handler_script.h"

#include "engine/render.h"

namespace {

void Light(engine::LensFlare* flare, bool on) {
  if (flare != nullptr) flare->SetEnabled(on);
}

}  // namespace

void LensFlayerHandlerScript::Start() {
  StartCoroutine(blueLight());
}

engine::Routine LensFlayerHandlerScript::blueLight() {
  Light(car1BL, true);
  co_await engine::WaitForSeconds{0.1};
  Light(car1BL, false);
  co_await engine::WaitForSeconds{0.1};
  Light(car1BL, true);
  co_await engine::WaitForSeconds{0.1};
  Light(car1BL, false);
  // The longer dark wait separates the two colours.
  co_await engine::WaitForSeconds{0.2};
  StartCoroutine(redLight());
}

engine::Routine LensFlayerHandlerScript::redLight() {
  Light(car1RL, true);
  co_await engine::WaitForSeconds{0.1};
  Light(car1RL, false);
  co_await engine::WaitForSeconds{0.1};
  Light(car1RL, true);
  co_await engine::WaitForSeconds{0.1};
  Light(car1RL, false);
  co_await engine::WaitForSeconds{0.2};
  StartCoroutine(blueLight());
}
