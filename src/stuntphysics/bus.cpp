#include "stuntphysics/bus.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/engine.h"
#include "engine/gameobject.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "stuntphysics/course.h"
#include "stuntphysics/world.h"

namespace stunt {
namespace {

using engine::vec2;

constexpr float kWheelBase = 2.2f;
constexpr float kWheelDrop = 0.55f;   // below the body's middle
constexpr float kWheelShare = 0.08f;  // of the body's mass, each
constexpr std::uint16_t kBusMeets = kGround | kLoopIn | kBodies | kSensor;
constexpr float kNitroPush = 6.0f;   // metres per second squared
constexpr float kTiltPush = 9.0f;    // radians per second squared at full tilt
constexpr float kTiltSpin = 4.0f;    // tilting stops adding spin beyond this
constexpr float kMostRunUp = 25.0f;  // metres the autopilot backs up to rock out
constexpr float kPaceLook = 1.1f;    // seconds ahead the autopilot reads the pace

}  // namespace

Bus& Bus::Build(World& world, engine::GameObject& bus, const BusModel& model, vec2 position) {
  engine::Engine& e = bus.engine();
  bus.tag = "gadi";
  bus.transform().SetPosition({position.x, position.y, 0.0f});
  auto& rigidbody = bus.AddComponent<engine::Rigidbody>();
  AddBox(bus, {kLength, kHeight});

  engine::GameObject& bumper = e.CreateObject("bumper", &bus);
  bumper.tag = "gadi";
  engine::Collider& bumperVolume = AddBox(bumper, {kLength + 0.8f, kHeight + 0.6f}, true);
  engine::GameObject& door = e.CreateObject("door", &bus);
  door.tag = "sitcar";
  door.transform().SetLocalPosition({0.0f, -0.2f, 0.0f});
  engine::Collider& doorVolume = AddBox(door, {2.6f, 2.2f}, true);

  BodyOptions body;
  body.density = model.mass / (kLength * kHeight);
  body.friction = 0.3f;
  body.layer = kBus;
  body.mask = kBusMeets;
  // World::Add reads the Rigidbody and colliders already on the object, so both come before it.
  // The bumper and door sit on children and are joined to the same body by hand.
  Body2D& chassis = world.Add(bus, body);
  world.AddCollider(chassis, bumperVolume, body);
  world.AddCollider(chassis, doorVolume, body);

  auto& self = bus.AddComponent<Bus>();
  self.model_ = model;
  self.world_ = &world;
  self.body_ = &chassis;
  self.rigidbody_ = &rigidbody;

  const char* names[2] = {"rearWheel", "frontWheel"};
  for (int i = 0; i < 2; ++i) {
    engine::GameObject& wheel = e.CreateObject(names[i], &bus);
    float x = (i == 0 ? -0.5f : 0.5f) * kWheelBase;
    wheel.transform().SetLocalPosition({x, -kWheelDrop, 0.0f});
    wheel.AddComponent<engine::Rigidbody>();
    AddCircle(wheel, kWheelRadius);
    BodyOptions tyre;
    tyre.density = model.mass * kWheelShare / (b2_pi * kWheelRadius * kWheelRadius);
    tyre.friction = model.grip;
    tyre.layer = kBus;
    tyre.mask = kBusMeets;
    tyre.angularDamping = 0.0f;
    Body2D& w = world.Add(wheel, tyre);
    self.wheels_[i] = &w;

    b2WheelJointDef joint;
    joint.Initialize(chassis.body(), w.body(), w.body()->GetPosition(), b2Vec2(0.0f, 1.0f));
    joint.enableMotor = true;
    joint.maxMotorTorque = model.power;
    joint.motorSpeed = 0.0f;
    joint.enableLimit = true;
    // Measured along the chassis's up axis: the wheel may hang 0.25 below its built place and rise
    // 0.15 above it, on a 4 Hz spring with a damping ratio of 0.7.
    joint.lowerTranslation = -0.25f;
    joint.upperTranslation = 0.15f;
    b2LinearStiffness(joint.stiffness, joint.damping, 4.0f, 0.7f, chassis.body(), w.body());
    self.joints_[i] = static_cast<b2WheelJoint*>(world.box2d().CreateJoint(&joint));
  }
  return self;
}

vec2 Bus::position() const {
  b2Vec2 p = body_->body()->GetPosition();
  return {p.x, p.y};
}

vec2 Bus::velocity() const {
  return body_->velocity();
}

float Bus::angle() const {
  // Box2D's angle keeps counting through full turns; after one loop, 6.38 comes back as about 0.1.
  return std::remainder(body_->angle(), 2.0f * b2_pi);
}

bool Bus::grounded() const {
  for (Body2D* wheel : wheels_) {
    for (b2ContactEdge* ce = wheel->body()->GetContactList(); ce != nullptr; ce = ce->next) {
      b2Contact* c = ce->contact;
      // The contact list also holds pairs whose bounding boxes merely overlap, hence IsTouching.
      // Sensors are passed over so that a gate does not count as ground.
      if (c->IsTouching() && !c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor()) {
        return true;
      }
    }
  }
  return false;
}

bool Bus::upsideDown() const {
  return std::cos(angle()) < -0.5f;
}

bool Bus::parked() const {
  return rigidbody_ != nullptr && rigidbody_->isKinematic;
}

void Bus::RideLoop(bool overTheTop) {
  // Chassis and wheels must change together, or one part would be stopped by a loop half that the
  // rest passes through.
  std::uint16_t mask = (kBusMeets & ~(kLoopIn | kLoopOut)) | (overTheTop ? kLoopOut : kLoopIn);
  world_->SetMask(*body_, mask);
  for (Body2D* wheel : wheels_) world_->SetMask(*wheel, mask);
}

Controls Bus::Autopilot() {
  // Flat out where the course asks for nothing else, down to a piece's pace before it comes,
  // and in the air the bus levels itself for the landing.
  Controls c;
  const float x = position().x;
  if (x > Controls::Player().finishLine) {
    c.brake = 1.0f;
    return c;
  }
  float target = model_.topSpeed + 1.0f;
  if (course != nullptr) {
    for (float ahead : {0.0f, 0.5f * kPaceLook, kPaceLook}) {
      float pace = course->PaceAt(x + ahead * std::max(speed(), 0.0f));
      if (pace > 0.0f) target = std::min(target, pace);
    }
  }
  const float v = speed();
  // Rolling back down a slope it could not climb: reverse with it, as far as the other side
  // takes the bus, then go at it again with the run-up.
  // (Upside down in a loop the bus runs back too: that is no dip.)
  // Once backed up, it goes at the slope again before it may back up once more.
  if (v > 0.5f) rockArmed_ = true;
  if (rockArmed_ && !rockingBack_ && grounded() && v < -0.5f && std::cos(angle()) > 0.5f) {
    rockingBack_ = true;
    rockArmed_ = false;
    rockFrom_ = x;
  }
  if (rockingBack_) {
    // Far enough back on flat ground is run-up enough.
    if ((v > -0.2f && x < rockFrom_ - 1.0f) || x < rockFrom_ - kMostRunUp) rockingBack_ = false;
    if (rockingBack_) {
      c.brake = 1.0f;
      return c;
    }
  }
  if (v < target) {
    c.throttle = 1.0f;
  } else if (v > target + 1.0f && grounded()) {
    c.brake = 1.0f;
  }
  if (!grounded() && Controls::Player().autopilotLeans) {
    float spin = body_->body()->GetAngularVelocity();
    c.tilt = std::clamp(2.5f * angle() + 0.6f * spin, -1.0f, 1.0f);
  }
  return c;
}

void Bus::Apply(const Controls& c) {
  applied_ = c;
  // Parked: the motors hold at zero speed with four times the driving torque, and tilt and nitro
  // are ignored.
  if (parked()) {
    for (b2WheelJoint* j : joints_) {
      j->SetMotorSpeed(0.0f);
      j->SetMaxMotorTorque(model_.power * 4.0f);
    }
    return;
  }
  b2Body* chassis = body_->body();
  b2Vec2 forward = chassis->GetWorldVector({1.0f, 0.0f});
  float along = b2Dot(chassis->GetLinearVelocity(), forward);
  float wheelSpeed = model_.topSpeed / kWheelRadius;
  float motorSpeed = 0.0f;
  float torque = model_.power * 0.02f;  // rolling on
  if (c.throttle > 0.0f) {
    // Driving toward positive x turns the wheels clockwise, which Box2D counts as negative.
    // Throttle scales the target speed, not the torque: 22 / 0.45 is about 48.9 rad/s, so half
    // throttle aims at 24.4 with full power.
    motorSpeed = -wheelSpeed * std::min(c.throttle, 1.0f);
    torque = model_.power;
  } else if (c.brake > 0.0f) {
    // While rolling forward the target stays zero and the brake sets the holding torque. At 0.5
    // m/s or less it reverses, at up to 0.3 of top speed.
    if (along > 0.5f) {
      torque = model_.power * 1.5f * std::min(c.brake, 1.0f);
    } else {
      motorSpeed = 0.3f * wheelSpeed * std::min(c.brake, 1.0f);
      torque = model_.power * 0.5f;
    }
  }
  for (b2WheelJoint* j : joints_) {
    j->SetMotorSpeed(motorSpeed);
    j->SetMaxMotorTorque(torque);
  }
  float tilt = std::clamp(c.tilt, -1.0f, 1.0f);
  float spin = chassis->GetAngularVelocity();
  // At full tilt the push stops once the bus spins 4 rad/s the same way. Spin the other way makes
  // the product negative, so a correction gets through at any speed.
  if (tilt != 0.0f && -tilt * spin < kTiltSpin) {
    chassis->ApplyTorque(-tilt * chassis->GetInertia() * kTiltPush, true);
  }
  if (c.nitro) chassis->ApplyForceToCenter(chassis->GetMass() * kNitroPush * forward, true);
}

void Bus::FixedUpdate() {
  if (body_ == nullptr || body_->body() == nullptr) return;
  const Controls& player = Controls::Player();
  Apply(player.autopilot ? Autopilot() : WithKeys(player));
}

Controls WithKeys(const Controls& set) {
  using engine::Input;
  using engine::Key;
  Controls c = set;
  float vertical = Input::GetAxis(engine::Axis::Vertical);
  float horizontal = Input::GetAxis(engine::Axis::Horizontal);
  // Each pedal takes the stronger of what is set and the key, so one axis serves both: -1 leaves
  // the throttle alone and becomes full brake.
  c.throttle = std::max(c.throttle, vertical);
  c.brake = std::max(c.brake, -vertical);
  c.tilt = std::clamp(c.tilt + horizontal, -1.0f, 1.0f);
  c.nitro = c.nitro || Input::GetKey(Key::LeftShift);
  c.joystick.x = std::clamp(c.joystick.x + horizontal, -1.0f, 1.0f);
  c.joystick.y = std::clamp(c.joystick.y + vertical, -1.0f, 1.0f);
  return c;
}

}  // namespace stunt
