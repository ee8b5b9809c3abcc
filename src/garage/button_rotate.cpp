/*
 * Turns the object about its local z axis by `kDegreesPerSecond` times the frame time, so the
 * speed does not depend on the frame rate.
 */
#include "garage/button_rotate.h"

#include "engine/time.h"
#include "engine/transform.h"

void buttonRotate::Update() {
  transform().Rotate(engine::vec3{0.0f, 0.0f, 1.0f}, kDegreesPerSecond * engine::Time::deltaTime(),
                     engine::Space::Self);
}

const engine::ScriptInfo& buttonRotate::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<buttonRotate>("buttonRotate").Done();
  return info;
}
