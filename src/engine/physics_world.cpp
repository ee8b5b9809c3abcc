#include "engine/physics_world.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/gameobject.h"
#include "engine/physics.h"
#include "engine/script.h"
#include "engine/transform.h"

namespace engine {
namespace {

// How far, on either axis, a volume may stand from its member's filed place and still be found
// through the grid: the look reaches this much further.
constexpr float kFiledSlack = 0.5f;

}  // namespace

void PhysicsWorld::Attached(Component& component) {
  if (Collider* collider = component.asCollider()) {
    collider->colliderId_ = nextColliderId_++;
    colliders_.push_back(collider);
  }
  if (auto* body = dynamic_cast<Rigidbody*>(&component)) bodies_.push_back(body);
}

void PhysicsWorld::SetLive(Collider& collider, bool live) {
  if (live == (collider.livePlace_ >= 0)) return;
  if (live) {
    collider.livePlace_ = static_cast<int>(live_.size());
    live_.push_back(&collider);
    return;
  }
  Collider* last = live_.back();
  live_[static_cast<std::size_t>(collider.livePlace_)] = last;
  last->livePlace_ = collider.livePlace_;
  live_.pop_back();
  collider.livePlace_ = -1;
}

void PhysicsWorld::Forget(Component& component) {
  if (Collider* collider = component.asCollider()) {
    SetLive(*collider, false);
    std::erase(colliders_, collider);
    std::erase_if(contacts_,
                  [collider](const Contact& c) { return c.a == collider || c.b == collider; });
  }
  if (auto* body = dynamic_cast<Rigidbody*>(&component)) std::erase(bodies_, body);
}

int PhysicsWorld::MemberOf(const Collider& c, const Rigidbody& body) const {
  c.member_ = -1;
  const GameObject* object = &body.gameObject();
  for (int s = 0; s < grid_.size() && c.member_ < 0; ++s) {
    if (&grid_.owner(s).gameObject() == object) c.member_ = s;
  }
  c.memberBody_ = &body;
  c.memberVersion_ = grid_.version();
  return c.member_;
}

void PhysicsWorld::Move(float dt) {
  for (Rigidbody* body : bodies_) {
    if (body->isKinematic || !body->gameObject().activeInHierarchy()) continue;
    Transform& t = body->transform();
    // A body at rest is put where it stands: when that leaves its own place as it is to the
    // last bit, nothing below it needs working out again.
    // The local place is what SetPosition would work out, so it is set as it is.
    const vec3 local = t.LocalPositionFor(t.position() + body->velocity * dt);
    if (std::bit_cast<std::array<std::uint32_t, 3>>(local) !=
        std::bit_cast<std::array<std::uint32_t, 3>>(t.localPosition())) {
      t.SetLocalPosition(local);
    }
    float spin = glm::length(body->angularVelocity);
    if (spin > 0.0f) {
      t.SetRotation(glm::angleAxis(spin * dt, body->angularVelocity / spin) * t.rotation());
    }
  }
}

void PhysicsWorld::Touch(const Volume& va, const Volume& vb, std::vector<Contact>& now) const {
  if ((va.body == nullptr && vb.body == nullptr) || va.body == vb.body) return;
  vec3 d = va.center - vb.center;
  float r = va.reach + vb.reach;
  Collider* a = va.collider;
  Collider* b = vb.collider;
  if (glm::dot(d, d) > r * r || !Overlaps(*a, *b)) return;
  if (a->colliderId_ < b->colliderId_) {
    now.push_back({a->colliderId_, b->colliderId_, a, b});
  } else {
    now.push_back({b->colliderId_, a->colliderId_, b, a});
  }
}

void PhysicsWorld::Contacts(std::uint64_t structureStamp) {
  // Sort and sweep over bounding spheres along the axis the volumes spread most on, then the
  // exact test. Contacts are sorted by ids afterwards, so the order of the sweep is free.
  triggers_.clear();
  fixedTriggers_.clear();
  solids_.clear();
  fixedSolids_.clear();
  filed_.clear();
  // Every member without volumes: the last step set back the ones it filed.
  volumeOf_.resize(static_cast<std::size_t>(grid_.size()), -1);
  float filedReach = 0.0f;
  vec2 filedLow{0.0f};  // round the centres of the filed volumes, on the ground
  vec2 filedHigh{0.0f};
  vec3 lowest{0.0f};
  vec3 highest{0.0f};
  bool first = true;
  for (Collider* c : live_) {
    if (c->simulatedElsewhere) continue;
    vec3 center = c->worldCenter();
    float reach = 0.0f;
    if (c->shape() == Collider::Shape::Sphere) {
      reach = static_cast<SphereCollider*>(c)->radius;
    } else if (c->shape() == Collider::Shape::Box) {
      reach = 0.5f * glm::length(static_cast<BoxCollider*>(c)->size);
    }
    // The body found for this structure of the scene, without the call when it is known.
    Rigidbody* body = c->bodyStamp_ == structureStamp ? c->body_ : c->attachedRigidbody();
    lowest = first ? center : glm::min(lowest, center);
    highest = first ? center : glm::max(highest, center);
    first = false;
    // A solid volume of a member of the grid, filed where it stands, is found through the
    // grid; the rest are swept.
    if (!c->isTrigger && body != nullptr) {
      // The member found for this body and this membership, without the call when known: a
      // body's object stays the one it is, as does a member's.
      const int member = c->memberBody_ == body && c->memberVersion_ == grid_.version()
                             ? c->member_
                             : MemberOf(*c, *body);
      vec2 at;
      if (member >= 0 && grid_.FiledAt(member, at) && std::abs(at.x - center.x) <= kFiledSlack &&
          std::abs(at.y - center.z) <= kFiledSlack) {
        int& firstOfMember = volumeOf_[static_cast<std::size_t>(member)];
        filed_.push_back({{c, body, 0.0f, 0.0f, center, reach}, member, firstOfMember});
        firstOfMember = static_cast<int>(filed_.size()) - 1;
        filedReach = std::max(filedReach, reach);
        const vec2 ground{center.x, center.z};
        filedLow = filed_.size() == 1 ? ground : glm::min(filedLow, ground);
        filedHigh = filed_.size() == 1 ? ground : glm::max(filedHigh, ground);
        continue;
      }
    }
    auto& list =
        c->isTrigger ? (body ? triggers_ : fixedTriggers_) : (body ? solids_ : fixedSolids_);
    list.push_back({c, body, 0.0f, 0.0f, center, reach});
  }
  const vec3 spread = highest - lowest;
  const int axis =
      spread.x >= spread.z ? (spread.x >= spread.y ? 0 : 1) : (spread.z >= spread.y ? 2 : 1);
  auto extents = [axis](std::vector<Volume>& list) {
    for (Volume& v : list) {
      v.low = v.center[axis] - v.reach;
      v.high = v.center[axis] + v.reach;
    }
  };
  auto sortAlongAxis = [&extents](std::vector<Volume>& list) {
    extents(list);
    std::sort(list.begin(), list.end(),
              [](const Volume& a, const Volume& b) { return a.low < b.low; });
  };
  // Solids only ever meet triggers. With a few triggers, each trigger goes down the solids as
  // they stand, which costs less than sorting a crowd of buses every step; many triggers are
  // swept against the sorted solids. Either way every pair whose extents overlap is tested.
  constexpr std::size_t kFewTriggers = 8;
  const bool fewTriggers = triggers_.size() + fixedTriggers_.size() <= kFewTriggers;
  sortAlongAxis(triggers_);
  sortAlongAxis(fixedTriggers_);
  if (fewTriggers) {
    extents(solids_);
    extents(fixedSolids_);
  } else {
    sortAlongAxis(solids_);
    sortAlongAxis(fixedSolids_);
  }

  std::vector<Contact>& now = contactScratch_;
  now.clear();
  // Room for a contact per volume from the start, so that a race does not grow the lists
  // step by step as more buses meet the gates at once.
  if (now.capacity() < colliders_.size()) {
    now.reserve(colliders_.size());
    contacts_.reserve(colliders_.size());
    contactsBefore_.reserve(colliders_.size());
  }
  // Triggers among themselves.
  for (std::size_t i = 0; i < triggers_.size(); ++i) {
    for (std::size_t j = i + 1; j < triggers_.size() && triggers_[j].low <= triggers_[i].high;
         ++j) {
      Touch(triggers_[i], triggers_[j], now);
    }
  }
  // Two lists against each other: whichever of the two starts first looks ahead in the other.
  auto across = [this, &now](const std::vector<Volume>& as, const std::vector<Volume>& bs) {
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < as.size() && b < bs.size()) {
      if (as[a].low <= bs[b].low) {
        for (std::size_t k = b; k < bs.size() && bs[k].low <= as[a].high; ++k) {
          Touch(as[a], bs[k], now);
        }
        ++a;
      } else {
        for (std::size_t k = a; k < as.size() && as[k].low <= bs[b].high; ++k) {
          Touch(as[k], bs[b], now);
        }
        ++b;
      }
    }
  };
  auto alongSolids = [this, &now](const std::vector<Volume>& as, const std::vector<Volume>& bs) {
    for (const Volume& a : as) {
      for (const Volume& b : bs) {
        if (b.low <= a.high && a.low <= b.high) Touch(a, b, now);
      }
    }
  };
  across(triggers_, fixedTriggers_);
  if (fewTriggers) {
    alongSolids(triggers_, solids_);
    alongSolids(triggers_, fixedSolids_);
    alongSolids(fixedTriggers_, solids_);
  } else {
    across(triggers_, solids_);
    across(triggers_, fixedSolids_);
    across(fixedTriggers_, solids_);
  }
  // Triggers against the filed volumes of the members near them, each member once.
  if (!filed_.empty()) {
    auto nearGrid = [&](const std::vector<Volume>& triggers) {
      for (const Volume& t : triggers) {
        const float radius = t.reach + filedReach + kFiledSlack;
        // A trigger away from the whole crowd (a gate the field is not at) needs no look.
        if (t.center.x + radius < filedLow.x || t.center.x - radius > filedHigh.x ||
            t.center.z + radius < filedLow.y || t.center.z - radius > filedHigh.y) {
          continue;
        }
        grid_.ForEachNear({t.center.x, t.center.z}, radius, [&](int member) {
          for (int v = volumeOf_[static_cast<std::size_t>(member)]; v >= 0;
               v = filed_[static_cast<std::size_t>(v)].next) {
            Touch(t, filed_[static_cast<std::size_t>(v)].volume, now);
          }
        });
      }
    };
    nearGrid(triggers_);
    nearGrid(fixedTriggers_);
    for (const FiledVolume& f : filed_) volumeOf_[static_cast<std::size_t>(f.member)] = -1;
  }
  std::sort(now.begin(), now.end());

  enum class Phase { Enter, Stay, Exit };
  auto deliver = [](Collider& self, Collider& other, Phase phase) {
    auto tell = [&](GameObject& object) {
      auto& components = object.components();
      for (std::size_t i = 0; i < components.size(); ++i) {
        Script* s = components[i]->asScript();
        if (s == nullptr || !s->isActiveAndEnabled()) continue;
        if (phase == Phase::Enter) s->OnTriggerEnter(other);
        if (phase == Phase::Stay) s->OnTriggerStay(other);
        if (phase == Phase::Exit) s->OnTriggerExit(other);
      }
    };
    tell(self.gameObject());
    Rigidbody* body = self.attachedRigidbody();
    if (body != nullptr && &body->gameObject() != &self.gameObject()) tell(body->gameObject());
  };

  // Compare with the last step's contacts; both lists are sorted by collider ids. The
  // previous list is swapped out first: a hook may destroy or disable a collider.
  std::vector<Contact>& before = contactsBefore_;
  before.swap(contacts_);
  contacts_ = now;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < before.size() || j < now.size()) {
    bool takeOld = j == now.size() || (i < before.size() && before[i] < now[j]);
    bool takeNew = i == before.size() || (j < now.size() && now[j] < before[i]);
    if (takeOld) {
      const Contact& c = before[i++];
      // A contact whose volume was switched off or removed ends without a word.
      if (std::find(colliders_.begin(), colliders_.end(), c.a) == colliders_.end() ||
          std::find(colliders_.begin(), colliders_.end(), c.b) == colliders_.end() ||
          !c.a->isActiveAndEnabled() || !c.b->isActiveAndEnabled()) {
        continue;
      }
      deliver(*c.a, *c.b, Phase::Exit);
      deliver(*c.b, *c.a, Phase::Exit);
    } else if (takeNew) {
      const Contact& c = now[j++];
      deliver(*c.a, *c.b, Phase::Enter);
      deliver(*c.b, *c.a, Phase::Enter);
    } else {
      const Contact& c = now[j++];
      ++i;
      deliver(*c.a, *c.b, Phase::Stay);
      deliver(*c.b, *c.a, Phase::Stay);
    }
  }
}

}  // namespace engine
