/*
 * Owns the game objects and takes their behaviours through waking, going live, starting, going
 * idle and being destroyed. Attach and HierarchyChanged lead to Refresh, which compares the wanted
 * live state with the current one and calls hooks on a change. Starts wait in a queue for
 * RunQueuedStarts; destroyed objects wait in a list that FlushDestroyed or DestroyScene hands to
 * DestroyObjects. A script's slot is its index in scripts_ and also places its bit in the ticking_
 * words, so the two must change together.
 */
#include "engine/object_store.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/physics_world.h"
#include "engine/scheduler.h"
#include "engine/transform.h"

namespace engine {

ObjectStore::ObjectStore(Engine& engine, Scheduler& scheduler, PhysicsWorld& physics)
    : engine_(engine), scheduler_(scheduler), physics_(physics) {}

ObjectStore::~ObjectStore() = default;

GameObject& ObjectStore::CreateObject(std::string name, GameObject* parent) {
  objects_.push_back(
      std::make_unique<GameObject>(*this, engine_, std::move(name), nextObjectId_++));
  // The object lives on the heap, so this reference stays good when objects_ grows.
  GameObject& object = *objects_.back();
  if (parent != nullptr) object.transform().SetParent(&parent->transform(), false);
  return object;
}

// Marks the whole tree at once, so Find and FindAll pass over it from now on, but queues only its
// top: DestroyObjects gathers the children again. The memory stays until then, and a second call
// for a marked object does nothing.
void ObjectStore::Destroy(GameObject& object) {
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

void ObjectStore::DontDestroyOnLoad(GameObject& object) {
  // The mark goes on the root because DestroyScene looks at kept_ only on objects without a
  // parent.
  Transform& root = object.transform().root();
  root.gameObject().kept_ = true;
}

void ObjectStore::Attach(GameObject& object, Component& component) {
  ++structureStamp_;
  if (Script* script = component.script_) {
    script->slot_ = scripts_.size();
    script->scheduler_ = &scheduler_;
    scripts_.push_back(script);
    // One word serves 64 scripts, so the 65th (1 * 64 < 65) adds a second word for each hook,
    // before SyncTicking can write to it.
    if (ticking_[0].size() * 64 < scripts_.size()) {
      for (auto& words : ticking_) words.push_back(0);
    }
  }
  physics_.Attached(component);
  if (building_ == 0 && object.activeInHierarchy()) {
    if (Behaviour* behaviour = component.behaviour_) Refresh(*behaviour);
  }
}

// Reads the parent's flag as already settled, so it must set this object before going down to the
// children.
void ObjectStore::UpdateFlags(GameObject& object) {
  Transform* parent = object.transform().parent();
  object.activeInHierarchy_ =
      object.activeSelf_ && (parent == nullptr || parent->gameObject().activeInHierarchy_);
  for (Transform* child : object.transform().children()) UpdateFlags(child->gameObject());
}

void ObjectStore::HierarchyChanged(GameObject& object) {
  // A new stamp makes colliders look up their carrying body again.
  ++structureStamp_;
  // Flags first, so every hook sees the whole new state; then the hooks, parents first.
  UpdateFlags(object);
  if (building_ == 0) RunLifecycle(object);
}

void ObjectStore::RunLifecycle(GameObject& object) {
  auto& components = object.components_;
  // By index, with the size read each time, as a hook may add components.
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (Behaviour* behaviour = components[i]->behaviour_) Refresh(*behaviour);
  }
  // Routines stop when the object goes inactive; Refresh alone does not stop them for a script
  // that is merely disabled.
  if (!object.activeInHierarchy_) {
    for (std::size_t i = 0; i < components.size(); ++i) {
      if (Script* script = components[i]->script_) scheduler_.StopRoutines(*script);
    }
  }
  // Children by index: a hook may add or move children.
  const auto& children = object.transform().children();
  for (std::size_t i = 0; i < children.size(); ++i) RunLifecycle(children[i]->gameObject());
}

// Awake comes first, once, and only on an active object. The live state is worked out after it,
// since Awake may itself disable or deactivate things.
void ObjectStore::Refresh(Behaviour& b) {
  if (building_ > 0 || b.destroyed_) return;
  GameObject& object = b.gameObject();
  if (object.activeInHierarchy_ && !b.awoken_) {
    b.awoken_ = true;
    b.Awake();
  }
  bool live = b.enabled_ && object.activeInHierarchy_ && b.awoken_ && !b.destroyed_;
  if (live == b.live_) return;
  // Set before the hooks, so a nested Refresh from OnEnable or OnDisable compares against the new
  // state and does not repeat the hook.
  b.live_ = live;
  ++liveStamp_;
  if (Collider* collider = b.collider_) physics_.SetLive(*collider, live);
  Script* script = b.script_;
  if (script != nullptr) SyncTicking(*script);
  if (live) {
    b.OnEnable();
    // startQueued_ keeps a script switched off and on again before its Start from being queued
    // twice.
    if (script && !script->started_ && !script->startQueued_) {
      script->startQueued_ = true;
      startQueue_.push_back(script);
    }
  } else {
    b.OnDisable();
  }
}

void ObjectStore::SyncTicking(Script& script) {
  // Slot 70, for example, is bit 6 of word 1.
  const std::uint64_t bit = std::uint64_t{1} << (script.slot_ % 64);
  const bool ticking = script.live_ && script.started_;
  for (int h = 0; h < Script::kTickHooks; ++h) {
    std::uint64_t& word = ticking_[h][script.slot_ / 64];
    const bool idle = (script.idleHooks_ >> h & 1u) != 0;
    word = ticking && !idle ? word | bit : word & ~bit;
  }
}

// Calls the hooks held back while building_ was above zero. In a nested build the inner call
// changes nothing, as Refresh still returns early; the outermost call covers its objects too.
void ObjectStore::ActivateFrom(std::size_t firstObject) {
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

void ObjectStore::ForgetComponent(Component& component) {
  ++structureStamp_;
  if (Script* script = component.script_) {
    scheduler_.StopRoutines(*script);
    scheduler_.CancelInvokes(*script, {});
    // The entry is emptied, not erased, so the other scripts' slots stay right until
    // DropRemovedScripts. Clearing its bits as well keeps ForEachTicking from following the null.
    scripts_[script->slot_] = nullptr;
    for (auto& words : ticking_)
      words[script->slot_ / 64] &= ~(std::uint64_t{1} << (script->slot_ % 64));
    scriptsRemoved_ = true;
    std::replace(startQueue_.begin(), startQueue_.end(), script, static_cast<Script*>(nullptr));
  }
  physics_.Forget(component);
  scheduler_.Forget(component);
}

// Works in separate passes: all OnDisable hooks, then all OnDestroy hooks, then the forgetting, so
// a hook can still reach the other objects of these trees. An object can be listed twice, when a
// child was destroyed before its parent; live_ and destroyed_ make its hooks run once.
void ObjectStore::DestroyObjects(std::vector<GameObject*>& roots) {
  // Every object of the trees, parents first.
  std::vector<GameObject*>& all = destroyScratch_;
  all.clear();
  for (GameObject* root : roots) {
    std::size_t from = all.size();
    all.push_back(root);
    for (std::size_t i = from; i < all.size(); ++i) {
      for (Transform* child : all[i]->transform().children()) all.push_back(&child->gameObject());
    }
  }
  for (GameObject* o : all) {
    o->destroying_ = true;
    // Input holds a plain pointer, which would outlast the object.
    if (Input::dragTarget() == o) Input::SetDragTarget(nullptr);
    for (auto& c : o->components_) {
      Behaviour* b = c->behaviour_;
      if (b != nullptr && b->live_) {
        b->live_ = false;
        ++liveStamp_;
        if (Collider* collider = b->collider_) physics_.SetLive(*collider, false);
        if (Script* script = b->script_) SyncTicking(*script);
        b->OnDisable();
      }
    }
  }
  for (GameObject* o : all) {
    for (auto& c : o->components_) {
      Behaviour* b = c->behaviour_;
      // A behaviour that never woke gets no OnDestroy.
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
    // A parent that stays must drop its pointer to the child; one that is going too needs no such
    // care.
    if (parent != nullptr && !parent->gameObject().destroying_) {
      std::erase(parent->children_, &root->transform());
      root->transform().parent_ = nullptr;
      root->transform().MarkSubtree();
    }
  }
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroying_; });
}

void ObjectStore::FlushDestroyed() {
  std::vector<GameObject*> roots;
  roots.swap(pendingDestroy_);
  DestroyObjects(roots);
}

// ---------------------------------------------------------------------------------------------
// Finding objects

bool ObjectStore::Matches(const GameObject& object, std::string_view path) const {
  // Compares from the last name upwards: "car/wheel" checks this object for "wheel", then its
  // parent for "car". Ancestors above the first name are not looked at.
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

// With several matches the one made first wins, as objects_ keeps the order of creation.
GameObject* ObjectStore::Find(std::string_view nameOrPath) const {
  for (const auto& o : objects_) {
    if (o->activeInHierarchy_ && !o->destroying_ && Matches(*o, nameOrPath)) return o.get();
  }
  return nullptr;
}

// Adds to what `out` already holds. Objects marked for destruction are left out even when inactive
// ones are wanted.
void ObjectStore::FindAll(std::string_view nameOrPath, std::vector<GameObject*>& out,
                          bool includeInactive) const {
  for (const auto& o : objects_) {
    if ((includeInactive || o->activeInHierarchy_) && !o->destroying_ && Matches(*o, nameOrPath)) {
      out.push_back(o.get());
    }
  }
}

void ObjectStore::DestroyScene() {
  std::vector<GameObject*> roots;
  for (const auto& o : objects_) {
    if (o->transform().parent() == nullptr && !o->kept_ && !o->destroying_)
      roots.push_back(o.get());
  }
  // The loop above skips marked objects, and a marked child of a kept root would be missed as
  // well, so both come from here.
  for (GameObject* o : pendingDestroy_) roots.push_back(o);
  pendingDestroy_.clear();
  DestroyObjects(roots);
}

void ObjectStore::RunQueuedStarts() {
  // A Start may make new scripts; they start in this pass too.
  startScratch_.swap(startQueue_);
  for (std::size_t i = 0; i < startScratch_.size(); ++i) {
    Script* s = startScratch_[i];
    if (s == nullptr) continue;
    s->startQueued_ = false;
    // A script switched off before its turn is passed over; with startQueued_ cleared, Refresh can
    // queue it again later.
    if (s->live_ && !s->started_) {
      // SyncTicking reads started_, so it must be set first for the tick bits to come on.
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

void ObjectStore::DropRemovedScripts() {
  scriptsRemoved_ = false;
  std::erase(scripts_, static_cast<Script*>(nullptr));
  // Rounds up to whole words: 128 scripts need 2, 130 need 3. All bits start at zero because the
  // slots have shifted, and SyncTicking sets them anew from each new slot.
  for (auto& words : ticking_) words.assign((scripts_.size() + 63) / 64, 0);
  for (std::size_t i = 0; i < scripts_.size(); ++i) {
    scripts_[i]->slot_ = i;
    SyncTicking(*scripts_[i]);
  }
}

}  // namespace engine
