#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/script.h"

namespace engine {
class GameObject;
}

namespace stunt {

class World;

// One piece of a course, laid end to end from the start. Lengths and heights in metres.
struct Piece {
  enum class Kind { Flat, Ramp, Hill, Jump, Gap, Loop, HalfPipe, Tube, Bumps, Seesaw, Lift };
  Kind kind = Kind::Flat;
  // flat, ramp, hill, jump (its kicker), gap, halfpipe, tube, bumps, seesaw (its plank), lift
  // (the pit it spans)
  float length = 10.0f;
  // ramp (negative goes down), hill, jump, halfpipe (depth), tube (roof), bumps (each bump),
  // seesaw (its pivot above the ground), lift (how far it rises and sinks)
  float height = 0.0f;
  float radius = 5.0f;  // loop
  float gap = 0.0f;     // jump: the open span between kicker and landing
  float waves = 0.0f;   // tube: height of the bumps in its floor
  float period = 3.0f;  // lift: seconds for one rise and fall
  // The speed a skilled driver takes the piece at (metres per second), none for flat out: the
  // autopilot's line.
  float pace = 0.0f;
};

std::optional<Piece::Kind> PieceKind(std::string_view name);

// A course's ground as chains, with its loops and their gates.
struct Course {
  std::vector<std::vector<engine::vec2>> ground;    // ridden on their upper side
  std::vector<std::vector<engine::vec2>> ceilings;  // tube roofs, ridden underneath
  struct Loop {
    engine::vec2 center{0.0f};
    float radius = 0.0f;
    std::vector<engine::vec2> in, out;  // the rising half, the falling half
    engine::vec2 topGate{0.0f};         // past the top: the bus rides the falling half
    engine::vec2 exitGate{0.0f};        // after the loop: back to the rising halves
  };
  std::vector<Loop> loops;
  // A plank on a pivot: it rests with its near end on the ground and tips over under the bus.
  struct Seesaw {
    engine::vec2 pivot{0.0f};
    float length = 0.0f;
    float rest = 0.0f;  // its angle at rest, radians, the far end up
  };
  std::vector<Seesaw> seesaws;
  // A platform over a pit that rises and sinks by `amplitude` about the ground's level.
  struct Lift {
    engine::vec2 center{0.0f};  // the middle of its top at the ground's level
    float width = 0.0f;
    float amplitude = 0.0f;
    float period = 0.0f;
  };
  std::vector<Lift> lifts;
  // Where a piece asks for its own speed: from `from` to `to`, `speed` metres per second.
  struct Pace {
    float from = 0.0f, to = 0.0f, speed = 0.0f;
  };
  std::vector<Pace> pace;
  float length = 0.0f;  // where the last piece ends
  float lowest = 0.0f;  // lowest ground point

  // Height of the ground at `x`, or nothing over a gap or past the ends.
  std::optional<float> HeightAt(float x) const;
  // Where a walker's feet are at `x`: on the ground, or over a gap on a hop from its near edge
  // to its far one; the course's ends hold it in.
  float WalkHeightAt(float x) const;
  // The speed the course asks for at `x`: the pace of the piece there, or none (0).
  float PaceAt(float x) const;
};

Course LayOut(std::span<const Piece> pieces);

// The moving pieces of a course as built: each an object whose transform the physics moves,
// a box of `size` about it.
struct MovingPiece {
  engine::GameObject* object = nullptr;
  engine::vec2 size{0.0f};
};

// Puts `course` into `world`: its chains, the gates of its loops as volumes under `parent`
// ("loopTop1", "loopExit1", ...), and its seesaws and lifts as bodies ("seesaw1", "lift1").
std::vector<MovingPiece> BuildCourse(World& world, const Course& course, engine::GameObject& parent,
                                     float grip);

// A volume of a loop. Over the top (a bus upside down and running back) the bus rides the
// falling half from then on; after the loop it rides the rising halves again.
class LoopGate : public engine::Script {
 public:
  bool top = false;
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace stunt
