/*
 * Turns the object about its local y axis by `speed` times the frame time. Scenes set `speed` by
 * name, and a negative value turns the view the other way.
 */
#include "garage/camerarotator.h"

#include "engine/time.h"
#include "engine/transform.h"

void camerarotator::Update() {
  transform().Rotate(engine::vec3{0.0f, 1.0f, 0.0f},
                     static_cast<float>(speed) * engine::Time::deltaTime(), engine::Space::Self);
}

const engine::ScriptInfo& camerarotator::Info() {
  static const engine::ScriptInfo info = engine::DescribeScript<camerarotator>("camerarotator")
                                             .Field("speed", &camerarotator::speed)
                                             .Done();
  return info;
}
