#pragma once

#include "engine/math.h"
#include "engine/script.h"

namespace engine {
class GameObject;
}

namespace stunt {

class Body2D;
struct Course;
class World;

// The walking character of the on-foot missions: a body that does not tip over, walked by
// the joystick while the character and its on-screen joystick are both shown. Hiding the
// joystick (a dialog that stops the walk) or the character (back in the bus) stops it. On a
// course it keeps its feet on the course's ground wherever it walks: up any slope or wall,
// through loops and tubes, and over a gap in a hop, so that it reaches every point of the
// ground from wherever the bus stopped.
class Walker : public engine::Script {
 public:
  static constexpr float kWalkSpeed = 3.0f;  // metres per second at full joystick

  static Walker& Build(World& world, engine::GameObject& character, engine::vec2 feet,
                       const Course* course = nullptr);

  engine::GameObject* joystick = nullptr;  // the on-screen joystick; null: always walks
  Body2D& body() const { return *body_; }
  engine::vec2 position() const;

  void FixedUpdate() override;

 private:
  Body2D* body_ = nullptr;
  const Course* course_ = nullptr;
};

}  // namespace stunt
