#include "stuntphysics/world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>

#include <box2d/box2d.h>

#include "engine/gameobject.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace stunt {
namespace {

using engine::vec2;
using engine::vec3;

constexpr float kGravity = -10.0f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// A pose differing by more than this from the one last written was set by the game.
constexpr float kMovedByGame = 1e-3f;

float AngleOf(const engine::Transform& t) {
  // The side view turns objects about the z axis only.
  vec3 right = t.rotation() * engine::kRight;
  // Lies between -pi and pi, unlike Box2D's angle, so comparisons have to allow for the jump at
  // half a turn.
  return std::atan2(right.y, right.x);
}

// Equal to the bit: a zero's sign is a different number to the transform's sums.
bool Same(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

engine::quat RotationOf(float angle) {
  return glm::angleAxis(angle, engine::kForward);
}

void Tell(engine::GameObject& object, engine::Collider& other, int phase) {
  const auto& components = object.components();
  for (std::size_t i = 0; i < components.size(); ++i) {
    engine::Script* script = components[i]->asScript();
    if (script == nullptr || !script->isActiveAndEnabled()) continue;
    if (phase == 0) script->OnTriggerEnter(other);
    if (phase == 1) script->OnTriggerStay(other);
    if (phase == 2) script->OnTriggerExit(other);
  }
}

// The scripts of the volume's object and of the object whose body carries it, as the
// engine's own triggers do.
void TellAll(engine::Collider& self, engine::Collider& other, int phase) {
  Tell(self.gameObject(), other, phase);
  engine::Rigidbody* body = self.attachedRigidbody();
  // When the volume sits on the body's own object its scripts have been told already; a second
  // call would run each hook twice.
  if (body != nullptr && &body->gameObject() != &self.gameObject()) {
    Tell(body->gameObject(), other, phase);
  }
}

}  // namespace

World* World::instance = nullptr;

// Gathers what begins and ends during a step. Numbers start at 1, so 0 marks a fixture without a
// record, such as the chains of the ground.
struct World::Listener : b2ContactListener {
  World* world = nullptr;

  const FixtureInfo* Info(b2Fixture* f) const {
    auto n = static_cast<std::uint32_t>(f->GetUserData().pointer);
    return n == 0 ? nullptr : &world->fixtures_[n - 1];
  }

  void BeginContact(b2Contact* contact) override {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    const FixtureInfo* a = Info(fa);
    const FixtureInfo* b = Info(fb);
    // A touch zone wakes its body when something moving that is not a sensor reaches it.
    for (auto [zone, other, otherFixture] : {std::tuple{a, b, fb}, std::tuple{b, a, fa}}) {
      if (zone == nullptr || !zone->touchZone || zone->owner == nullptr) continue;
      // A touch zone never becomes a trigger pair, so once a zone is found the function is done,
      // whether or not it wakes anything.
      if (otherFixture->IsSensor() || otherFixture->GetBody()->GetType() != b2_dynamicBody) return;
      if (other != nullptr && other->touchZone) return;
      if (!zone->owner->touched_) {
        // The flag keeps a body that is touched several times in one step from being queued twice.
        // Its type cannot change here, inside Box2D's step, so it waits for FixedUpdate.
        zone->owner->touched_ = true;
        world->toRelease_.push_back(zone->owner);
      }
      return;
    }
    if (a == nullptr || b == nullptr || a->collider == nullptr || b->collider == nullptr) return;
    if (!fa->IsSensor() && !fb->IsSensor()) return;
    auto na = static_cast<std::uint32_t>(fa->GetUserData().pointer);
    auto nb = static_cast<std::uint32_t>(fb->GetUserData().pointer);
    // The smaller number goes first, so a contact gives the same pair whichever fixture Box2D
    // names A. touching_ stays sorted for the binary search here and in EndContact.
    Pair pair{std::min(na, nb), std::max(na, nb), true};
    auto& touching = world->touching_;
    auto at = std::lower_bound(touching.begin(), touching.end(), pair);
    if (at == touching.end() || !(*at == pair)) touching.insert(at, pair);
  }

  void EndContact(b2Contact* contact) override {
    auto na = static_cast<std::uint32_t>(contact->GetFixtureA()->GetUserData().pointer);
    auto nb = static_cast<std::uint32_t>(contact->GetFixtureB()->GetUserData().pointer);
    if (na == 0 || nb == 0) return;
    Pair pair{std::min(na, nb), std::max(na, nb), false};
    auto& touching = world->touching_;
    auto at = std::lower_bound(touching.begin(), touching.end(), pair);
    if (at == touching.end() || !(*at == pair)) return;
    // A contact that began and ended within one step was never seen: no word of it.
    if (!at->fresh) world->ended_.push_back(pair);
    touching.erase(at);
  }
};

// ---------------------------------------------------------------------------------------------

vec2 Body2D::velocity() const {
  if (body_ == nullptr) return vec2{0.0f};
  b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

float Body2D::angle() const {
  return body_ == nullptr ? 0.0f : body_->GetAngle();
}

void Body2D::Teleport(vec2 position, float angle) {
  engine::Transform& t = transform();
  t.SetPosition({position.x, position.y, t.position().z});
  t.SetRotation(RotationOf(angle));
  writtenPosition_ = position;
  writtenAngle_ = angle;
  writtenRotation_ = t.rotation();
  wroteBodyPose_ = false;
  if (body_ == nullptr) return;
  body_->SetTransform({position.x, position.y}, angle);
  body_->SetLinearVelocity({0.0f, 0.0f});
  body_->SetAngularVelocity(0.0f);
}

bool Body2D::released() const {
  return touched_ || (rigidbody_ != nullptr && !rigidbody_->isKinematic);
}

Body2D::~Body2D() {
  // Both this and OnDestroy may run for one link; Remove clears world_, so the second finds
  // nothing to do.
  if (world_ != nullptr) world_->Remove(*this);
}

void Body2D::OnDestroy() {
  if (world_ != nullptr) world_->Remove(*this);
}

// ---------------------------------------------------------------------------------------------

World::World()
    : world_(std::make_unique<b2World>(b2Vec2{0.0f, kGravity})),
      listener_(std::make_unique<Listener>()) {
  listener_->world = this;
  world_->SetContactListener(listener_.get());
  // Room for a level's contacts up front, so that a busy frame finds its storage.
  touching_.reserve(512);
  ended_.reserve(128);
  toRelease_.reserve(64);
}

World::~World() {
  OnDestroy();
}

void World::Awake() {
  instance = this;
}

void World::OnDestroy() {
  if (instance == this) instance = nullptr;
  // Unhooks the links first, as they may outlive the world and would otherwise call Remove on it
  // from their destructors. A second call finds bodies_ empty.
  for (Body2D* b : bodies_) {
    b->world_ = nullptr;
    b->body_ = nullptr;
  }
  bodies_.clear();
}

std::uint32_t World::Register(FixtureInfo info) {
  fixtures_.push_back(info);
  volumesSeenLive_ = 0;  // a new volume may be off already
  return static_cast<std::uint32_t>(fixtures_.size());
}

void World::AddChain(std::span<const vec2> points, std::uint16_t layer, float friction) {
  std::vector<b2Vec2> vertices;
  vertices.reserve(points.size());
  for (vec2 p : points) {
    // Box2D refuses points that lie on top of each other.
    if (!vertices.empty() && b2DistanceSquared(vertices.back(), {p.x, p.y}) < 0.01f) continue;
    // Straight ground is one edge however many points lay it out: fewer edges, fewer contacts.
    const std::size_t n = vertices.size();
    if (n >= 2 &&
        std::abs(b2Cross(vertices[n - 1] - vertices[n - 2], b2Vec2{p.x, p.y} - vertices[n - 2])) <
            1e-5f &&
        b2Dot(vertices[n - 1] - vertices[n - 2], b2Vec2{p.x, p.y} - vertices[n - 1]) > 0.0f) {
      vertices.back() = {p.x, p.y};
    } else {
      vertices.push_back({p.x, p.y});
    }
    lowestGround_ = anyGround_ ? std::min(lowestGround_, p.y) : p.y;
    anyGround_ = true;
  }
  if (vertices.size() < 2) return;
  // The chain is ridden on its upper side: Box2D's one-sided chains collide on the right of
  // their direction, so the points go in reverse.
  std::reverse(vertices.begin(), vertices.end());
  const std::size_t n = vertices.size();
  b2Vec2 before = vertices.front() + (vertices.front() - vertices[1]);
  b2Vec2 after = vertices.back() + (vertices.back() - vertices[n - 2]);
  // A long course goes in short pieces, each a body of its own: a body that touches many
  // things keeps a long contact list, and every new contact searches it.
  constexpr std::size_t kPiece = 24;
  for (std::size_t from = 0; from + 1 < n; from += kPiece) {
    const std::size_t to = std::min(from + kPiece, n - 1);
    b2BodyDef def;
    def.type = b2_staticBody;
    b2Body* body = world_->CreateBody(&def);
    b2ChainShape chain;
    chain.CreateChain(&vertices[from], static_cast<int>(to - from + 1),
                      from == 0 ? before : vertices[from - 1],
                      to == n - 1 ? after : vertices[to + 1]);
    b2FixtureDef fixture;
    fixture.shape = &chain;
    fixture.friction = friction;
    fixture.filter.categoryBits = layer;
    fixture.filter.maskBits = kEverything;
    body->CreateFixture(&fixture);
  }
}

Body2D& World::Add(engine::GameObject& object, const BodyOptions& options) {
  auto& link = object.AddComponent<Body2D>();
  link.world_ = this;
  link.rigidbody_ = object.GetComponent<engine::Rigidbody>();
  link.releaseOnTouch_ = options.releaseOnTouch;
  const engine::Transform& t = object.transform();
  vec3 p = t.position();
  b2BodyDef def;
  def.position = {p.x, p.y};
  def.angle = AngleOf(t);
  def.fixedRotation = options.fixedRotation;
  def.linearDamping = options.linearDamping;
  def.angularDamping = options.angularDamping;
  if (link.rigidbody_ == nullptr) {
    def.type = b2_staticBody;
  } else {
    def.type = link.rigidbody_->isKinematic ? b2_kinematicBody : b2_dynamicBody;
    link.wasKinematic_ = link.rigidbody_->isKinematic;
  }
  def.enabled = object.activeInHierarchy();
  link.wasEnabled_ = def.enabled;
  link.body_ = world_->CreateBody(&def);
  link.writtenPosition_ = {p.x, p.y};
  link.writtenAngle_ = def.angle;
  link.writtenRotation_ = t.rotation();
  NoteWritten(link);
  bodies_.push_back(&link);

  const auto& components = object.components();
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (auto* c = dynamic_cast<engine::Collider*>(components[i].get())) {
      AddCollider(link, *c, options);
    }
  }
  if (options.releaseOnTouch && link.rigidbody_ != nullptr && link.rigidbody_->isKinematic) {
    // A zone a little larger than the body: it wakes before anything hits a body that
    // physics does not move yet.
    for (b2Fixture* f = link.body_->GetFixtureList(); f != nullptr; f = f->GetNext()) {
      if (f->IsSensor()) continue;
      b2AABB box = f->GetAABB(0);
      b2Vec2 half = 0.5f * (box.upperBound - box.lowerBound);
      b2PolygonShape zone;
      b2Vec2 center = link.body_->GetLocalPoint(box.GetCenter());
      zone.SetAsBox(half.x + options.touchMargin, half.y + options.touchMargin, center, 0.0f);
      b2FixtureDef def2;
      def2.shape = &zone;
      def2.isSensor = true;
      def2.filter.categoryBits = options.layer;
      def2.filter.maskBits = options.mask;
      def2.userData.pointer = Register({nullptr, &link, options.mask, true, true});
      link.body_->CreateFixture(&def2);
      break;
    }
  }
  return link;
}

void World::AddCollider(Body2D& link, engine::Collider& collider, const BodyOptions& options) {
  collider.simulatedElsewhere = true;
  vec3 offset3 = collider.center;
  if (&collider.gameObject() != &link.gameObject()) {
    // A collider on a child: its place in the body's own frame.
    offset3 = link.transform().InverseTransformPoint(collider.worldCenter());
  }
  b2Vec2 offset{offset3.x, offset3.y};
  b2PolygonShape box;
  b2CircleShape circle;
  b2FixtureDef def;
  if (auto* b = dynamic_cast<engine::BoxCollider*>(&collider)) {
    // SetAsBox takes half sizes, so a width of 3.2 goes in as 1.6.
    box.SetAsBox(0.5f * b->size.x, 0.5f * b->size.y, offset, 0.0f);
    def.shape = &box;
  } else if (auto* s = dynamic_cast<engine::SphereCollider*>(&collider)) {
    circle.m_radius = s->radius;
    circle.m_p = offset;
    def.shape = &circle;
  } else {
    return;
  }
  def.isSensor = collider.isTrigger;
  // Volumes must not weigh anything: at a density of 31.25, a bumper of 4.0 by 1.6 would add 200
  // to a bus of 100.
  def.density = collider.isTrigger ? 0.0f : options.density;
  def.friction = options.friction;
  def.restitution = options.restitution;
  def.filter.categoryBits = collider.isTrigger ? std::uint16_t{kSensor} : options.layer;
  std::uint16_t mask = collider.isTrigger ? std::uint16_t{kEverything} : options.mask;
  def.filter.maskBits = mask;
  // Volumes switched off by the game are taken out at the next step.
  def.userData.pointer = Register({&collider, &link, mask, true, false});
  link.body_->CreateFixture(&def);
}

void World::Pin(Body2D& link, vec2 at, float lower, float upper) {
  if (link.body_ == nullptr) return;
  b2BodyDef def;
  def.position = {at.x, at.y};
  b2Body* anchor = world_->CreateBody(&def);
  b2RevoluteJointDef joint;
  joint.Initialize(anchor, link.body_, {at.x, at.y});
  joint.enableLimit = true;
  joint.lowerAngle = lower;
  joint.upperAngle = upper;
  world_->CreateJoint(&joint);
}

void World::Move(Body2D& link, vec2 amplitude, float period) {
  if (link.body_ == nullptr || period <= 0.0f) return;
  b2Vec2 p = link.body_->GetPosition();
  movers_.push_back({&link, {p.x, p.y}, amplitude, period});
}

void World::SetMask(Body2D& link, std::uint16_t mask) {
  if (link.body_ == nullptr) return;
  for (b2Fixture* f = link.body_->GetFixtureList(); f != nullptr; f = f->GetNext()) {
    auto n = static_cast<std::uint32_t>(f->GetUserData().pointer);
    // Sensors keep their mask, so a bus goes on meeting gates and doors whichever loop half it
    // rides.
    if (n == 0 || fixtures_[n - 1].touchZone || f->IsSensor()) continue;
    FixtureInfo& info = fixtures_[n - 1];
    info.mask = mask;
    b2Filter filter = f->GetFilterData();
    // A volume that is switched off stays at 0; the new mask is kept in its record and SyncIn
    // applies it when the volume comes back.
    filter.maskBits = info.wasLive ? mask : 0;
    f->SetFilterData(filter);
  }
}

void World::Remove(Body2D& link) {
  if (link.body_ != nullptr) {
    for (b2Fixture* f = link.body_->GetFixtureList(); f != nullptr; f = f->GetNext()) {
      auto n = static_cast<std::uint32_t>(f->GetUserData().pointer);
      std::erase_if(touching_, [n](const Pair& p) { return p.a == n || p.b == n; });
      std::erase_if(ended_, [n](const Pair& p) { return p.a == n || p.b == n; });
      if (n != 0) fixtures_[n - 1] = {};
    }
    world_->DestroyBody(link.body_);
  }
  link.body_ = nullptr;
  link.world_ = nullptr;
  std::erase(bodies_, &link);
  std::erase(toRelease_, &link);
  std::erase_if(movers_, [&link](const Mover& m) { return m.body == &link; });
}

void World::NoteWritten(Body2D& link) {
  const engine::Transform& t = link.transform();
  const vec3 p = t.position();
  if (p.x == link.writtenPosition_.x && p.y == link.writtenPosition_.y &&
      t.rotation() == link.writtenRotation_) {
    link.writtenChanges_ = t.changes();
  }
}

void World::SyncIn() {
  for (Body2D* link : bodies_) {
    b2Body* body = link->body_;
    bool enabled = link->gameObject().activeInHierarchy() && link->enabled();
    if (enabled != link->wasEnabled_) {
      link->wasEnabled_ = enabled;
      body->SetEnabled(enabled && !link->fellOut_);
    }
    if (!enabled) continue;
    // Nothing has set the object's pose (nor a parent's) since the world wrote it.
    const bool untouched = link->transform().changes() == link->writtenChanges_;
    if (link->fellOut_) {
      // Out of the world until the game puts it somewhere else.
      if (untouched) continue;
      vec3 p = link->transform().position();
      if (std::abs(p.x - link->writtenPosition_.x) <= kMovedByGame &&
          std::abs(p.y - link->writtenPosition_.y) <= kMovedByGame) {
        continue;
      }
      link->fellOut_ = false;
      body->SetEnabled(true);
    }
    if (link->rigidbody_ != nullptr) {
      bool kinematic = link->rigidbody_->isKinematic;
      if (kinematic != link->wasKinematic_) {
        link->wasKinematic_ = kinematic;
        body->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
        body->SetAwake(true);
      }
      if (kinematic) {
        // Kinematic: held where the game puts it.
        body->SetLinearVelocity({0.0f, 0.0f});
        body->SetAngularVelocity(0.0f);
      }
    }
    if (untouched) continue;
    const engine::Transform& t = link->transform();
    vec3 p = t.position();
    // Only a rotation the game changed needs its angle worked out.
    const engine::quat rotation = t.rotation();
    const bool turned = rotation != link->writtenRotation_;
    float angle = turned ? AngleOf(t) : link->writtenAngle_;
    if (std::abs(p.x - link->writtenPosition_.x) > kMovedByGame ||
        std::abs(p.y - link->writtenPosition_.y) > kMovedByGame ||
        (turned &&
         std::abs(std::remainder(angle - link->writtenAngle_, 2.0f * b2_pi)) > kMovedByGame)) {
      body->SetTransform({p.x, p.y}, angle);
      body->SetLinearVelocity({0.0f, 0.0f});
      body->SetAngularVelocity(0.0f);
      body->SetAwake(true);
      link->writtenPosition_ = {p.x, p.y};
      link->writtenAngle_ = angle;
      link->writtenRotation_ = rotation;
      link->wroteBodyPose_ = false;
    }
    NoteWritten(*link);
  }
  // Moving platforms: the speed that takes each to where the next step wants it.
  const float dt = engine::Time::fixedDeltaTime();
  for (const Mover& m : movers_) {
    b2Body* body = m.body->body_;
    if (body == nullptr || dt <= 0.0f) continue;
    const float t = static_cast<float>(steps_ + 1) * dt;
    const vec2 to = m.from + m.amplitude * std::sin(2.0f * b2_pi * t / m.period);
    const b2Vec2 at = body->GetPosition();
    body->SetLinearVelocity({(to.x - at.x) / dt, (to.y - at.y) / dt});
  }
  // Volumes switched on or off by the game (a body's switch goes with its behaviour's).
  const std::uint64_t stamp = gameObject().host().liveStamp();
  if (stamp == volumesSeenLive_) return;
  volumesSeenLive_ = stamp;
  for (std::size_t i = 0; i < fixtures_.size(); ++i) {
    FixtureInfo& info = fixtures_[i];
    if (info.collider == nullptr || info.owner == nullptr) continue;
    bool live = info.collider->isActiveAndEnabled() || !info.owner->wasEnabled_;
    if (live == info.wasLive) continue;
    info.wasLive = live;
    auto n = static_cast<std::uint32_t>(i + 1);
    for (b2Fixture* f = info.owner->body_->GetFixtureList(); f != nullptr; f = f->GetNext()) {
      if (f->GetUserData().pointer != n) continue;
      b2Filter filter = f->GetFilterData();
      filter.maskBits = live ? info.mask : 0;
      f->SetFilterData(filter);
    }
  }
}

void World::SyncOut() {
  for (Body2D* link : bodies_) {
    b2Body* body = link->body_;
    // A sleeping body has not moved since its pose was last written.
    if (!link->wasEnabled_ || link->fellOut_ || body->GetType() == b2_staticBody ||
        !body->IsAwake()) {
      continue;
    }
    b2Vec2 p = body->GetPosition();
    if (anyGround_ && p.y < lowestGround_ - kOutOfWorld && body->GetType() == b2_dynamicBody) {
      // Fallen out of the world: nothing down there to meet, nothing to step.
      link->fellOut_ = true;
      body->SetEnabled(false);
    }
    float angle = body->GetAngle();
    engine::Transform& t = link->transform();
    const bool untouched = t.changes() == link->writtenChanges_;
    // Still where the object was put from it: writing it again would change nothing.
    if (untouched && link->wroteBodyPose_ && Same(p.x, link->writtenPosition_.x) &&
        Same(p.y, link->writtenPosition_.y) && Same(angle, link->writtenAngle_)) {
      continue;
    }
    const vec3 to{p.x, p.y, t.position().z};
    // A body that has not turned keeps its rotation, unless the game or a parent's turn moved it.
    if (angle != link->writtenAngle_ || (!untouched && t.rotation() != link->writtenRotation_)) {
      t.SetPositionAndRotation(to, RotationOf(angle));
      link->writtenAngle_ = angle;
      link->writtenRotation_ = t.rotation();
    } else {
      t.SetPosition(to);
    }
    vec3 back = t.position();
    link->writtenPosition_ = {back.x, back.y};
    link->writtenChanges_ = t.changes();
    link->wroteBodyPose_ = Same(back.x, to.x) && Same(back.y, to.y) && Same(back.z, to.z);
  }
}

void World::Deliver() {
  // Hooks may switch objects off or add bodies; every pair is looked up afresh.
  std::vector<Pair> ended;
  // Taken out first, so that a hook which removes a body can change ended_ without upsetting this
  // loop. Exits are told before enters and stays.
  ended.swap(ended_);
  for (const Pair& p : ended) {
    engine::Collider* a = fixtures_[p.a - 1].collider;
    engine::Collider* b = fixtures_[p.b - 1].collider;
    // A volume that was switched off or removed ends without a word.
    if (a == nullptr || b == nullptr || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) {
      continue;
    }
    TellAll(*a, *b, 2);
    TellAll(*b, *a, 2);
  }
  ended.clear();
  if (ended_.empty()) ended_.swap(ended);  // keeps the storage
  for (std::size_t i = 0; i < touching_.size(); ++i) {
    // A copy, because hooks may shift or shrink touching_ while this runs.
    Pair p = touching_[i];
    engine::Collider* a = fixtures_[p.a - 1].collider;
    engine::Collider* b = fixtures_[p.b - 1].collider;
    if (a == nullptr || b == nullptr || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) {
      continue;
    }
    int phase = p.fresh ? 0 : 1;
    // Cleared before the hooks run, since afterwards the index may belong to another pair.
    touching_[i].fresh = false;
    TellAll(*a, *b, phase);
    // If the first side's hooks removed either body, Remove has erased the pair and these
    // colliders may be gone, so the second side is told only while the pair is still in place.
    if (i < touching_.size() && touching_[i] == p) TellAll(*b, *a, phase);
  }
}

void World::FixedUpdate() {
  // Must come before the step, or poses set by the game would be overwritten by SyncOut.
  SyncIn();
  world_->Step(engine::Time::fixedDeltaTime(), kVelocityIterations, kPositionIterations);
  ++steps_;
  for (Body2D* link : toRelease_) {
    // Touched: from now on physics moves it, and the game sees it as non-kinematic.
    if (link->rigidbody_ != nullptr) link->rigidbody_->isKinematic = false;
    // Matches the Rigidbody's new state, so SyncIn does not see a change and set the type again.
    link->wasKinematic_ = false;
    if (link->body_ != nullptr) {
      link->body_->SetType(b2_dynamicBody);
      link->body_->SetAwake(true);
      // Its touch zone has done its work; left on, it would keep meeting everything around.
      for (b2Fixture* f = link->body_->GetFixtureList(); f != nullptr;) {
        // Fetched before DestroyFixture frees the current one.
        b2Fixture* next = f->GetNext();
        auto n = static_cast<std::uint32_t>(f->GetUserData().pointer);
        if (n != 0 && fixtures_[n - 1].touchZone) {
          link->body_->DestroyFixture(f);
          fixtures_[n - 1] = {};
        }
        f = next;
      }
    }
  }
  toRelease_.clear();
  // Poses go out before the hooks, so scripts told of a contact see objects where this step left
  // them.
  SyncOut();
  Deliver();
}

engine::Collider& AddBox(engine::GameObject& object, vec2 size, bool trigger) {
  auto& box = object.AddComponent<engine::BoxCollider>();
  // The depth of 1 plays no part in the physics; AddCollider reads x and y only.
  box.size = {size.x, size.y, 1.0f};
  box.isTrigger = trigger;
  return box;
}

engine::Collider& AddCircle(engine::GameObject& object, float radius, bool trigger) {
  auto& sphere = object.AddComponent<engine::SphereCollider>();
  sphere.radius = radius;
  sphere.isTrigger = trigger;
  return sphere;
}

}  // namespace stunt
