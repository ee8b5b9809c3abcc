#include "stuntphysics/walker.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/gameobject.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "stuntphysics/bus.h"
#include "stuntphysics/controls.h"
#include "stuntphysics/course.h"
#include "stuntphysics/world.h"

namespace stunt {

namespace {
constexpr float kWidth = 0.5f;
constexpr float kHeight = 1.7f;
}  // namespace

Walker& Walker::Build(World& world, engine::GameObject& character, engine::vec2 feet,
                      const Course* course) {
  character.transform().SetPosition({feet.x, feet.y + 0.5f * kHeight, 0.0f});
  character.AddComponent<engine::Rigidbody>();
  AddBox(character, {kWidth, kHeight});
  BodyOptions options;
  options.fixedRotation = true;
  options.friction = 0.0f;  // walks by its own speed, not by its feet
  options.layer = kWalker;
  // Loops are for buses. On a course the walker follows the course's ground itself and steps
  // round loose barriers and footballs: one lying in a dip would stop it for good.
  options.mask = course != nullptr ? kSensor : kGround | kBodies | kSensor;
  auto& self = character.AddComponent<Walker>();
  self.body_ = &world.Add(character, options);
  self.course_ = course;
  if (course != nullptr) self.body_->body()->SetGravityScale(0.0f);
  return self;
}

engine::vec2 Walker::position() const {
  // Where the game sees it: a character just placed by the game is there already.
  engine::vec3 p = transform().position();
  return {p.x, p.y};
}

void Walker::FixedUpdate() {
  b2Body* body = body_ != nullptr ? body_->body() : nullptr;
  if (body == nullptr || body->GetType() != b2_dynamicBody) return;
  bool walking = joystick == nullptr || joystick->activeInHierarchy();
  float x = walking ? std::clamp(WithKeys(Controls::Player()).joystick.x, -1.0f, 1.0f) : 0.0f;
  if (course_ != nullptr) {
    // The velocity that takes it in this step to where its feet meet the ground ahead.
    const float dt = engine::Time::fixedDeltaTime();
    const b2Vec2 at = body->GetPosition();
    const float toX = std::clamp(at.x + x * kWalkSpeed * dt, 0.0f, course_->length);
    const float toY = course_->WalkHeightAt(toX) + 0.5f * kHeight;
    body->SetLinearVelocity({(toX - at.x) / dt, (toY - at.y) / dt});
  } else {
    body->SetLinearVelocity({x * kWalkSpeed, body->GetLinearVelocity().y});
  }
  body->SetAwake(true);
}

}  // namespace stunt
