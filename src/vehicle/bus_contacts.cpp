// Buses are solid to each other. Each bus, after its own move in a physics step, pushes
// itself and any bus it overlaps apart; the order is the engine's script order, so a run
// with the same seed is the same run.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/engine.h"
#include "engine/gameobject.h"
#include "engine/physics.h"
#include "engine/transform.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/waypoint_route.h"

namespace vehicle {
namespace {

constexpr float kDefaultWidth = 2.6f;
constexpr float kDefaultLength = 11.0f;
// Share of the closing speed that comes back as rebound.
constexpr float kRestitution = 0.2f;

using glm::vec2;

vec2 Ground(engine::vec3 v) {
  return {v.x, v.z};
}

// The closest points of segments p0-p1 and q0-q1.
void ClosestPoints(vec2 p0, vec2 p1, vec2 q0, vec2 q1, vec2& onP, vec2& onQ) {
  const vec2 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.0f, t = 0.0f;
  if (a <= 1e-6f && e <= 1e-6f) {
    onP = p0;
    onQ = q0;
    return;
  }
  if (a <= 1e-6f) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= 1e-6f) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      s = denom > 1e-6f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  onP = p0 + d1 * s;
  onQ = q0 + d2 * t;
}

vec2 Forward(const engine::Transform& t) {
  const engine::vec3 f = t.forward();
  const vec2 g{f.x, f.z};
  const float len = glm::length(g);
  return len > 1e-4f ? g / len : vec2{0.0f, 1.0f};
}

// How far a bus's own pushes may carry it in its pass before it looks round again.
constexpr float kMargin = 1.0f;
// A place farther out than this (or not a number) is not filed: every look reads it.
constexpr float kFarthest = 1.0e5f;
// Metres of room for rounding in the closest points of two buses: far more than their error
// anywhere a place is filed.
constexpr float kRoundingRoom = 0.5f;
// What tells the buses apart from other members of the grid.
constexpr char kBusKind = 0;

bool InBounds(vec2 p) {
  return std::abs(p.x) <= kFarthest && std::abs(p.y) <= kFarthest;
}

}  // namespace

// The buses of one engine are members of its ground grid in the order they were made, each
// filed by where it stood after it last moved (`ground_`), so that a bus in its contact pass
// looks at the buses round it and not at the whole field. A bus that does not step itself
// (switched off, never stepped) is read from its transform, which anything may move.
VehicleController::VehicleController() {
  if (engine::Engine* engine = engine::Engine::Current()) {
    grid_ = &engine->physics().grid();
    grid_->Join(*this, gridSlot_, &kBusKind);
  }
}

VehicleController::~VehicleController() {
  if (grid_ != nullptr) grid_->Leave(gridSlot_);
}

void VehicleController::OnDisable() {
  // From now on the bus is read from its transform.
  if (grid_ != nullptr) grid_->MarkLoose(gridSlot_);
}

void VehicleController::Filed() {
  if (grid_ != nullptr) {
    grid_->File(gridSlot_, ground_, Length() * 0.5f + Width() * 0.5f, groundKnown_);
  }
}

void VehicleController::MeasureBody() const {
  const auto* box = gameObject().GetComponent<engine::BoxCollider>();
  width_ = box != nullptr && box->size.x > 0.0f ? box->size.x : kDefaultWidth;
  length_ = box != nullptr && box->size.z > 0.0f ? box->size.z : kDefaultLength;
}

float VehicleController::Width() const {
  if (bodyWidth > 0.0f) return bodyWidth;
  if (width_ <= 0.0f) MeasureBody();
  return width_;
}

float VehicleController::Length() const {
  if (bodyLength > 0.0f) return bodyLength;
  if (length_ <= 0.0f) MeasureBody();
  return length_;
}

// Off the road: farther from every leg of its route than half the road's width. The leg
// found under the bus last time is looked at first, then the ones after it: a bus on the road
// is mostly on that leg or the next.
bool VehicleController::offRoad() const {
  if (road == nullptr || road->roadWidth <= 0.0f) return false;
  // The route's points, read straight: every leg looked at ends at one of them.
  const std::vector<engine::Transform*>& points = road->points();
  const int n = static_cast<int>(points.size());
  if (n < 2) return false;
  const float half = road->roadWidth * 0.5f;
  // No distance is beyond an endless road (nor one of no width that is a number).
  if (!(half < std::numeric_limits<float>::infinity())) return false;
  if (half != roadHalf_) {
    // A distance is within `half` when its square is at most this: the squares whose rounded
    // root is `half` are counted in, as the root itself would count them.
    float limit = half * half;
    while (limit > 0.0f && std::sqrt(limit) > half) limit = std::nextafter(limit, 0.0f);
    for (float up = std::nextafter(limit, std::numeric_limits<float>::infinity());
         up < std::numeric_limits<float>::infinity() && std::sqrt(up) <= half;
         up = std::nextafter(up, std::numeric_limits<float>::infinity())) {
      limit = up;
    }
    roadHalf_ = half;
    roadLimit_ = limit;
  }
  const vec2 p = Ground(transform().position());
  auto onLeg = [&](int leg) {
    const vec2 a = Ground(points[static_cast<std::size_t>(leg > 0 ? leg - 1 : n - 1)]->position());
    const vec2 b = Ground(points[static_cast<std::size_t>(leg)]->position());
    const vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const vec2 off = p - (a + ab * t);
    return glm::dot(off, off) <= roadLimit_;
  };
  const int first = roadLeg_ >= 0 && roadLeg_ < n ? roadLeg_ : 0;
  for (int k = 0; k < n; ++k) {
    const int leg = first + k < n ? first + k : first + k - n;
    if (onLeg(leg)) {
      roadLeg_ = leg;
      return false;
    }
  }
  return true;
}

void VehicleController::ResolveContacts() {
  Filed();  // after the move
  if (!solid) return;
  engine::Engine* engine = engine::Engine::Current();
  if (engine == nullptr) return;
  engine::GroundGrid& grid = engine->physics().grid();
  const int own = grid_ == &grid ? gridSlot_ : -1;
  // In this pass every other bus is touched by its own pair only, so only this bus's own
  // pushes can bring one into reach that was out of it: the look reaches a margin further,
  // and is taken again from where the pushes have carried the bus once that is used up. The
  // rest of the reach is for rounding.
  const float radius = (Length() * 0.5f + Width() * 0.5f + grid.widest()) * 1.001f + kMargin + 0.1f;
  // Most buses a look finds are out of reach, and are told apart here from where this bus
  // stands now, which only its pushes change. A bus out of reach leaves it where it was, so
  // there is nothing to look again for then.
  const float ra = Width() * 0.5f, length = Length();
  vec2 here = GroundNow(), from = here;
  std::span<const int> near = grid.Near(own, from, radius, -1, contactsWithEveryBus);
  std::size_t k = 0;
  while (k < near.size()) {
    const int slot = near[k++];
    if (grid.kind(slot) != &kBusKind) continue;
    auto& other = static_cast<VehicleController&>(grid.owner(slot));
    if (!other.solid || !other.gameObject().activeInHierarchy()) continue;
    const float rb = other.Width() * 0.5f;
    const float reach = (length + other.Length()) * 0.5f + ra + rb;
    const vec2 d = other.GroundNow() - here;
    if (glm::dot(d, d) > reach * reach) continue;
    PushApart(other, ra, rb);
    here = GroundNow();
    const vec2 moved = here - from;
    if (!(std::abs(moved.x) <= kMargin && std::abs(moved.y) <= kMargin)) {
      from = here;
      near = grid.Near(own, from, radius, slot, contactsWithEveryBus);
      k = 0;
    }
  }
}

// A bus in a crowd meets several buses in a step, and one driving straight keeps its rotation
// from step to step: the way it faces is worked out again only for a rotation not seen last.
vec2 VehicleController::Facing() const {
  const engine::quat q = transform().rotation();
  using Bits = std::array<std::uint32_t, 4>;
  if (!facingKnown_ || std::bit_cast<Bits>(q) != std::bit_cast<Bits>(facingOf_)) {
    facing_ = Forward(transform());
    facingOf_ = q;
    facingKnown_ = true;
  }
  return facing_;
}

// A bus that steps itself knows where it stands; one that does not (switched off) is asked.
vec2 VehicleController::GroundNow() const {
  if (groundKnown_ && isActiveAndEnabled()) return ground_;
  return Ground(transform().position());
}

void VehicleController::PushApart(VehicleController& other, float ra, float rb) {
  engine::Transform& ta = transform();
  engine::Transform& tb = other.transform();
  const vec2 pa = Ground(ta.position()), pb = Ground(tb.position());
  const float ha = std::max(0.0f, Length() * 0.5f - ra);
  const float hb = std::max(0.0f, other.Length() * 0.5f - rb);
  {
    // Centres farther apart than both half lines and both radii, with room for rounding:
    // the capsules cannot touch, and the closest points below would find no overlap.
    const vec2 d = pb - pa;
    const float apart = ha + hb + ra + rb + kRoundingRoom;
    if (InBounds(pa) && InBounds(pb) && glm::dot(d, d) > apart * apart) return;
  }

  const vec2 fa = Facing(), fb = other.Facing();
  vec2 ca, cb;
  ClosestPoints(pa - fa * ha, pa + fa * ha, pb - fb * hb, pb + fb * hb, ca, cb);
  vec2 normal = cb - ca;  // from this bus towards the other
  float distance = glm::length(normal);
  const float overlap = ra + rb - distance;
  if (overlap <= 0.0f) return;
  if (distance > 1e-4f) {
    normal /= distance;
  } else {
    // Centre lines cross: push sideways to this bus's right, or along the line of centres.
    const vec2 between = pb - pa;
    normal = glm::length(between) > 1e-4f ? glm::normalize(between) : vec2{fa.y, -fa.x};
  }

  // A frozen bus stands like a wall; otherwise each gives way by half.
  const bool aFixed = frozen(), bFixed = other.frozen();
  if (aFixed && bFixed) return;
  const float shareA = aFixed ? 0.0f : (bFixed ? 1.0f : 0.5f);
  const float shareB = 1.0f - shareA;
  engine::vec3 a3 = ta.position(), b3 = tb.position();
  a3.x -= normal.x * overlap * shareA;
  a3.z -= normal.y * overlap * shareA;
  b3.x += normal.x * overlap * shareB;
  b3.z += normal.y * overlap * shareB;
  ta.SetPosition(a3);
  tb.SetPosition(b3);
  ground_ = {a3.x, a3.z};
  other.ground_ = {b3.x, b3.z};
  Filed();
  other.Filed();

  // Only the closing speed along the normal is lost, shared as the push was.
  const vec2 va = fa * speed_, vb = fb * other.speed_;
  const float closing = glm::dot(va - vb, normal);
  if (closing <= 0.0f) return;
  const float impulse = closing * (1.0f + kRestitution);
  const vec2 na = va - normal * impulse * shareA;
  const vec2 nb = vb + normal * impulse * shareB;
  // The model keeps speed along the heading: what the push leaves of it stays.
  if (!aFixed) speed_ = glm::dot(na, fa);
  if (!bFixed) other.speed_ = glm::dot(nb, fb);
}

}  // namespace vehicle
