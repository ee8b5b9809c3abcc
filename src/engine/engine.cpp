/*
 * Runs the game: it owns the objects, switches scenes and calls the scripts' hooks in a fixed
 * order once per Step. Changes of activity pass through Refresh, which decides from the flags when
 * Awake, OnEnable and OnDisable are due. Scripts that went live wait in startQueue_ for Start, and
 * after it their bits in ticking_ bring them into the frame's passes. Destroying objects and
 * loading scenes only leave a request, acted on at a set point of the frame, because hooks may ask
 * for them while lists are being walked.
 */
#include "engine/engine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/script.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace engine {
namespace {

Engine* current = nullptr;

// Scaled clocks are sums of frame times; this keeps "due now" from slipping a frame.
constexpr double kTimeEpsilon = 1e-9;

}  // namespace

// One running tween, with either slider or text set. The target is that same component as a
// Behaviour; ForgetComponent compares it to end the tween when the component goes.
struct Engine::TweenRecord {
  std::uint64_t id = 0;
  Behaviour* target = nullptr;
  Slider* slider = nullptr;
  Text* text = nullptr;
  float from = 0.0f;
  float to = 0.0f;
  std::string fromText;
  std::string toText;
  float seconds = 0.0f;
  float elapsed = 0.0f;
  bool snapOrScramble = false;
  bool dead = false;
};

void Time::SetTimeScale(float scale) {
  timeScale_ = std::max(0.0f, scale);
}

void Time::Reset() {
  timeScale_ = 1.0f;
  deltaTime_ = 0.0f;
  unscaledDeltaTime_ = 0.0f;
  time_ = 0.0;
  unscaledTime_ = 0.0;
  frameCount_ = 0;
}

// The clock, the random numbers and the input are shared by all engines, so making one resets
// them. The engine that was current is remembered and comes back when this one is destroyed.
Engine::Engine(EngineOptions options) : options_(options), previous_(current) {
  current = this;
  Time::Reset();
  Random::InitState(options_.seed);
  Input::Reset();
}

Engine::~Engine() {
  // Objects go without their hooks: the run is over.
  for (auto& record : routines_) {
    // The list holds bare coroutine handles, so each frame must be destroyed by hand. This comes
    // before objects_.clear(), because a frame's locals may refer to scripts.
    if (!record.dead && record.handle) record.handle.destroy();
  }
  routines_.clear();
  objects_.clear();
  current = previous_;
}

Engine& Engine::Get() {
  return *current;
}
Engine* Engine::Current() {
  return current;
}

// ---------------------------------------------------------------------------------------------
// Objects and their life

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), nextObjectId_++));
  GameObject& object = *objects_.back();
  if (parent != nullptr) object.transform().SetParent(&parent->transform(), false);
  return object;
}

// Marks the whole tree at once, so that Find passes it over, but queues just its top;
// DestroyObjects collects the rest at the end of the frame or at a scene switch. A call on an
// object already marked does nothing.
void Engine::Destroy(GameObject& object) {
  if (object.destroying_) return;
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroying_ = true;
    for (Transform* child : o->transform().children()) stack.push_back(&child->gameObject());
  }
  pendingDestroy_.push_back(&object);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  Transform& root = object.transform().root();
  // SwitchScene looks at this flag on top objects alone, so marking the root keeps the whole tree.
  root.gameObject().kept_ = true;
}

void Engine::Attach(GameObject& object, Component& component) {
  // Contacts trusts a collider's cached body while the stamps match, so a new component must
  // change the stamp.
  ++structureStamp_;
  if (Script* script = component.script_) {
    script->slot_ = scripts_.size();
    scripts_.push_back(script);
    // One bit per script, 64 to a word: the 65th script brings a second word in each hook's list.
    if (ticking_[0].size() * 64 < scripts_.size()) {
      for (auto& words : ticking_) words.push_back(0);
    }
  }
  if (Collider* collider = component.collider_) {
    collider->colliderId_ = nextColliderId_++;
    colliders_.push_back(collider);
  }
  if (auto* body = dynamic_cast<Rigidbody*>(&component)) bodies_.push_back(body);
  // While a scene is being built nothing wakes here; ActivateFrom sees to it when the tree is
  // whole.
  if (building_ == 0 && object.activeInHierarchy()) {
    if (Behaviour* behaviour = component.behaviour_) Refresh(*behaviour);
  }
}

void Engine::UpdateFlags(GameObject& object) {
  Transform* parent = object.transform().parent();
  object.activeInHierarchy_ =
      object.activeSelf_ && (parent == nullptr || parent->gameObject().activeInHierarchy_);
  for (Transform* child : object.transform().children()) UpdateFlags(child->gameObject());
}

void Engine::HierarchyChanged(GameObject& object) {
  ++structureStamp_;
  // Flags first, so every hook sees the whole new state; then the hooks, parents first.
  UpdateFlags(object);
  if (building_ == 0) RunLifecycle(object);
}

void Engine::RunLifecycle(GameObject& object) {
  auto& components = object.components_;
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (Behaviour* behaviour = components[i]->behaviour_) Refresh(*behaviour);
  }
  // Routines stop when the object goes inactive. Disabling a script alone passes through Refresh
  // and leaves its routines and delayed calls running.
  if (!object.activeInHierarchy_) {
    for (std::size_t i = 0; i < components.size(); ++i) {
      if (Script* script = components[i]->script_) StopRoutines(*script);
    }
  }
  // Children by index: a hook may add or move children.
  const auto& children = object.transform().children();
  for (std::size_t i = 0; i < children.size(); ++i) RunLifecycle(children[i]->gameObject());
}

// Brings one behaviour in line with its flags and calls the hooks that are due; a repeat without a
// change does nothing. Awake comes once, when the object is first active, even if the behaviour
// itself is disabled.
void Engine::Refresh(Behaviour& b) {
  if (building_ > 0 || b.destroyed_) return;
  GameObject& object = b.gameObject();
  if (object.activeInHierarchy_ && !b.awoken_) {
    b.awoken_ = true;
    b.Awake();
  }
  // Worked out after Awake, which may have disabled the behaviour or deactivated the object.
  bool live = b.enabled_ && object.activeInHierarchy_ && b.awoken_ && !b.destroyed_;
  if (live == b.live_) return;
  b.live_ = live;
  Script* script = b.script_;
  if (script != nullptr) SyncTicking(*script);
  if (live) {
    b.OnEnable();
    // Start is queued when the script goes live, and again at a later enabling if it has not run
    // by then; startQueued_ keeps the script from entering twice.
    if (script && !script->started_ && !script->startQueued_) {
      script->startQueued_ = true;
      startQueue_.push_back(script);
    }
  } else {
    b.OnDisable();
  }
}

// Sets or clears the script's bit in each hook's list. The bit is up while the script is live, has
// started and has not marked that hook idle. Slot 70 is bit 6 of word 1.
void Engine::SyncTicking(Script& script) {
  const std::uint64_t bit = std::uint64_t{1} << (script.slot_ % 64);
  const bool ticking = script.live_ && script.started_;
  for (int h = 0; h < Script::kTickHooks; ++h) {
    std::uint64_t& word = ticking_[h][script.slot_ / 64];
    const bool idle = (script.idleHooks_ >> h & 1u) != 0;
    word = ticking && !idle ? word | bit : word & ~bit;
  }
}

// Calls hook in slot order for the scripts whose bit is up. The word is read anew after each call,
// so a script switched off by an earlier hook is passed over. A removed script leaves a null slot,
// but ForgetComponent clears its bit too, so the null is not followed.
template <class Hook>
void Engine::ForEachTicking(int tickHook, Hook hook) {
  // Scripts added by a hook wait for the next pass, as the list's length is taken first.
  const std::vector<std::uint64_t>& ticking = ticking_[tickHook];
  const std::size_t n = scripts_.size();
  std::size_t i = 0;
  while (i < n) {
    const std::uint64_t bits = ticking[i / 64] >> (i % 64);
    if (bits == 0) {
      i = (i / 64 + 1) * 64;
      continue;
    }
    // Steps to the next set bit: with i at 64 and bits 0b1000, the next script is number 67.
    i += static_cast<std::size_t>(std::countr_zero(bits));
    if (i >= n) break;
    hook(*scripts_[i]);
    ++i;
  }
}

void Engine::ActivateFrom(std::size_t firstObject) {
  // Objects in the order they were made, parents before their children.
  for (std::size_t i = firstObject; i < objects_.size(); ++i) {
    GameObject& object = *objects_[i];
    if (!object.activeInHierarchy_ || object.destroying_) continue;
    auto& components = object.components_;
    for (std::size_t c = 0; c < components.size(); ++c) {
      if (Behaviour* behaviour = components[c]->behaviour_) Refresh(*behaviour);
    }
  }
}

void Engine::ForgetComponent(Component& component) {
  ++structureStamp_;
  if (Script* script = component.script_) {
    StopRoutines(*script);
    CancelInvokes(*script, {});
    // The slot is emptied and not erased, because the slot_ numbers of the other scripts index
    // this list; DropRemovedScripts closes the gaps at the end of the frame.
    scripts_[script->slot_] = nullptr;
    for (auto& words : ticking_)
      words[script->slot_ / 64] &= ~(std::uint64_t{1} << (script->slot_ % 64));
    scriptsRemoved_ = true;
    std::replace(startQueue_.begin(), startQueue_.end(), script, static_cast<Script*>(nullptr));
  }
  if (Collider* collider = component.collider_) {
    std::erase(colliders_, collider);
    std::erase_if(contacts_,
                  [collider](const Contact& c) { return c.a == collider || c.b == collider; });
  }
  if (auto* body = dynamic_cast<Rigidbody*>(&component)) std::erase(bodies_, body);
  for (auto& tween : tweens_) {
    if (tween->target == &component) tween->dead = true;
  }
}

// Works in rounds over all the trees: the OnDisable calls, then the OnDestroy calls, then the
// engine's own lists, and last the memory. A hook can therefore still reach the other objects that
// go with it.
void Engine::DestroyObjects(std::vector<GameObject*>& roots) {
  // Every object of the trees, parents first.
  std::vector<GameObject*>& all = destroyScratch_;
  all.clear();
  for (GameObject* root : roots) {
    std::size_t from = all.size();
    all.push_back(root);
    // The list doubles as the queue: children are appended behind and visited in turn. An object
    // destroyed before its parent can appear twice; live_ and destroyed_ keep its hooks to one
    // call each.
    for (std::size_t i = from; i < all.size(); ++i) {
      for (Transform* child : all[i]->transform().children()) all.push_back(&child->gameObject());
    }
  }
  for (GameObject* o : all) {
    o->destroying_ = true;
    if (Input::dragTarget() == o) Input::SetDragTarget(nullptr);
    for (auto& c : o->components_) {
      Behaviour* b = c->behaviour_;
      if (b != nullptr && b->live_) {
        b->live_ = false;
        if (Script* script = b->script_) SyncTicking(*script);
        b->OnDisable();
      }
    }
  }
  for (GameObject* o : all) {
    for (auto& c : o->components_) {
      Behaviour* b = c->behaviour_;
      if (b != nullptr && b->awoken_ && !b->destroyed_) {
        b->destroyed_ = true;
        b->OnDestroy();
      }
    }
  }
  for (GameObject* o : all) {
    for (auto& c : o->components_) ForgetComponent(*c);
  }
  for (GameObject* root : roots) {
    Transform* parent = root->transform().parent_;
    // A parent that stays must drop the child from its list; one that goes as well needs no
    // change.
    if (parent != nullptr && !parent->gameObject().destroying_) {
      std::erase(parent->children_, &root->transform());
      root->transform().parent_ = nullptr;
      root->transform().MarkSubtree();
    }
  }
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroying_; });
}

void Engine::FlushDestroyed() {
  if (pendingDestroy_.empty()) return;
  std::vector<GameObject*> roots;
  roots.swap(pendingDestroy_);
  DestroyObjects(roots);
}

// ---------------------------------------------------------------------------------------------
// Finding objects

bool Engine::Matches(const GameObject& object, std::string_view path) const {
  // Compares from the last name upwards: "raceHud/gold" fits an object gold whose parent is
  // raceHud, whatever stands above them, so a path need not begin at a top object.
  const GameObject* at = &object;
  while (true) {
    std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (at == nullptr || at->name != name) return false;
    if (slash == std::string_view::npos) return true;
    path = path.substr(0, slash);
    const Transform* parent = at->transform().parent();
    at = parent != nullptr ? &parent->gameObject() : nullptr;
  }
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
  for (const auto& o : objects_) {
    if (o->activeInHierarchy_ && !o->destroying_ && Matches(*o, nameOrPath)) return o.get();
  }
  return nullptr;
}

void Engine::FindAll(std::string_view nameOrPath, std::vector<GameObject*>& out,
                     bool includeInactive) const {
  for (const auto& o : objects_) {
    if ((includeInactive || o->activeInHierarchy_) && !o->destroying_ && Matches(*o, nameOrPath)) {
      out.push_back(o.get());
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Scenes

bool Engine::RequestLoad(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= buildList_.size()) {
    Log::Error(fmt::format("Scene at build position {} cannot be loaded: the build list has {}",
                           buildIndex, buildList_.size()));
    return false;
  }
  // Step makes the switch near the start of a frame; another request before then replaces this
  // one.
  pendingLoad_ = buildIndex;
  return true;
}

std::shared_ptr<AsyncOperation> Engine::RequestLoadAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= buildList_.size()) {
    Log::Error(fmt::format("Scene at build position {} cannot be loaded: the build list has {}",
                           buildIndex, buildList_.size()));
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex_ = buildIndex;
  pendingAsync_ = op;
  return op;
}

void Engine::SwitchScene(int buildIndex) {
  std::vector<GameObject*> roots;
  for (const auto& o : objects_) {
    // Tops are enough, as DestroyObjects brings their children. Objects already marked come from
    // pendingDestroy_ below, which also covers destroyed children of kept objects.
    if (o->transform().parent() == nullptr && !o->kept_ && !o->destroying_)
      roots.push_back(o.get());
  }
  for (GameObject* o : pendingDestroy_) roots.push_back(o);
  pendingDestroy_.clear();
  DestroyObjects(roots);
  // Routines whose owner went with the old scene may still sit in the list as dead entries.
  std::erase_if(routines_, [](const RoutineRecord& r) { return r.dead && !r.running; });

  activeScene_ = {buildList_.NameAt(buildIndex), buildIndex};
  // What outlived the switch stands before this index, so ActivateFrom begins with what the
  // builder made.
  std::size_t first = objects_.size();
  {
    // A builder that throws (a bad data file) must not leave the engine building for good.
    struct Building {
      int& depth;
      explicit Building(int& d) : depth(d) { ++depth; }
      ~Building() { --depth; }
    } building(building_);
    // Runs with building_ raised, so Refresh calls no hook until the whole tree stands.
    buildList_.BuilderAt(buildIndex)(*this);
  }
  ActivateFrom(first);
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::Step(double frameSeconds) {
  Engine* outer = current;
  current = this;
  if (covered()) {
    CoveredFrame(frameSeconds);
    current = outer;
    return;
  }
  Input::BeginFrame();
  ++Time::frameCount_;
  Time::unscaledDeltaTime_ = static_cast<float>(frameSeconds);
  Time::deltaTime_ = static_cast<float>(frameSeconds * Time::timeScale_);
  Time::unscaledTime_ += frameSeconds;
  const double scaled = frameSeconds * static_cast<double>(Time::timeScale_);
  Time::time_ += scaled;

  // 1. Scene switch: an immediate load wins over an asynchronous one.
  if (pendingLoad_ >= 0) {
    int index = pendingLoad_;
    // Cleared before the switch, so a load requested by the new scene's Awake or OnEnable is kept
    // for the next frame.
    pendingLoad_ = -1;
    SwitchScene(index);
  } else if (pendingAsync_) {
    AsyncOperation& op = *pendingAsync_;
    ++op.framesElapsed_;
    int frames = std::max(1, options_.asyncLoadFrames);
    // Climbs to 0.9 and waits there for leave to activate: with asyncLoadFrames at 3, the first
    // frame shows 0.3 and the third 0.9. The last tenth comes after the switch.
    op.progress_ = std::min(0.9f, 0.9f * static_cast<float>(op.framesElapsed_) / frames);
    if (op.framesElapsed_ >= frames && op.allowSceneActivation) {
      // Moved out first, so a further load requested by the new scene is not cleared along with
      // this one.
      auto done = std::move(pendingAsync_);
      SwitchScene(done->buildIndex_);
      done->progress_ = 1.0f;
      done->done_ = true;
    }
  }

  // 2. Start, once, before a script's first Update.
  RunStarts();

  // 3. Physics in fixed steps of scaled time.
  physicsTime_ += scaled;
  float frameDelta = Time::deltaTime_;
  const double fixed = Time::fixedDeltaTime();
  // Time left over is carried to the next frame: with a fixed step of 0.02, a scaled frame of 0.05
  // runs two steps and keeps 0.01. The time scale is asked each round, so a hook that pauses the
  // game also ends the remaining steps.
  while (Time::timeScale_ > 0.0f && physicsTime_ + kTimeEpsilon >= fixed) {
    physicsTime_ -= fixed;
    // FixedUpdate and the trigger hooks read the step's length as deltaTime; the frame's own value
    // is put back after the loop.
    Time::deltaTime_ = static_cast<float>(fixed);
    PhysicsStep();
  }
  Time::deltaTime_ = frameDelta;

  // 4. Update, then the drag of the object under the pointer, then tweens.
  ForEachTicking(Script::kUpdate, [](Script& s) { s.Update(); });
  if (GameObject* drag = Input::dragTarget(); drag != nullptr && drag->activeInHierarchy_) {
    for (auto& c : drag->components_) {
      Script* s = c->script_;
      if (s != nullptr && s->live_) s->OnMouseDrag();
    }
  }
  RunTweens();

  // 5. Routines, then delayed calls.
  RunRoutines();
  RunInvokes();

  // 6. LateUpdate.
  ForEachTicking(Script::kLateUpdate, [](Script& s) { s.LateUpdate(); });

  // 7. The device's services (the advertising service drains its main-thread queue here).
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second();

  // 8. Debug drawing.
  if (drawGizmos) {
    Gizmos::Clear();
    for (Script* s : scripts_) {
      if (s != nullptr && s->live_) s->OnDrawGizmos();
    }
  }

  // Destruction comes first, as it empties the script slots that DropRemovedScripts then closes.
  FlushDestroyed();
  DropRemovedScripts();
  current = outer;
}

// The game stands still under a full-screen advertisement, as on a phone where the
// advertisement's screen covers the game's: the device's clock and services go on.
void Engine::CoveredFrame(double frameSeconds) {
  Time::unscaledDeltaTime_ = static_cast<float>(frameSeconds);
  // No scaled time passes and the frame count stands, so delayed calls and timed routines resume
  // later with their remaining wait.
  Time::deltaTime_ = 0.0f;
  Time::unscaledTime_ += frameSeconds;
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second();
  FlushDestroyed();
  DropRemovedScripts();
}

void Engine::DropRemovedScripts() {
  if (!scriptsRemoved_) return;
  scriptsRemoved_ = false;
  std::erase(scripts_, static_cast<Script*>(nullptr));
  // Rounds up to whole words: 130 scripts take 3. The bits are cleared and then set again from
  // each script's state, because the slots have moved.
  for (auto& words : ticking_) words.assign((scripts_.size() + 63) / 64, 0);
  for (std::size_t i = 0; i < scripts_.size(); ++i) {
    scripts_[i]->slot_ = i;
    SyncTicking(*scripts_[i]);
  }
}

void Engine::SetCoverCheck(std::function<bool()> covered) {
  coverCheck_ = std::move(covered);
}

void Engine::RunFrames(int frames, double frameSeconds) {
  for (int i = 0; i < frames; ++i) Step(frameSeconds);
}

void Engine::RunSeconds(double seconds, double frameSeconds) {
  // The small deduction keeps a quotient a hair above a whole number from costing an extra frame.
  // A real remainder still counts: 0.05 seconds at 0.02 a frame gives 3 frames.
  auto frames = static_cast<int>(std::ceil(seconds / frameSeconds - 1e-6));
  RunFrames(frames, frameSeconds);
}

void Engine::RunStarts() {
  if (startQueue_.empty()) return;
  // A Start may make new scripts; they start in this pass too.
  startScratch_.swap(startQueue_);
  for (std::size_t i = 0; i < startScratch_.size(); ++i) {
    Script* s = startScratch_[i];
    if (s == nullptr) continue;
    s->startQueued_ = false;
    // A script disabled since it was queued is left unstarted; Refresh queues it again when it
    // next goes live.
    if (s->live_ && !s->started_) {
      s->started_ = true;
      SyncTicking(*s);
      s->Start();
    }
    if (!startQueue_.empty()) {
      startScratch_.insert(startScratch_.end(), startQueue_.begin(), startQueue_.end());
      startQueue_.clear();
    }
  }
  startScratch_.clear();
}

void Engine::PhysicsStep() {
  ForEachTicking(Script::kFixedUpdate, [](Script& s) { s.FixedUpdate(); });
  const float dt = Time::fixedDeltaTime();
  for (Rigidbody* body : bodies_) {
    if (body->isKinematic || !body->gameObject().activeInHierarchy_) continue;
    Transform& t = body->transform();
    // A body at rest is put where it stands: when that leaves its own place as it is to the
    // last bit, nothing below it needs working out again.
    // The local place is what SetPosition would work out, so it is set as it is.
    const vec3 local = t.LocalPositionFor(t.position() + body->velocity * dt);
    // Compared bit by bit, so -0.0 and 0.0 count as different, which == would not notice.
    if (std::bit_cast<std::array<std::uint32_t, 3>>(local) !=
        std::bit_cast<std::array<std::uint32_t, 3>>(t.localPosition())) {
      t.SetLocalPosition(local);
    }
    float spin = glm::length(body->angularVelocity);
    // The vector's direction is the axis and its length the speed in radians a second; the test
    // avoids dividing by zero.
    if (spin > 0.0f) {
      t.SetRotation(glm::angleAxis(spin * dt, body->angularVelocity / spin) * t.rotation());
    }
  }
  Contacts();
}

void Engine::Touch(const Volume& va, const Volume& vb, std::vector<Contact>& now) const {
  // A contact needs a body on at least one side, and not the same body on both.
  if ((va.body == nullptr && vb.body == nullptr) || va.body == vb.body) return;
  vec3 d = va.center - vb.center;
  float r = va.reach + vb.reach;
  Collider* a = va.collider;
  Collider* b = vb.collider;
  if (glm::dot(d, d) > r * r || !Overlaps(*a, *b)) return;
  // The lower id goes first, so a pair has one form however the sweep met it and can be matched
  // with the last step's.
  if (a->colliderId_ < b->colliderId_) {
    now.push_back({a->colliderId_, b->colliderId_, a, b});
  } else {
    now.push_back({b->colliderId_, a->colliderId_, b, a});
  }
}

void Engine::Contacts() {
  // Sort and sweep over bounding spheres along the axis the volumes spread most on, then the
  // exact test. Contacts are sorted by ids afterwards, so the order of the sweep is free.
  triggers_.clear();
  fixedTriggers_.clear();
  solids_.clear();
  fixedSolids_.clear();
  vec3 lowest{0.0f};
  vec3 highest{0.0f};
  bool first = true;
  for (Collider* c : colliders_) {
    if (!c->live_ || c->simulatedElsewhere) continue;
    vec3 center = c->worldCenter();
    float reach = 0.0f;
    if (c->shape() == Collider::Shape::Sphere) {
      reach = static_cast<SphereCollider*>(c)->radius;
    } else if (c->shape() == Collider::Shape::Box) {
      // Half the diagonal, the radius of the sphere around the box: size (2, 2, 1) gives 1.5.
      reach = 0.5f * glm::length(static_cast<BoxCollider*>(c)->size);
    }
    // The body found for this structure of the scene, without the call when it is known.
    Rigidbody* body = c->bodyStamp_ == structureStamp_ ? c->body_ : c->attachedRigidbody();
    // Four lists, by trigger or solid and with or without a body, so that pairs that make no
    // contact can be left out as whole lists: two solids, or two volumes without a body.
    auto& list =
        c->isTrigger ? (body ? triggers_ : fixedTriggers_) : (body ? solids_ : fixedSolids_);
    list.push_back({c, body, 0.0f, 0.0f, center, reach});
    lowest = first ? center : glm::min(lowest, center);
    highest = first ? center : glm::max(highest, center);
    first = false;
  }
  const vec3 spread = highest - lowest;
  // The widest spread parts the volumes best, so fewer overlap along it: a spread of (40, 3, 200)
  // picks z.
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
    // The list is sorted by low, so the walk can stop at the first volume that begins beyond this
    // one's end. For [0, 4], [3, 5] and [6, 8], the first is tested with the second and stops at
    // the third.
    for (std::size_t j = i + 1; j < triggers_.size() && triggers_[j].low <= triggers_[i].high;
         ++j) {
      Touch(triggers_[i], triggers_[j], now);
    }
  }
  // Two lists against each other: whichever of the two starts first looks ahead in the other.
  auto across = [this, &now](const std::vector<Volume>& as, const std::vector<Volume>& bs) {
    // Both lists must be sorted by low. The volume that begins first is tested against those of
    // the other list that begin within it and is then finished with, so each overlapping pair
    // comes up once.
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
  // Triggers without a body are not tried among themselves or against solids without one, as Touch
  // would refuse those pairs.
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
  std::sort(now.begin(), now.end());

  enum class Phase { Enter, Stay, Exit };
  auto deliver = [](Collider& self, Collider& other, Phase phase) {
    auto tell = [&](GameObject& object) {
      auto& components = object.components_;
      for (std::size_t i = 0; i < components.size(); ++i) {
        Script* s = components[i]->asScript();
        if (s == nullptr || !s->live_) continue;
        if (phase == Phase::Enter) s->OnTriggerEnter(other);
        if (phase == Phase::Stay) s->OnTriggerStay(other);
        if (phase == Phase::Exit) s->OnTriggerExit(other);
      }
    };
    tell(self.gameObject());
    Rigidbody* body = self.attachedRigidbody();
    // When the body sits on another object, that object's scripts are told too, so one script
    // beside the body can hear for its colliders.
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
    // Merges two sorted lists, where the smaller head is missing from the other. With pairs 1-2
    // and 3-4 before and 1-2 and 5-6 now, 1-2 stays, 3-4 exits and 5-6 enters.
    bool takeOld = j == now.size() || (i < before.size() && before[i] < now[j]);
    bool takeNew = i == before.size() || (j < now.size() && now[j] < before[i]);
    if (takeOld) {
      // The lookups must come before live_ is read, since the pointer of a removed collider may
      // not be followed.
      const Contact& c = before[i++];
      // A contact whose volume was switched off or removed ends without a word.
      if (std::find(colliders_.begin(), colliders_.end(), c.a) == colliders_.end() ||
          std::find(colliders_.begin(), colliders_.end(), c.b) == colliders_.end() || !c.a->live_ ||
          !c.b->live_) {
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

// ---------------------------------------------------------------------------------------------
// Routines

Coroutine Engine::StartRoutine(Script& owner, Routine routine) {
  // From here the engine owns the coroutine: a refused one is destroyed at once, another when it
  // finishes or is stopped.
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  if (!owner.gameObject().activeInHierarchy_ || owner.gameObject().destroying_) {
    Log::Error(
        fmt::format("Routine not started: the object \"{}\" is inactive", owner.gameObject().name));
    handle.destroy();
    return {};
  }
  std::uint64_t id = nextRoutineId_++;
  routines_.push_back({handle, &owner, id, false, false});
  // Runs up to the first wait before StartRoutine returns, so the routine may already be over when
  // the caller gets its id.
  Resume(routines_.size() - 1);
  return {id};
}

void Engine::Resume(std::size_t index) {
  Routine::Handle handle = routines_[index].handle;
  // While this is set, StopRoutine and StopRoutines mark the record dead but leave the coroutine,
  // which must not be destroyed while it executes; it is destroyed below once it has handed back
  // control.
  routines_[index].running = true;
  handle.resume();
  // The routine may have started others, so the list may have moved.
  RoutineRecord& record = routines_[index];
  record.running = false;
  if (record.dead || handle.done()) {
    handle.destroy();
    record.dead = true;
    record.handle = {};
  }
}

void Engine::StopRoutine(Script& owner, Coroutine routine) {
  for (auto& record : routines_) {
    if (record.id != routine.id || record.owner != &owner || record.dead) continue;
    record.dead = true;
    if (!record.running) {
      record.handle.destroy();
      record.handle = {};
    }
  }
}

void Engine::StopRoutines(Script& owner) {
  for (auto& record : routines_) {
    if (record.owner != &owner || record.dead) continue;
    record.dead = true;
    if (!record.running) {
      record.handle.destroy();
      record.handle = {};
    }
  }
}

void Engine::RunRoutines() {
  const std::uint64_t frame = Time::frameCount();
  const double now = Time::time() + kTimeEpsilon;
  // The count is taken first, so routines started during this pass are looked at from the next
  // frame on.
  for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineRecord& record = routines_[i];
    if (record.dead) continue;
    auto& p = record.handle.promise();
    if (frame <= p.waitFrame) continue;
    bool due = false;
    switch (p.wait) {
      case Routine::Wait::None:
      case Routine::Wait::Frame:
        due = true;
        break;
      case Routine::Wait::Seconds:
        due = now >= p.resumeAt;
        break;
      case Routine::Wait::Until:
        // With no condition to ask, or no load to wait for, the routine is due.
        due = !p.until || p.until();
        break;
      case Routine::Wait::Load:
        due = !p.load || p.load->isDone();
        break;
    }
    // The condition may have stopped this routine.
    if (due && !routines_[i].dead) Resume(i);
  }
  std::erase_if(routines_, [](const RoutineRecord& r) { return r.dead && !r.running; });
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

void Engine::AddInvoke(Script& owner, std::string_view method, double delay, double repeat) {
  // The name is looked up now, so a wrong one is logged at the request and not when the call falls
  // due. The record points into the table, which must therefore outlive it.
  const MethodTable& table = owner.NamedMethods();
  auto found = std::find_if(table.begin(), table.end(),
                            [method](const NamedMethod& m) { return m.name == method; });
  if (found == table.end()) {
    Log::Error(fmt::format("Delayed call of \"{}\" on \"{}\": no method of that name", method,
                           owner.gameObject().name));
    return;
  }
  // A negative delay counts as 0, and startFrame holds even that call back to a later frame. A
  // negative repeat means a single call.
  invokes_.push_back(
      {&owner, &*found, Time::time() + std::max(0.0, delay), repeat, Time::frameCount(), false});
}

// An empty name cancels all of the owner's calls. Records are only marked, as this may run from
// inside RunInvokes, which erases them after its walk.
void Engine::CancelInvokes(Script& owner, std::string_view method) {
  for (auto& record : invokes_) {
    if (record.owner == &owner && (method.empty() || record.method->name == method)) {
      record.dead = true;
    }
  }
}

bool Engine::IsInvoking(const Script& owner, std::string_view method) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeRecord& r) {
    return !r.dead && r.owner == &owner && (method.empty() || r.method->name == method);
  });
}

void Engine::RunInvokes() {
  const std::uint64_t frame = Time::frameCount();
  const double now = Time::time() + kTimeEpsilon;
  for (std::size_t i = 0, n = invokes_.size(); i < n; ++i) {
    InvokeRecord& record = invokes_[i];
    if (record.dead || frame <= record.startFrame || now < record.due) continue;
    // Copied out, and the record settled, before the call, which may cancel it or add calls that
    // move the list.
    Script* owner = record.owner;
    const NamedMethod* method = record.method;
    if (record.repeat >= 0.0) {
      // Counted from the due time and not from now, so late frames do not add up: a call repeated
      // every 0.5, due at 1.0 and made at 1.02, is next due at 1.5. At most one call is made per
      // frame.
      record.due += record.repeat;
      record.startFrame = frame;
    } else {
      record.dead = true;
    }
    method->call(*owner);
  }
  std::erase_if(invokes_, [](const InvokeRecord& r) { return r.dead; });
}

// ---------------------------------------------------------------------------------------------
// Tweens

std::uint64_t Engine::AddSliderTween(Slider& slider, float to, float seconds, bool snapping) {
  // Held by unique_ptr, so the reference in RunTweens stays valid if tweens are added while it
  // sets a value.
  auto tween = std::make_unique<TweenRecord>();
  tween->id = nextTweenId_++;
  tween->target = &slider;
  tween->slider = &slider;
  tween->from = slider.value();
  tween->to = to;
  tween->seconds = seconds;
  tween->snapOrScramble = snapping;
  tweens_.push_back(std::move(tween));
  return tweens_.back()->id;
}

std::uint64_t Engine::AddTextTween(Text& text, std::string to, float seconds, bool scramble) {
  auto tween = std::make_unique<TweenRecord>();
  tween->id = nextTweenId_++;
  tween->target = &text;
  tween->text = &text;
  tween->fromText = text.text;
  tween->toText = std::move(to);
  tween->seconds = seconds;
  tween->snapOrScramble = scramble;
  tweens_.push_back(std::move(tween));
  return tweens_.back()->id;
}

void Engine::KillTween(std::uint64_t id) {
  for (auto& tween : tweens_) {
    if (tween->id == id) tween->dead = true;
  }
}

bool Engine::IsTweening(std::uint64_t id) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [id](const auto& t) { return t->id == id && !t->dead; });
}

void Engine::RunTweens() {
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    TweenRecord& t = *tweens_[i];
    if (t.dead) continue;
    t.elapsed += Time::deltaTime();
    // The share done, from 0 to 1; a duration of 0 or less is finished in the first pass.
    float k = t.seconds > 0.0f ? std::min(1.0f, t.elapsed / t.seconds) : 1.0f;
    if (t.slider != nullptr) {
      float v = t.from + (t.to - t.from) * k;
      t.slider->SetValue(t.snapOrScramble ? std::round(v) : v);
    } else if (t.text != nullptr) {
      std::size_t length = std::max(t.fromText.size(), t.toText.size());
      // From "abc" to "hello" at k 0.5, floor(2.5) gives 2, so "he" comes from the new text.
      // Without scramble the "c" of the old text follows, making "hec"; with it, three random
      // characters do. At k 1 the new text stands alone.
      auto shown = static_cast<std::size_t>(std::floor(k * static_cast<float>(t.toText.size())));
      std::string& out = t.text->text;
      out.assign(t.toText, 0, shown);
      for (std::size_t c = shown; c < length && k < 1.0f; ++c) {
        if (t.snapOrScramble) {
          out.push_back(static_cast<char>('0' + Random::Range(0, 10)));
        } else if (c < t.fromText.size()) {
          out.push_back(t.fromText[c]);
        }
      }
    }
    if (k >= 1.0f) t.dead = true;
  }
  std::erase_if(tweens_, [](const auto& t) { return t->dead; });
}

// ---------------------------------------------------------------------------------------------
// Frame services

int Engine::AddFrameService(std::function<void()> service) {
  services_.emplace_back(nextServiceId_, std::move(service));
  return nextServiceId_++;
}

void Engine::RemoveFrameService(int id) {
  std::erase_if(services_, [id](const auto& s) { return s.first == id; });
}

}  // namespace engine
