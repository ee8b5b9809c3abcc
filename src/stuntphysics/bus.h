#pragma once

#include <string>

#include "engine/math.h"
#include "engine/script.h"
#include "stuntphysics/controls.h"

class b2Body;
class b2WheelJoint;

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace stunt {

class Body2D;
struct Course;
class World;

// A bus of the garage as the physics sees it.
struct BusModel {
  std::string name;
  float power = 400.0f;    // torque of each wheel motor
  float topSpeed = 22.0f;  // metres per second the motors turn for
  float mass = 100.0f;     // of the body; the wheels add a little
  float grip = 0.9f;       // tyre friction
};

// The stunt bus: a body on two driven wheels hung on sprung wheel joints. Every physics step
// it applies the player's controls (or the autopilot's, which uses the same three). While its
// Rigidbody is kinematic (the player is on foot) it stands where it is.
class Bus : public engine::Script {
 public:
  static constexpr float kLength = 3.2f;
  static constexpr float kHeight = 1.0f;
  static constexpr float kWheelRadius = 0.45f;

  // Builds the physics of `bus` (tagged "gadi", with its wheels as children "rearWheel" and
  // "frontWheel", a bumper volume "bumper" and a door volume "door" tagged "sitcar") at
  // `position`, the middle of its body.
  static Bus& Build(World& world, engine::GameObject& bus, const BusModel& model,
                    engine::vec2 position);

  // The course the bus is on, whose pace the autopilot keeps to; none: flat out everywhere.
  const Course* course = nullptr;

  const BusModel& model() const { return model_; }
  Body2D& body() const { return *body_; }
  engine::vec2 position() const;
  engine::vec2 velocity() const;
  float speed() const { return velocity().x; }  // along the course
  float angle() const;                          // radians, nose up positive
  bool grounded() const;                        // a wheel touches something solid
  bool upsideDown() const;
  bool parked() const;  // kinematic: the player got out
  // What the bus did with the controls in the last step (the autopilot's own choice too).
  const Controls& applied() const { return applied_; }

  // Which half of a loop the bus rides: the rising half on the way in, the falling one once
  // over the top.
  void RideLoop(bool overTheTop);

  void FixedUpdate() override;

 private:
  Controls Autopilot();
  void Apply(const Controls& c);

  BusModel model_;
  World* world_ = nullptr;
  Body2D* body_ = nullptr;
  engine::Rigidbody* rigidbody_ = nullptr;
  Body2D* wheels_[2] = {nullptr, nullptr};
  b2WheelJoint* joints_[2] = {nullptr, nullptr};
  Controls applied_;
  // The autopilot backs up a slope it cannot climb, to rock out of a dip.
  bool rockingBack_ = false;
  bool rockArmed_ = true;
  float rockFrom_ = 0.0f;
};

// Reads the keys into a copy of the player's controls: up or W throttle, down or S brake,
// left/right or A/D tilt, Left Shift nitro.
Controls WithKeys(const Controls& set);

}  // namespace stunt
