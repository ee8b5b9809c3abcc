/*
 * Turns button presses and wheel drags into values on the player's shared stunt::Controls. The
 * lean buttons and the wheel write the same tilt, so the latest write counts.
 */
#include "levelscreens/touch_controls.h"

#include <algorithm>

#include "engine/input.h"
#include "stuntphysics/controls.h"

namespace {

// With tilt at -1, a press on the right button gives 1 directly, without stopping at 0; a second
// press gives 0.
void Toggle(float& control, float value) {
  control = control == value ? 0.0f : value;
}

}  // namespace

void TouchControls::LeftButton() {
  Toggle(stunt::Controls::Player().tilt, -1.0f);
}

void TouchControls::RightButton() {
  Toggle(stunt::Controls::Player().tilt, 1.0f);
}

void TouchControls::RaceButton() {
  stunt::Controls& c = stunt::Controls::Player();
  Toggle(c.throttle, 1.0f);
  // Cleared even when the press has just let go of the throttle, so these two handlers never leave
  // both pedals on.
  c.brake = 0.0f;
}

void TouchControls::BrakeButton() {
  stunt::Controls& c = stunt::Controls::Player();
  Toggle(c.brake, 1.0f);
  c.throttle = 0.0f;
}

const engine::ScriptInfo& TouchControls::Info() {
  static const engine::ScriptInfo info = engine::DescribeScript<TouchControls>("TouchControls")
                                             .Handler("LeftButton", &TouchControls::LeftButton)
                                             .Handler("RightButton", &TouchControls::RightButton)
                                             .Handler("RaceButton", &TouchControls::RaceButton)
                                             .Handler("BrakeButton", &TouchControls::BrakeButton)
                                             .Done();
  return info;
}

void SteeringWheel::OnMouseDrag() {
  held_ = true;
  // Drags add up: a movement of 30 adds 30 / 120 = 0.25. Clamping the sum means that dragging back
  // from a full lean takes effect at once.
  turn_ = std::clamp(turn_ + engine::Input::GetAxis(engine::Axis::MouseX) / kFullTurn, -1.0f, 1.0f);
  stunt::Controls::Player().tilt = turn_;
}

void SteeringWheel::Update() {
  // Letting go is noticed by the drag target changing. held_ limits the reset to one frame, so an
  // idle wheel does not keep wiping out the tilt set by the buttons.
  if (held_ && engine::Input::dragTarget() != &gameObject()) {
    held_ = false;
    turn_ = 0.0f;
    stunt::Controls::Player().tilt = 0.0f;
  }
}

const engine::ScriptInfo& SteeringWheel::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<SteeringWheel>("SteeringWheel").Done();
  return info;
}
