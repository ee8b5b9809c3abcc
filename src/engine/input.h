#pragma once

#include <optional>
#include <string_view>

namespace engine {

class GameObject;

enum class Axis { Horizontal, Vertical, MouseX };

enum class Key { Escape, Up, Down, Left, Right, W, A, S, D, Space, LeftShift, Return, N, Count };

std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

// Keys and pointer, as the window or a play script sets them. A key pressed counts as
// newly pressed in the first frame that sees it down.
class Input {
 public:
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  // "Horizontal" and "Vertical" from the arrows or WASD (-1 to 1); "Mouse X" is the
  // pointer's horizontal movement of this frame during a drag.
  static float GetAxis(std::string_view axis);  // unknown names read 0
  static float GetAxis(Axis axis);

  static void SetKey(Key key, bool down);
  static void MovePointer(float dx);
  // The object the pointer went down on; nullptr when released.
  static void SetDragTarget(GameObject* target);
  static GameObject* dragTarget();

  static void Reset();

 private:
  friend class Engine;
  static void BeginFrame();
};

}  // namespace engine
