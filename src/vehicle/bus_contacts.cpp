// Buses are solid to each other. Each bus, after its own move in a physics step, pushes
// itself and any bus it overlaps apart; the order is the engine's script order, so a run
// with the same seed is the same run.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/gameobject.h"
#include "engine/physics.h"
#include "engine/transform.h"
#include "vehicle/vehicle_controller.h"

namespace vehicle {
namespace {

constexpr float kDefaultWidth = 2.6f;
constexpr float kDefaultLength = 11.0f;
// Share of the closing speed that comes back as rebound.
constexpr float kRestitution = 0.2f;

// Every bus alive, with the engine it was made in; only buses of one engine meet, and only
// those active in the hierarchy.
struct Member {
  VehicleController* bus;
  const engine::Engine* engine;
};
std::vector<Member>& Fleet() {
  static std::vector<Member> fleet;
  return fleet;
}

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

}  // namespace

VehicleController::VehicleController() {
  Fleet().push_back({this, engine::Engine::Current()});
}

VehicleController::~VehicleController() {
  std::erase_if(Fleet(), [this](const Member& m) { return m.bus == this; });
}

float VehicleController::Width() const {
  if (bodyWidth > 0.0f) return bodyWidth;
  const auto* box = gameObject().GetComponent<engine::BoxCollider>();
  return box != nullptr && box->size.x > 0.0f ? box->size.x : kDefaultWidth;
}

float VehicleController::Length() const {
  if (bodyLength > 0.0f) return bodyLength;
  const auto* box = gameObject().GetComponent<engine::BoxCollider>();
  return box != nullptr && box->size.z > 0.0f ? box->size.z : kDefaultLength;
}

void VehicleController::ResolveContacts() {
  if (!solid) return;
  const engine::Engine* mine = engine::Engine::Current();
  for (const Member& m : Fleet()) {
    VehicleController* other = m.bus;
    if (other == this || m.engine != mine || !other->solid ||
        !other->gameObject().activeInHierarchy()) {
      continue;
    }
    PushApart(*other);
  }
}

void VehicleController::PushApart(VehicleController& other) {
  engine::Transform& ta = transform();
  engine::Transform& tb = other.transform();
  const vec2 pa = Ground(ta.position()), pb = Ground(tb.position());
  const float ra = Width() * 0.5f, rb = other.Width() * 0.5f;
  const float reach = (Length() + other.Length()) * 0.5f + ra + rb;
  if (glm::dot(pb - pa, pb - pa) > reach * reach) return;

  const vec2 fa = Forward(ta), fb = Forward(tb);
  const float ha = std::max(0.0f, Length() * 0.5f - ra);
  const float hb = std::max(0.0f, other.Length() * 0.5f - rb);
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
