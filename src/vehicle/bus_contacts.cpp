// Buses are solid to each other. Each bus, after its own move in a physics step, pushes
// itself and any bus it overlaps apart; the order is the engine's script order, so a run
// with the same seed is the same run.
#include <algorithm>
#include <cmath>
#include <limits>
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

// Off the road: farther from every leg of its route than half the road's width. The legs
// round the one found last time are looked at first; only a bus that has left them (or
// the road) has the whole route searched.
bool VehicleController::offRoad() const {
  if (road == nullptr || road->roadWidth <= 0.0f) return false;
  const int n = road->size();
  if (n < 2) return false;
  const vec2 p = Ground(transform().position());
  const float half = road->roadWidth * 0.5f;
  auto legDistance = [](vec2 q, vec2 a, vec2 b) {
    const vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(q, a + ab * t);
  };
  auto search = [&](int first, int count) {
    float best = std::numeric_limits<float>::infinity();
    vec2 a = Ground(road->point(first - 1));
    for (int k = 0; k < count; ++k) {
      const int leg = ((first + k) % n + n) % n;
      const vec2 b = Ground(road->point(leg));
      const float d = legDistance(p, a, b);
      if (d < best) {
        best = d;
        roadLeg_ = leg;
      }
      a = b;
    }
    return best;
  };
  if (roadLeg_ >= 0 && roadLeg_ < n && search(roadLeg_ - 1, std::min(n, 4)) <= half) return false;
  return search(0, n) > half;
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

// A bus that steps itself knows where it stands; one that does not (switched off) is asked.
vec2 VehicleController::GroundNow() const {
  if (groundKnown_ && isActiveAndEnabled()) return ground_;
  return Ground(transform().position());
}

void VehicleController::PushApart(VehicleController& other) {
  const float ra = Width() * 0.5f, rb = other.Width() * 0.5f;
  const float reach = (Length() + other.Length()) * 0.5f + ra + rb;
  {
    const vec2 d = other.GroundNow() - GroundNow();
    if (glm::dot(d, d) > reach * reach) return;
  }
  engine::Transform& ta = transform();
  engine::Transform& tb = other.transform();
  const vec2 pa = Ground(ta.position()), pb = Ground(tb.position());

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
  ground_ = {a3.x, a3.z};
  other.ground_ = {b3.x, b3.z};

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
