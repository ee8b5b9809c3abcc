/*
 * Turns a list of pieces into a course and then builds that course in the physics world. Layout
 * walks a cursor from the origin, appending each piece's points to an open chain that a pit closes
 * and restarts, and notes loops, seesaws, lifts and paces by position. BuildCourse makes chains,
 * gate volumes and moving bodies from the result, and at run time the gates switch which half of a
 * loop the bus touches. The height and pace queries read only the laid-out data, so they work
 * without a world. Throughout, the ridden side of a chain lies to the left of the direction its
 * points run.
 */
#include "stuntphysics/course.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/gameobject.h"
#include "engine/physics.h"
#include "stuntphysics/bus.h"
#include "stuntphysics/world.h"

namespace stunt {
namespace {

using engine::vec2;

constexpr float kStep = 0.5f;       // metres between the points of a curve
constexpr float kPitDepth = 12.0f;  // the walls of a gap reach this far down
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kPlankThickness = 0.4f;
constexpr float kPlankMass = 60.0f;     // light enough for bus 1 to tip
constexpr float kLiftClearance = 0.4f;  // between a lift and the walls of its pit
constexpr float kBumpSpacing = 1.6f;    // shorter than the wheelbase: the bus never sits level

// Eases from 0 to 1 with no slope at either end, so a ramp meets level ground without a kink. It
// is steepest halfway, at 1.5 times the average slope.
float Smooth(float t) {
  return t * t * (3.0f - 2.0f * t);
}

// Rounds up so that points are at most kStep apart along x: 3.3 metres gives 7 steps.
int Steps(float length) {
  return std::max(2, static_cast<int>(std::ceil(length / kStep)));
}

// The cursor (x_, y_) is the end of the ground so far, and line_ is the chain still open there.
// Its last point must be the cursor whenever a piece begins.
class Layout {
 public:
  Course course;

  void Run(std::span<const Piece> pieces) {
    line_.push_back({x_, y_});
    for (const Piece& p : pieces) Add(p);
    EndLine();
    course.length = x_;
    // Pit walls count too: level ground at 0 with one gap gives -12.
    float lowest = 0.0f;
    for (const auto& chain : course.ground) {
      for (vec2 q : chain) lowest = std::min(lowest, q.y);
    }
    course.lowest = lowest;
  }

 private:
  // `height` maps 0 to 1 along the piece to an absolute height. The point at 0 is skipped because
  // the chain already ends there, so `height(0)` should equal y_. The cursor moves only after the
  // loop, as each point is measured from the piece's start.
  template <class F>
  void Curve(float length, F height) {
    int n = Steps(length);
    for (int i = 1; i <= n; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(n);
      line_.push_back({x_ + t * length, height(t)});
    }
    x_ += length;
    y_ = line_.back().y;
  }

  void EndLine() {
    if (line_.size() >= 2) course.ground.push_back(std::move(line_));
    // A moved-from vector has no guaranteed contents, so it is cleared before reuse.
    line_.clear();
  }

  // The ground ends in a wall down into a pit and starts again `span` further on, with a
  // wall up from the pit.
  void Pit(float span, float landingHeight) {
    line_.push_back({x_, y_ - kPitDepth});
    EndLine();
    x_ += span;
    y_ = landingHeight;
    line_.push_back({x_, y_ - kPitDepth});
    line_.push_back({x_, y_});
  }

  void Add(const Piece& p) {
    // Taken before the cursor moves, so the pace covers the whole piece: a jump of length 10 and
    // gap 6 holds its pace for 10 + 6 + 15 = 31 metres.
    const float x0 = x_;
    AddShape(p);
    if (p.pace > 0.0f) course.pace.push_back({x0, x_, p.pace});
  }

  void AddShape(const Piece& p) {
    const float y0 = y_;
    switch (p.kind) {
      case Piece::Kind::Flat:
        Curve(p.length, [&](float) { return y0; });
        break;
      case Piece::Kind::Ramp:
        Curve(p.length, [&](float t) { return y0 + p.height * Smooth(t); });
        break;
      case Piece::Kind::Hill:
        Curve(p.length,
              [&](float t) { return y0 + p.height * 0.5f * (1.0f - std::cos(2 * kPi * t)); });
        break;
      case Piece::Kind::Jump: {
        // A kicker that steepens to its lip, the open span, then a landing that runs down.
        Curve(p.length, [&](float t) { return y0 + p.height * t * t; });
        // The landing starts level with the lip and returns to the height before the jump. A
        // kicker 10 long and 2 high leaves at a slope of 2 * 2 / 10 = 0.4, about 22 degrees.
        const float top = y_;
        Pit(p.gap, top);
        Curve(1.5f * p.length, [&](float t) { return top - (top - y0) * Smooth(t); });
        break;
      }
      case Piece::Kind::Gap:
        Pit(p.length, y0);
        // Gives the far wall some ground behind it; a gap ending the course would otherwise leave
        // a chain with no height to read.
        Curve(2.0f, [&](float) { return y0; });
        break;
      case Piece::Kind::Bumps: {
        // A whole number of bumps brings the sine back to zero at the end. Ten metres gives 6.25,
        // so 6 bumps and 36 points, with every sixth point in a sharp bottom.
        const float bumps = std::max(1.0f, std::round(p.length / kBumpSpacing));
        // Sharp-bottomed humps, every one a little kick to the wheels.
        const int n = std::max(Steps(p.length), static_cast<int>(bumps) * 6);
        for (int i = 1; i <= n; ++i) {
          float t = static_cast<float>(i) / static_cast<float>(n);
          line_.push_back({x_ + t * p.length, y0 + p.height * std::abs(std::sin(kPi * bumps * t))});
        }
        x_ += p.length;
        y_ = y0;
        // Rounding leaves the last sine slightly off zero; this makes the seam exact.
        line_.back().y = y0;
        break;
      }
      case Piece::Kind::Seesaw: {
        // The rest angle is where the plank's end meets the ground: length 6 and height 1 give
        // asin(1/3), about 0.34 radians. The height must not exceed half the length, or asin has
        // no value.
        const float half = 0.5f * p.length;
        course.seesaws.push_back(
            {{x_ + half, y0 + p.height}, p.length, std::asin(p.height / half)});
        Curve(p.length, [&](float) { return y0; });
        break;
      }
      case Piece::Kind::Lift:
        // Recorded before Pit moves the cursor. The clearance is shared by both sides, 0.2 metres
        // each.
        course.lifts.push_back(
            {{x_ + 0.5f * p.length, y0}, p.length - kLiftClearance, p.height, p.period});
        Pit(p.length, y0);
        Curve(2.0f, [&](float) { return y0; });
        break;
      case Piece::Kind::HalfPipe:
        Curve(p.length,
              [&](float t) { return y0 - p.height * 0.5f * (1.0f - std::cos(2 * kPi * t)); });
        break;
      case Piece::Kind::Tube: {
        const float humps = std::max(1.0f, std::round(p.length / 12.0f));
        auto floor = [&](float t) {
          return y0 + p.waves * 0.5f * (1.0f - std::cos(2 * kPi * humps * t));
        };
        const float x0 = x_;
        std::vector<vec2> roof;
        int n = Steps(p.length);
        // Runs right to left, against the ground, so that the underside is the ridden one. It
        // follows the floor's humps, keeping the same headroom all along.
        for (int i = n; i >= 0; --i) {
          float t = static_cast<float>(i) / static_cast<float>(n);
          roof.push_back({x0 + t * p.length, floor(t) + p.height});
        }
        course.ceilings.push_back(std::move(roof));
        Curve(p.length, floor);
        break;
      }
      case Piece::Kind::Loop: {
        const float r = p.radius;
        Course::Loop loop;
        loop.radius = r;
        loop.center = {x_ + r, y0 + r};
        // Ridden inside: up the far side, over the top, down the near side.
        const int n = std::max(24, static_cast<int>(std::ceil(2 * kPi * r / kStep)));
        // Angles start at the bottom and grow up the far side, with the top at pi. Both halves
        // reach this far past the top, and the top gate sits 0.3 radians past it, so the bus has
        // track on either half while it changes over.
        const float overlap = 0.35f;
        const float step = 2 * kPi / static_cast<float>(n);
        for (int i = 0; step * static_cast<float>(i) <= kPi + overlap; ++i) {
          float a = step * static_cast<float>(i);
          loop.in.push_back({loop.center.x + r * std::sin(a), loop.center.y - r * std::cos(a)});
        }
        for (int i = 0;; ++i) {
          // Clamped so the falling half ends exactly at the bottom, on the ground.
          float a = std::min(kPi - overlap + step * static_cast<float>(i), 2 * kPi);
          loop.out.push_back({loop.center.x + r * std::sin(a), loop.center.y - r * std::cos(a)});
          if (a >= 2 * kPi) break;
        }
        loop.topGate = {loop.center.x - r * std::sin(0.3f),
                        loop.center.y + (r - 1.2f) * std::cos(0.3f)};
        loop.exitGate = {loop.center.x + r + 2.0f, y0 + 1.0f};
        course.loops.push_back(std::move(loop));
        // The ground runs on under the loop and ends one metre past the exit gate: for radius 5,
        // 13 metres against 12.
        Curve(2 * r + 3.0f, [&](float) { return y0; });
        break;
      }
    }
  }

  std::vector<vec2> line_;
  float x_ = 0.0f;
  float y_ = 0.0f;
};

}  // namespace

std::optional<Piece::Kind> PieceKind(std::string_view name) {
  using K = Piece::Kind;
  static constexpr std::pair<std::string_view, K> kNames[] = {
      {"flat", K::Flat},   {"ramp", K::Ramp},     {"hill", K::Hill},         {"jump", K::Jump},
      {"gap", K::Gap},     {"loop", K::Loop},     {"halfpipe", K::HalfPipe}, {"tube", K::Tube},
      {"bumps", K::Bumps}, {"seesaw", K::Seesaw}, {"lift", K::Lift}};
  for (auto [n, k] : kNames) {
    if (n == name) return k;
  }
  return std::nullopt;
}

// A wall has no width and is skipped by stepping back to the nearest sloping or level segment. At
// the edge of a pit this gives the lip, not the pit's bottom.
std::optional<float> Course::HeightAt(float x) const {
  for (const auto& chain : ground) {
    if (chain.size() < 2 || x < chain.front().x || x > chain.back().x) continue;
    // The points run left to right (a wall is two points at one x): the first past `x`.
    auto after = std::upper_bound(chain.begin() + 1, chain.end(), x,
                                  [](float at, vec2 q) { return at < q.x; });
    if (after == chain.end()) --after;
    for (; after != chain.begin(); --after) {
      vec2 a = *(after - 1);
      vec2 b = *after;
      if (b.x - a.x < 1e-4f || x < a.x || x > b.x) continue;
      return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
  }
  return std::nullopt;
}

// Knows only the ground chains, so a walker hops across a lift's pit wherever the lift is.
float Course::WalkHeightAt(float x) const {
  x = std::clamp(x, 0.0f, length);
  if (auto y = HeightAt(x)) return *y;
  // Over a pit: between the end of the ground before it and the start of the ground after.
  float fromX = 0.0f, toX = length;
  bool before = false, after = false;
  for (const auto& chain : ground) {
    if (chain.back().x <= x && (!before || chain.back().x > fromX)) {
      fromX = chain.back().x;
      before = true;
    }
    if (chain.front().x >= x && (!after || chain.front().x < toX)) {
      toX = chain.front().x;
      after = true;
    }
  }
  const float fromY = before ? HeightAt(fromX).value_or(0.0f) : 0.0f;
  const float toY = after ? HeightAt(toX).value_or(fromY) : fromY;
  const float t = toX > fromX ? (x - fromX) / (toX - fromX) : 0.0f;
  constexpr float kHop = 1.0f;  // metres above the straight line at the middle of the span
  // The last term is a parabola, zero at both edges: a quarter of the way over it adds 0.75
  // metres, halfway 1.
  return fromY + (toY - fromY) * t + kHop * 4.0f * t * (1.0f - t);
}

float Course::PaceAt(float x) const {
  for (const Pace& p : pace) {
    // The end is exclusive, so a shared boundary belongs to the next piece.
    if (x >= p.from && x < p.to) return p.speed;
  }
  return 0.0f;
}

Course LayOut(std::span<const Piece> pieces) {
  Layout layout;
  layout.Run(pieces);
  return std::move(layout.course);
}

}  // namespace stunt

namespace stunt {

std::vector<MovingPiece> BuildCourse(World& world, const Course& course, engine::GameObject& parent,
                                     float grip) {
  for (const auto& chain : course.ground) world.AddChain(chain, kGround, grip);
  for (const auto& chain : course.ceilings) world.AddChain(chain, kGround, grip);
  engine::Engine& e = parent.engine();
  int n = 0;
  for (const auto& loop : course.loops) {
    ++n;
    // Each half has its own layer, and the bus's mask holds one of them at a time.
    world.AddChain(loop.in, kLoopIn, grip);
    world.AddChain(loop.out, kLoopOut, grip);
    for (bool top : {true, false}) {
      engine::GameObject& gate =
          e.CreateObject(fmt::format("{}{}", top ? "loopTop" : "loopExit", n), &parent);
      vec2 at = top ? loop.topGate : loop.exitGate;
      gate.transform().SetPosition({at.x, at.y, 0.0f});
      AddBox(gate, top ? vec2{0.6f, 2.4f} : vec2{0.6f, 3.0f}, true);
      gate.AddComponent<LoopGate>().top = top;
      world.Add(gate, {});
    }
  }
  std::vector<MovingPiece> moving;
  BodyOptions plank;
  plank.friction = grip;
  plank.layer = kBodies;
  plank.mask = kBus | kBodies | kSensor;  // it swings clear of the ground it stands on
  n = 0;
  for (const auto& seesaw : course.seesaws) {
    engine::GameObject& o = e.CreateObject(fmt::format("seesaw{}", ++n), &parent);
    o.transform().SetPosition({seesaw.pivot.x, seesaw.pivot.y, 0.0f});
    // Set before pinning, as the limits count from this pose: a rest of 0.34 may turn by -0.68, to
    // -0.34.
    o.transform().SetRotation(glm::angleAxis(seesaw.rest, engine::kForward));
    o.AddComponent<engine::Rigidbody>();
    const vec2 size{seesaw.length, kPlankThickness};
    AddBox(o, size);
    // Keeps every plank at the same mass whatever its length.
    plank.density = kPlankMass / (size.x * size.y);
    // From resting on its near end to resting on its far one.
    world.Pin(world.Add(o, plank), seesaw.pivot, -2.0f * seesaw.rest, 0.0f);
    moving.push_back({&o, size});
  }
  n = 0;
  for (const auto& lift : course.lifts) {
    engine::GameObject& o = e.CreateObject(fmt::format("lift{}", ++n), &parent);
    const vec2 size{lift.width, kPlankThickness};
    // Lowered by half its thickness so the deck's top is flush with the ground.
    o.transform().SetPosition({lift.center.x, lift.center.y - 0.5f * size.y, 0.0f});
    o.AddComponent<engine::Rigidbody>().isKinematic = true;
    AddBox(o, size);
    BodyOptions deck;
    deck.friction = grip;
    deck.layer = kGround;
    Body2D& body = world.Add(o, deck);
    world.Move(body, {0.0f, lift.amplitude}, lift.period);
    moving.push_back({&o, size});
  }
  return moving;
}

void LoopGate::OnTriggerEnter(engine::Collider& other) {
  engine::Rigidbody* body = other.attachedRigidbody();
  // The wheels have Rigidbodies of their own on objects without a Bus, so only the body and its
  // volumes count.
  Bus* bus = body != nullptr ? body->gameObject().GetComponent<Bus>() : nullptr;
  if (bus == nullptr) return;
  // The exit gate resets the bus in either direction. The top gate also needs it tipped past about
  // 107 degrees and moving backwards, as it is after going over the top.
  if (!top) {
    bus->RideLoop(false);
  } else if (std::cos(bus->angle()) < -0.3f && bus->velocity().x < -1.0f) {
    bus->RideLoop(true);
  }
}

}  // namespace stunt
