#include "garage/camerarotator.h"

#include "engine/time.h"
#include "engine/transform.h"

void camerarotator::Update() {
  transform().Rotate(engine::vec3{0.0f, 1.0f, 0.0f},
                     static_cast<float>(speed) * engine::Time::deltaTime(), engine::Space::Self);
}
