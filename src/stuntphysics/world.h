#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/script.h"

class b2Body;
class b2Fixture;
class b2World;

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace engine

// The side view of the stunt levels on Box2D: x runs along the course, y up, one metre a unit.
namespace stunt {

// What a fixture collides with. A loop is two halves on layers of their own: a bus on the
// way in rides the rising half and passes through the falling one, and the other way round
// once it is over the top.
enum Layer : std::uint16_t {
  kGround = 1,
  kLoopIn = 2,
  kLoopOut = 4,
  kBodies = 8,
  kWalker = 16,
  kBus = 32,
  kSensor = 64,  // every trigger volume: it meets everything, and only volumes are told
  kEverything = 0xFFFF,
};

class World;

// How an engine object becomes a body of the world. Its shape comes from its colliders (box
// or sphere, trigger colliders become sensors); its kind from its Rigidbody: none is fixed
// ground, a kinematic one does not move under physics, any other is moved by physics.
struct BodyOptions {
  float density = 1.0f;
  float friction = 0.6f;
  float restitution = 0.0f;
  float linearDamping = 0.0f;
  float angularDamping = 0.05f;
  bool fixedRotation = false;
  std::uint16_t layer = kBodies;
  std::uint16_t mask = kEverything;
  // Stays still until something moving comes within `touchMargin`, then physics takes it.
  bool releaseOnTouch = false;
  float touchMargin = 1.0f;
};

// The link between an engine object and its body; the world reads and writes the object's
// transform and Rigidbody through it.
class Body2D : public engine::Behaviour {
 public:
  Body2D() = default;
  // Also for an object that goes without ever having been shown (and so never hears
  // OnDestroy).
  ~Body2D() override;
  b2Body* body() const { return body_; }
  engine::vec2 velocity() const;
  float angle() const;  // radians, anticlockwise
  // Moves the body (and the object) at once, keeping nothing of its motion.
  void Teleport(engine::vec2 position, float angle = 0.0f);
  // True once a release-on-touch body has been touched (or its Rigidbody set non-kinematic).
  bool released() const;

 protected:
  void OnDestroy() override;

 private:
  friend class World;
  World* world_ = nullptr;
  b2Body* body_ = nullptr;
  engine::Rigidbody* rigidbody_ = nullptr;
  engine::vec2 writtenPosition_{0.0f};
  float writtenAngle_ = 0.0f;
  engine::quat writtenRotation_{1.0f, 0.0f, 0.0f, 0.0f};  // as the transform holds it
  // The transform's change count when its pose was last exactly the one written: while the
  // count stays, nothing has moved the object and the sync need not look at it.
  std::uint32_t writtenChanges_ = 0;
  // The sync last wrote the body's pose, and the object read it back as written.
  bool wroteBodyPose_ = false;
  bool wasKinematic_ = false;
  bool wasEnabled_ = true;
  bool releaseOnTouch_ = false;
  bool touched_ = false;
  bool fellOut_ = false;  // out of the world: off until the game puts it somewhere
};

// The level's physics: one per level scene, on its own object. Every fixed step of the
// engine it brings the bodies in line with their objects (active flags, kinematic flags,
// objects moved by the game), steps Box2D once, writes the bodies' poses back, and tells the
// scripts of both objects about sensor contacts through the engine's trigger hooks.
class World : public engine::Script {
 public:
  World();
  ~World() override;

  static World* instance;

  b2World& box2d() { return *world_; }

  // Ground: a one-sided chain of points, ridden on its left side (the side above a chain
  // drawn left to right).
  void AddChain(std::span<const engine::vec2> points, std::uint16_t layer, float friction);
  // Makes `object` a body from its Rigidbody and colliders; the object's transform gives the
  // start pose.
  Body2D& Add(engine::GameObject& object, const BodyOptions& options);
  // A fixture on an existing body, for the parts of compound objects (a sensor on a child).
  void AddCollider(Body2D& body, engine::Collider& collider, const BodyOptions& options);
  // Hangs the body on a pin at `at`, free to turn from `lower` to `upper` radians of where it
  // is now.
  void Pin(Body2D& body, engine::vec2 at, float lower, float upper);
  // A kinematic body that rises and sinks by `amplitude` about where it is now, once every
  // `period` seconds of the world's steps; it carries what stands on it.
  void Move(Body2D& body, engine::vec2 amplitude, float period);
  // What the body's fixtures collide with from now on.
  void SetMask(Body2D& body, std::uint16_t mask);

  // Lowest point of the ground so far: anything well below it has fallen out of the world.
  float lowestGround() const { return lowestGround_; }
  // How far below the lowest ground a falling body leaves the world: its body is switched
  // off (the object stays where it fell) until the game moves it.
  static constexpr float kOutOfWorld = 40.0f;
  bool fellOut(const Body2D& body) const { return body.fellOut_; }
  std::uint64_t steps() const { return steps_; }

  void FixedUpdate() override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  friend class Body2D;
  struct Listener;
  struct FixtureInfo {
    engine::Collider* collider = nullptr;  // null for a touch zone
    Body2D* owner = nullptr;
    std::uint16_t mask = kEverything;
    bool wasLive = true;
    bool touchZone = false;
  };
  struct Pair {
    std::uint32_t a, b;  // fixture numbers, a < b
    bool fresh;
    bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
  };

  void Remove(Body2D& body);
  // Notes the transform's change count if its pose is exactly the one last written.
  static void NoteWritten(Body2D& body);
  std::uint32_t Register(FixtureInfo info);
  void SyncIn();
  void SyncOut();
  void Deliver();

  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  std::vector<Body2D*> bodies_;
  std::vector<FixtureInfo> fixtures_;  // index + 1 is a fixture's number
  std::vector<Pair> touching_;
  std::vector<Pair> ended_;
  std::vector<Body2D*> toRelease_;
  struct Mover {
    Body2D* body = nullptr;
    engine::vec2 from{0.0f}, amplitude{0.0f};
    float period = 1.0f;
  };
  std::vector<Mover> movers_;
  // The host's live stamp when the volumes were last brought in line: until it changes, no
  // volume nor body has been switched on or off.
  std::uint64_t volumesSeenLive_ = 0;
  float lowestGround_ = 0.0f;
  bool anyGround_ = false;
  std::uint64_t steps_ = 0;
};

// A box collider's size and a sphere's radius in the side view, for builders.
engine::Collider& AddBox(engine::GameObject& object, engine::vec2 size, bool trigger = false);
engine::Collider& AddCircle(engine::GameObject& object, float radius, bool trigger = false);

}  // namespace stunt
