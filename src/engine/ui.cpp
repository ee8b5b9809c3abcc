/*
 * Keeps a slider's value inside its range, calling the handler only when the value really changes,
 * and passes a button press on only while the button can be clicked.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::Clamp(float v) const {
  if (whole_) v = std::round(v);
  return std::clamp(v, min_, max_);
}

void Slider::SetRange(float min, float max) {
  if (max < min) std::swap(min, max);
  min_ = min;
  max_ = max;
  // Setting the current value again moves it into the new range: 0.8 under a range of 0 to 0.5
  // becomes 0.5, and the handler is told.
  SetValue(value_);
}

void Slider::SetWholeNumbers(bool whole) {
  whole_ = whole;
  SetValue(value_);
}

void Slider::SetValue(float value) {
  float v = Clamp(value);
  if (v == value_) return;
  value_ = v;
  if (onValueChanged) onValueChanged(v);
}

bool Button::CanClick() const {
  return interactable && isActiveAndEnabled();
}

bool Button::Click() {
  if (!CanClick()) return false;
  if (onClick) onClick();
  return true;
}

}  // namespace engine
