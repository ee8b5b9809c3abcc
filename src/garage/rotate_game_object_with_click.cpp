/*
 * Turns the object about a vertical axis through its own position, so it spins in place. Pointer
 * movement is negated: with `rotSpeed` 5, a movement of 2 gives -10 degrees.
 */
#include "garage/rotate_game_object_with_click.h"

#include "engine/input.h"
#include "engine/transform.h"

void RotateGameObjectWithClick::OnMouseDrag() {
  engine::Transform& t = transform();
  t.RotateAround(t.position(), engine::vec3{0.0f, 1.0f, 0.0f},
                 -engine::Input::GetAxis(engine::Axis::MouseX) * rotSpeed);
}

const engine::ScriptInfo& RotateGameObjectWithClick::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<RotateGameObjectWithClick>("RotateGameObjectWithClick")
          .Field("rotSpeed", &RotateGameObjectWithClick::rotSpeed)
          .Done();
  return info;
}
