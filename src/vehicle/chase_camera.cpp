/*
 * Places the camera afresh each frame from the target's position and heading, with no smoothing,
 * so nothing carries over between frames.
 */
#include "vehicle/chase_camera.h"

#include <cmath>

#include "engine/transform.h"
#include "vehicle/driving.h"
#include "vehicle/vehicle_controller.h"

namespace vehicle {

void ChaseCamera::LateUpdate() {
  if (!target) return;
  const engine::Transform& bus = target->transform();
  const float heading = glm::radians(HeadingOf(bus));
  const float back = distance * (target->nitroPressed ? nitroPullBack : 1.0f);
  const engine::vec3 base = bus.position();
  // At heading 0 the bus faces +z, so the eye sits 12 behind in z, or 15.6 under nitro.
  const engine::vec3 eye{base.x - std::sin(heading) * back, base.y + height,
                         base.z - std::cos(heading) * back};
  const engine::vec3 look = base + engine::vec3{0.0f, lookHeight, 0.0f};
  const engine::vec3 dir = look - eye;
  const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
  // Positive pitch looks down: 3.5 of drop over 12 gives about 16 degrees.
  const float pitch = glm::degrees(std::atan2(-dir.y, std::hypot(dir.x, dir.z)));
  transform().SetPosition(eye);
  transform().SetRotation(engine::Euler(pitch, yaw, 0.0f));
}

}  // namespace vehicle
