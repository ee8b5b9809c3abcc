#pragma once

#include <string>

#include "engine/input.h"
#include "engine/script.h"
#include "vehicle/driving.h"

namespace engine {
class GroundGrid;
class Rigidbody;
}  // namespace engine

namespace vehicle {

class AIDriver;
class WaypointRoute;

// The bus itself: a kinematic model on the ground plane, moved every physics step. It takes
// its commands from its AI driver when it has one, from its own route follower while
// `autoDrive` is on, and otherwise from the player's input. A bus whose rigid body is
// kinematic is frozen and stays where it is.
class VehicleController : public engine::Script {
 public:
  std::string displayName;
  // A copy, made every frame, of the AI driver's count or of `waypointsSource`.
  int waypointsPassed = 0;
  // When set (and the bus has no AI driver), the count copied into `waypointsPassed`.
  const int* waypointsSource = nullptr;
  float maxSpeed = 150.0f;  // km/h
  // True while the nitro boosts; the key sets it, its release or the game clears it.
  bool nitroPressed = false;
  // The exhaust flame, shown while the nitro boosts; nullptr when the bus has none.
  engine::Behaviour* exhaustFlame = nullptr;
  engine::Key nitroKey = engine::Key::LeftShift;
  float nitroSpeedFactor = 1.3f;
  float nitroAccelerationFactor = 1.6f;

  // The bus drives itself along `route`, picking up the route at the leg nearest to it.
  bool autoDrive = false;
  WaypointRoute* route = nullptr;
  float autoDrivePassRadius = 40.0f;

  Handling handling;

  // Buses are solid to each other: a bus that runs into another pushes it aside and both
  // lose the speed they had towards each other. The body is a capsule along the bus, as
  // wide and as long as its box collider (or these, when set above zero).
  bool solid = true;
  // Set by hand, a body size is taken at the bus's next physics step.
  float bodyWidth = 0.0f;
  float bodyLength = 0.0f;
  // Each bus looks only at the buses filed near it; while this is set, every bus looks at
  // every other one instead. Slower, the same pushes: what the near look is checked against.
  static inline bool contactsWithEveryBus = false;
  static void ResetForTests() { contactsWithEveryBus = false; }
  // The road the bus drives on; off it the ground holds the bus back to this share of its
  // top speed. nullptr: all ground is road.
  const WaypointRoute* road = nullptr;
  float offRoadSpeedFactor = 0.45f;
  float offRoadDrag = 9.0f;  // m/s^2 lost while faster than the ground allows

  float speed() const { return speed_; }  // m/s along the heading; negative in reverse
  float speedKmh() const { return speed_ * kKmhPerMetrePerSecond; }
  // The speed the bus may reach now, in m/s, nitro included.
  float topSpeed() const;

  bool frozen();
  // Off the road this bus is given, now.
  bool offRoad() const;
  // Makes the rigid body kinematic: the bus stops where it is. A bus without a body keeps
  // the state itself.
  void Freeze();
  void Unfreeze();

  AIDriver* aiDriver() const { return ai_; }
  // Takes the count over at once. Counters call it when they count, so a frame's ranking
  // never sees a point passed in that frame's physics steps as not yet passed.
  void SyncWaypoints();
  int autoDriveTarget() const { return autoTarget_; }

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  VehicleController();
  ~VehicleController() override;

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  engine::Rigidbody* Body();
  DriveCommand Command();
  void Move(const DriveCommand& command, float dt);
  // Pushes this bus and every other solid bus it overlaps apart (bus_contacts.cpp).
  void ResolveContacts();
  // For a bus within reach of this one (as their filed places tell); `ra` and `rb` are the
  // two half widths.
  void PushApart(VehicleController& other, float ra, float rb);
  // Files the bus where `ground_` now says; called whenever `ground_` changes.
  void Filed();
  float Width() const;
  float Length() const;
  void MeasureBody() const;

  float speed_ = 0.0f;
  // The body's size, read from the box collider once; the leg of the road last found under
  // the bus, where the next look starts; the largest square of a distance within half the
  // road's width `roadHalf_`.
  mutable float width_ = 0.0f, length_ = 0.0f;
  mutable int roadLeg_ = -1;
  mutable float roadHalf_ = -1.0f, roadLimit_ = 0.0f;
  // Where the bus stood on the ground after its last physics step, so that buses far
  // apart are told apart without asking the transforms.
  engine::vec2 ground_{0.0f};
  bool groundKnown_ = false;
  engine::vec2 GroundNow() const;
  // The unit ground direction the bus faces, and the rotation it was worked out for.
  engine::vec2 Facing() const;
  mutable engine::quat facingOf_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable engine::vec2 facing_{0.0f};
  mutable bool facingKnown_ = false;
  // The ground grid of the engine this bus was made in, and this bus's place in it.
  engine::GroundGrid* grid_ = nullptr;
  int gridSlot_ = -1;
  AIDriver* ai_ = nullptr;
  engine::Rigidbody* body_ = nullptr;
  bool frozenWithoutBody_ = false;
  bool following_ = false;
  int autoTarget_ = 0;
};

}  // namespace vehicle
