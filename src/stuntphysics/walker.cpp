#include "stuntphysics/walker.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/gameobject.h"
#include "engine/physics.h"
#include "stuntphysics/bus.h"
#include "stuntphysics/controls.h"
#include "stuntphysics/world.h"

namespace stunt {

namespace {
constexpr float kWidth = 0.5f;
constexpr float kHeight = 1.7f;
}  // namespace

Walker& Walker::Build(World& world, engine::GameObject& character, engine::vec2 feet) {
  character.transform().SetPosition({feet.x, feet.y + 0.5f * kHeight, 0.0f});
  character.AddComponent<engine::Rigidbody>();
  AddBox(character, {kWidth, kHeight});
  BodyOptions options;
  options.fixedRotation = true;
  options.friction = 0.0f;  // walks by its own speed, not by its feet
  options.layer = kWalker;
  options.mask = kGround | kBodies | kSensor;  // loops are for buses
  auto& self = character.AddComponent<Walker>();
  self.body_ = &world.Add(character, options);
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
  body->SetLinearVelocity({x * kWalkSpeed, body->GetLinearVelocity().y});
  body->SetAwake(true);
}

}  // namespace stunt
