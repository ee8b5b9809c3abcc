/*
 * Each function hands its arguments straight to Engine::Get() and keeps no state of its own; the
 * id returned when a tween is added is what later kills or queries it.
 */
#include "engine/tween.h"

#include "engine/engine.h"

namespace engine {

std::uint64_t TweenSliderValue(Slider& slider, float to, float seconds, bool snapping) {
  return Engine::Get().AddSliderTween(slider, to, seconds, snapping);
}

std::uint64_t TweenText(Text& text, std::string to, float seconds, bool scrambleDigits) {
  return Engine::Get().AddTextTween(text, std::move(to), seconds, scrambleDigits);
}

void KillTween(std::uint64_t id) {
  Engine::Get().KillTween(id);
}

bool IsTweening(std::uint64_t id) {
  return Engine::Get().IsTweening(id);
}

}  // namespace engine
