#pragma once

#include <cstdint>
#include <vector>

#include "engine/ground_grid.h"
#include "engine/math.h"

namespace engine {

class Collider;
class Component;
class Rigidbody;

// The bodies and volumes of one engine: it moves the bodies in each fixed step and tells the
// scripts of the volumes that start, go on and stop touching. Its broad phase is the ground
// grid: what moves on the ground files itself there (the buses do), and the solid volumes of
// those members are found through it; volumes of bodies nothing files are swept.
class PhysicsWorld {
 public:
  GroundGrid& grid() { return grid_; }

  void Attached(Component& component);
  void Forget(Component& component);
  // A volume went live (on, awake, its object active) or stopped being so.
  void SetLive(Collider& collider, bool live);

  // Scaled time waits here until it makes a whole fixed step.
  void Accumulate(double scaledSeconds) { pending_ += scaledSeconds; }
  bool TakeStep(double fixedSeconds) {
    // Scaled clocks are sums of frame times; this keeps "due now" from slipping a frame.
    constexpr double kTimeEpsilon = 1e-9;
    if (pending_ + kTimeEpsilon < fixedSeconds) return false;
    pending_ -= fixedSeconds;
    return true;
  }

  // Each body not kinematic, active in the hierarchy, by its velocities over `dt`.
  void Move(float dt);
  // The trigger contacts of this step; `structureStamp` is the objects' structure now.
  void Contacts(std::uint64_t structureStamp);

 private:
  struct Contact {
    std::uint64_t idA, idB;
    Collider* a;
    Collider* b;
    bool operator<(const Contact& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
  };
  struct Volume {
    Collider* collider;
    Rigidbody* body;
    float low, high;  // extent along the sweep's axis
    vec3 center;
    float reach;  // radius of a sphere around the whole volume
  };
  struct FiledVolume {
    Volume volume;
    int member;
    int next;  // the member's next volume in `filed_`, or -1
  };
  void Touch(const Volume& a, const Volume& b, std::vector<Contact>& now) const;
  // The member of the grid whose object carries the body, or -1.
  int MemberOf(const Collider& c, const Rigidbody& body) const;

  GroundGrid grid_;

  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> colliders_;
  // The live ones, in no order: a scene keeps many volumes switched off (spare buses, parked
  // traffic, the gates of the other tracks) that each step would otherwise pass over.
  std::vector<Collider*> live_;
  std::uint64_t nextColliderId_ = 1;
  std::vector<Contact> contacts_;
  std::vector<Contact> contactScratch_;
  std::vector<Contact> contactsBefore_;
  // Solid volumes never report to each other, and volumes on no body never touch each other,
  // so the sweep pairs only what can report: a crowd of buses or a pile of gates costs nothing
  // among itself.
  std::vector<Volume> triggers_;       // on a body
  std::vector<Volume> fixedTriggers_;  // on no body
  std::vector<Volume> solids_;         // on a body
  std::vector<Volume> fixedSolids_;    // on no body
  std::vector<FiledVolume> filed_;     // of the grid's members, this step
  std::vector<int> volumeOf_;          // per member, its first in `filed_`, or -1
  double pending_ = 0.0;
};

}  // namespace engine
