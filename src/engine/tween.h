#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Slider;
class Text;

// Tweens of a slider's value and a label's text on the running engine (its scheduler),
// advanced in scaled time after each frame's Update. A tween ends with its target's object.
std::uint64_t TweenSliderValue(Slider& slider, float to, float seconds, bool snapping);
// Reveals the new text from the left; with scrambling, the part not yet revealed shows
// random digits.
std::uint64_t TweenText(Text& text, std::string to, float seconds, bool scrambleDigits);
void KillTween(std::uint64_t id);
bool IsTweening(std::uint64_t id);

}  // namespace engine
