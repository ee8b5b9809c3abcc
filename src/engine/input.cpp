/*
 * Collects key and pointer changes as they arrive and turns them into readings that hold for a
 * frame. SetKey and MovePointer write the incoming side; BeginFrame copies it to the side that the
 * key and axis getters read. All of it lives in one file-level struct, used without a lock.
 */
#include "engine/input.h"

#include <array>

namespace engine {
namespace {

constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
// Entry i names the key whose enum value is i, so the order must follow Key. A missing entry would
// leave an empty name at the end.
constexpr std::array<std::string_view, kKeys> kNames = {
    "Escape", "Up", "Down",  "Left",      "Right",  "W", "A",
    "S",      "D",  "Space", "LeftShift", "Return", "N"};

struct InputState {
  std::array<bool, kKeys> held{};      // as set by the window or a script
  std::array<bool, kKeys> previous{};  // held as the last frame saw it
  std::array<bool, kKeys> seen{};      // held as this frame sees it
  float pendingDx = 0.0f;
  float frameDx = 0.0f;
  GameObject* dragTarget = nullptr;
};

InputState state;

std::size_t Index(Key key) {
  return static_cast<std::size_t>(key);
}

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kKeys; ++i) {
    if (kNames[i] == name) return static_cast<Key>(i);
  }
  return std::nullopt;
}

std::string_view KeyName(Key key) {
  return kNames.at(Index(key));
}

bool Input::GetKey(Key key) {
  return state.seen[Index(key)];
}
bool Input::GetKeyDown(Key key) {
  return state.seen[Index(key)] && !state.previous[Index(key)];
}
bool Input::GetKeyUp(Key key) {
  return !state.seen[Index(key)] && state.previous[Index(key)];
}

float Input::GetAxis(Axis axis) {
  auto either = [](Key a, Key b) { return GetKey(a) || GetKey(b); };
  switch (axis) {
    case Axis::Horizontal:
      // Opposite keys cancel: Right with A gives 1 - 1 = 0, while Right with D still gives 1.
      return (either(Key::Right, Key::D) ? 1.0f : 0.0f) - (either(Key::Left, Key::A) ? 1.0f : 0.0f);
    case Axis::Vertical:
      return (either(Key::Up, Key::W) ? 1.0f : 0.0f) - (either(Key::Down, Key::S) ? 1.0f : 0.0f);
    case Axis::MouseX:
      // The drag target takes effect at once, unlike the movement: after a release this reads 0
      // even if frameDx does not.
      return state.dragTarget != nullptr ? state.frameDx : 0.0f;
  }
  return 0.0f;
}

float Input::GetAxis(std::string_view axis) {
  if (axis == "Horizontal") return GetAxis(Axis::Horizontal);
  if (axis == "Vertical") return GetAxis(Axis::Vertical);
  if (axis == "Mouse X") return GetAxis(Axis::MouseX);
  return 0.0f;
}

void Input::SetKey(Key key, bool down) {
  state.held[Index(key)] = down;
}
void Input::MovePointer(float dx) {
  state.pendingDx += dx;
}
void Input::SetDragTarget(GameObject* target) {
  state.dragTarget = target;
}
GameObject* Input::dragTarget() {
  return state.dragTarget;
}

void Input::Reset() {
  state = InputState{};
}

// Between frames the state stays what the last frame saw, so scripts read it as it was.
void Input::BeginFrame() {
  // This copy must come before `seen` is overwritten, or the two would be equal and no press or
  // release would show.
  state.previous = state.seen;
  state.seen = state.held;
  // Moves add up between frames: 2 and then 3 give 5 here, and clearing the sum keeps them from
  // counting twice.
  state.frameDx = state.pendingDx;
  state.pendingDx = 0.0f;
}

}  // namespace engine
