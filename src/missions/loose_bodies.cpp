/*
 * Hands touched barriers and footballs over to the physics simulation by making their bodies
 * non-kinematic. Nothing here freezes them again.
 */
#include "missions/loose_bodies.h"

#include "engine/gameobject.h"
#include "engine/log.h"
#include "engine/physics.h"

namespace {

// A collider without a rigidbody is left as it is.
void Release(engine::Collider& other) {
  if (engine::Rigidbody* body = other.attachedRigidbody()) body->isKinematic = false;
}

}  // namespace

void CollisionDetection::OnTriggerEnter(engine::Collider& other) {
  if (other.tag() != kBarrierTag) return;
  Release(other);
  engine::Log::Info("Barrier knocked loose");
}

void items::OnTriggerEnter(engine::Collider& other) {
  if (other.tag() != kFootballTag) return;
  auto* own = gameObject().GetComponent<engine::Rigidbody>();
  // The second test lets movement spread: an object whose own body is already free can release a
  // football it touches, while a frozen one cannot unless it carries the vehicle tag.
  if (gameObject().tag == kVehicleTag || (own && !own->isKinematic)) Release(other);
}

const engine::ScriptInfo& CollisionDetection::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<CollisionDetection>("CollisionDetection").Done();
  return info;
}

const engine::ScriptInfo& items::Info() {
  static const engine::ScriptInfo info = engine::DescribeScript<items>("items").Done();
  return info;
}
