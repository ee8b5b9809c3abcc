// Trigger contacts: every pair the sweep and the ground grid report is checked against a test
// of every pair on its own, over scenes laid out the hard way for a sweep (a long queue, a
// crowd on one spot) and with bodies that file their places in the grid, some of them late.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "engine/engine.h"
#include "engine/ground_grid.h"
#include "engine/physics.h"
#include "engine/script.h"

using namespace engine;

namespace {

using Heard = std::multiset<std::tuple<const GameObject*, const Collider*, char>>;

// The scripts write through this pointer without checking it, so a test must point it at a live
// list before the first step and reset it before that list goes out of scope.
Heard* heard = nullptr;

// Records who was told, which collider it was told about, and 'e' or 'x'. The list is a multiset,
// so a contact reported twice differs from one reported once.
class Ear : public Script {
 public:
  void OnTriggerEnter(Collider& other) override { heard->insert({&gameObject(), &other, 'e'}); }
  void OnTriggerExit(Collider& other) override { heard->insert({&gameObject(), &other, 'x'}); }
};

// A body that files its object's place in the ground grid each step, as a bus does; one that
// stops telling leaves a stale place there while it is moved on.
class Filer : public Script {
 public:
  void Join(GroundGrid& grid) {
    grid_ = &grid;
    grid.Join(*this, slot_, this);
  }
  ~Filer() override {
    if (grid_ != nullptr) grid_->Leave(slot_);
  }
  void FixedUpdate() override {
    if (!keepsTelling) return;
    const vec3 p = transform().position();
    grid_->File(slot_, {p.x, p.z}, 0.0f, true);
  }
  bool keepsTelling = true;

 private:
  GroundGrid* grid_ = nullptr;
  int slot_ = -1;
};

// The pairs that touch now, by checking each pair on its own.
std::set<std::pair<const Collider*, const Collider*>> Touching(
    const std::vector<Collider*>& colliders) {
  std::set<std::pair<const Collider*, const Collider*>> out;
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    // Starting at i + 1 visits each unordered pair once and never pairs a volume with itself; 90
    // volumes make 4005 pairs.
    for (std::size_t j = i + 1; j < colliders.size(); ++j) {
      const Collider& a = *colliders[i];
      const Collider& b = *colliders[j];
      if (!a.isActiveAndEnabled() || !b.isActiveAndEnabled()) continue;
      // Two solid volumes make no trigger contact; one trigger in the pair is enough.
      if (!a.isTrigger && !b.isTrigger) continue;
      Rigidbody* ba = a.attachedRigidbody();
      Rigidbody* bb = b.attachedRigidbody();
      // At least one side needs a body, and volumes under the same body do not count as touching
      // each other. Two volumes with no body have equal null pointers, which the first half
      // already covers.
      if ((ba == nullptr && bb == nullptr) || ba == bb) continue;
      // Ordering by address gives a pair one form, so the sets of two rounds can be compared.
      // std::minmax returns references to the temporary pointers, which is fine because the set
      // copies them within this same expression.
      if (Overlaps(a, b)) out.insert(std::minmax(&a, &b));
    }
  }
  return out;
}

// What the scripts should have heard when the touching pairs went from `before` to `after`:
// each side's object, and the object of its body when that is another one.
// Volumes are switched off and on between steps too, as the race's traffic and gates are.
Heard Expected(const std::set<std::pair<const Collider*, const Collider*>>& before,
               const std::set<std::pair<const Collider*, const Collider*>>& after) {
  Heard out;
  auto tell = [&out](const Collider& self, const Collider& other, char what) {
    out.insert({&self.gameObject(), &other, what});
    Rigidbody* body = self.attachedRigidbody();
    if (body != nullptr && &body->gameObject() != &self.gameObject()) {
      out.insert({&body->gameObject(), &other, what});
    }
  };
  for (auto [a, b] : after) {
    if (before.count({a, b}) == 0) {
      tell(*a, *b, 'e');
      tell(*b, *a, 'e');
    }
  }
  for (auto [a, b] : before) {
    // A contact whose volume was switched off ends without a word.
    if (!a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
    if (after.count({a, b}) == 0) {
      tell(*a, *b, 'x');
      tell(*b, *a, 'x');
    }
  }
  return out;
}

struct Layout {
  const char* name;
  float spreadX, spreadZ;    // where the volumes are put
  float move;                // how far they move between steps
  bool fewTriggers = false;  // only the first six volumes are triggers, the rest solid
  bool filed = false;        // the bodies file themselves in the ground grid
};

TEST(ContactsTest, TheSweepFindsEveryTouchingPairAndNoOther) {
  for (Layout layout :
       {Layout{"queue along z", 0.5f, 150.0f, 6.0f}, Layout{"queue along x", 150.0f, 0.5f, 6.0f},
        Layout{"crowd on one spot", 6.0f, 6.0f, 2.0f}, Layout{"scattered", 50.0f, 50.0f, 8.0f},
        Layout{"a few triggers in a crowd", 6.0f, 6.0f, 2.0f, true},
        Layout{"a few triggers along a queue", 0.5f, 150.0f, 6.0f, true},
        Layout{"filed bodies in a crowd", 6.0f, 6.0f, 2.0f, false, true},
        Layout{"filed bodies along a queue", 0.5f, 150.0f, 6.0f, false, true},
        Layout{"a few triggers among filed bodies", 6.0f, 6.0f, 2.0f, true, true}}) {
    SCOPED_TRACE(layout.name);
    Engine engine;
    Heard got;
    heard = &got;
    std::mt19937 draw(11);
    auto number = [&](float lo, float hi) {
      return std::uniform_real_distribution<float>(lo, hi)(draw);
    };
    std::vector<Collider*> colliders;
    std::vector<Transform*> movers;
    std::vector<Filer*> late;
    for (int i = 0; i < 90; ++i) {
      GameObject& o = engine.CreateObject(std::to_string(i));
      o.AddComponent<Ear>();
      o.transform().SetPosition(
          {number(-layout.spreadX, layout.spreadX), 0, number(-layout.spreadZ, layout.spreadZ)});
      o.transform().SetEulerAngles({0, number(0, 360), 0});
      const int kind = static_cast<int>(draw() % 6);
      if (kind < 3) {
        o.AddComponent<Rigidbody>().isKinematic = true;
        movers.push_back(&o.transform());
        if (layout.filed) {
          auto& filer = o.AddComponent<Filer>();
          filer.Join(engine.physics().grid());
          if (i % 4 == 3) late.push_back(&filer);
        }
      }
      // Some bodies carry their volume on a child, offset from the body's own place.
      GameObject& holder = kind == 1 ? engine.CreateObject("part", &o) : o;
      if (&holder != &o) {
        holder.AddComponent<Ear>();
        holder.transform().SetLocalPosition({0, 0, 2});
      }
      Collider* c = nullptr;
      if (draw() % 2 == 0) {
        auto& box = holder.AddComponent<BoxCollider>();
        box.size = {number(1, 4), 2, number(2, 8)};
        c = &box;
      } else {
        auto& ball = holder.AddComponent<SphereCollider>();
        ball.radius = number(0.5f, 3);
        c = &ball;
      }
      c->isTrigger = layout.fewTriggers ? i < 6 : kind == 0 || kind == 3 || draw() % 3 == 0;
      colliders.push_back(c);
    }
    std::set<std::pair<const Collider*, const Collider*>> before;  // nothing reported yet
    for (int round = 0; round < 4; ++round) {
      got.clear();
      engine.Step(0.02);
      const auto after = Touching(colliders);
      EXPECT_EQ(got, Expected(before, after)) << "round " << round;
      if (round == 0) {
        EXPECT_GT(after.size(), 5u) << "the layout should make some contacts";
      }
      before = after;
      for (Filer* f : late) f->keepsTelling = false;
      for (std::size_t i = round % 7; i < colliders.size(); i += 7) {
        colliders[i]->SetEnabled(!colliders[i]->enabled());
      }
      for (Transform* t : movers) {
        t->Translate({number(-layout.move, layout.move), 0, number(-layout.move, layout.move)},
                     Space::World);
      }
    }
    heard = nullptr;
  }
}

TEST(ContactsTest, AVolumeOnItsObjectsOwnPlaceIsWhereTheFullTransformPutsIt) {
  Engine engine;
  GameObject& holder = engine.CreateObject("holder");
  GameObject& o = engine.CreateObject("o", &holder);
  auto& volume = o.AddComponent<SphereCollider>();
  std::mt19937 draw(7);
  auto number = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(draw);
  };
  // The three remainders for negative zeros line up every 60 rounds. At 0, 60, 120 and 180 all
  // coordinates are negative zeros, and the object then has no parent either, since those numbers
  // also divide by 6.
  for (int i = 0; i < 200; ++i) {
    // Places with negative zeros now and then, under a turned and moved parent.
    const vec3 at{i % 3 == 0 ? -0.0f : number(-50, 50), i % 4 == 0 ? -0.0f : 0.0f,
                  i % 5 == 0 ? -0.0f : number(-50, 50)};
    holder.transform().SetPosition(i % 2 == 0 ? vec3{0.0f} : vec3{number(-9, 9), 0, 3});
    // On its own and not turned at all, the object keeps its negative zeros in the world.
    const bool square = i % 6 == 0;
    holder.transform().SetEulerAngles({0, square ? 0.0f : number(0, 360), 0});
    o.transform().SetParent(square ? nullptr : &holder.transform(), false);
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalEulerAngles(square ? vec3{0.0f}
                                             : vec3{number(-20, 20), number(0, 360), 0});
    const vec3 got = volume.worldCenter();
    const vec3 full = o.transform().TransformPoint(volume.center);
    for (int k = 0; k < 3; ++k) {
      // Comparing with == treats -0.0 and 0.0 as equal, so the sign needs its own check. The
      // values are compared exactly, with no tolerance: worldCenter must give the very result of
      // the full transform.
      EXPECT_EQ(std::signbit(got[k]), std::signbit(full[k])) << i << " [" << k << "]";
      EXPECT_EQ(got[k], full[k]) << i << " [" << k << "]";
    }
  }
}

// Asks for the body again after each change in the hierarchy, so an answer remembered from before
// a change would show up as wrong.
TEST(ContactsTest, AVolumeFindsItsBodyAfterEveryChangeAboveIt) {
  Engine engine;
  GameObject& bus = engine.CreateObject("bus");
  GameObject& trailer = engine.CreateObject("trailer");
  GameObject& door = engine.CreateObject("door", &bus);
  auto& volume = door.AddComponent<SphereCollider>();
  EXPECT_EQ(volume.attachedRigidbody(), nullptr);

  auto& busBody = bus.AddComponent<Rigidbody>();
  EXPECT_EQ(volume.attachedRigidbody(), &busBody);
  auto& own = door.AddComponent<Rigidbody>();
  EXPECT_EQ(volume.attachedRigidbody(), &own) << "its own body comes first";

  GameObject& hinge = engine.CreateObject("hinge", &trailer);
  // The door moves to another tree, but its own body is nearer than anything above it and still
  // wins.
  door.transform().SetParent(&hinge.transform());
  EXPECT_EQ(volume.attachedRigidbody(), &own);
  Destroy(door);
  GameObject& panel = engine.CreateObject("panel", &hinge);
  auto& second = panel.AddComponent<BoxCollider>();
  // Destroyed objects go at the end of a frame, so this step lets the door and its body leave
  // before the panel is looked at.
  engine.Step(1.0 / 60.0);
  EXPECT_EQ(second.attachedRigidbody(), nullptr);
  auto& trailerBody = trailer.AddComponent<Rigidbody>();
  EXPECT_EQ(second.attachedRigidbody(), &trailerBody);
  // Neither the panel nor its parent link changes here; the move happens one level up and must
  // still reach the volume below.
  hinge.transform().SetParent(&bus.transform());
  EXPECT_EQ(second.attachedRigidbody(), &busBody);
  hinge.transform().SetParent(nullptr);
  EXPECT_EQ(second.attachedRigidbody(), nullptr);
}

TEST(ContactsTest, ABodyAddedAboveAVolumeStartsItsContacts) {
  Engine engine;
  Heard got;
  heard = &got;
  GameObject& gate = engine.CreateObject("gate");
  auto& trigger = gate.AddComponent<BoxCollider>();
  trigger.isTrigger = true;
  // Everything sits at the origin, so the box encloses the sphere from the start. What changes
  // between the two steps is the body, not the overlap.
  trigger.size = {10, 10, 10};
  GameObject& bus = engine.CreateObject("bus");
  bus.AddComponent<Ear>();
  GameObject& nose = engine.CreateObject("nose", &bus);
  nose.AddComponent<SphereCollider>();
  engine.Step(0.02);
  EXPECT_TRUE(got.empty()) << "no body on either side";
  bus.AddComponent<Rigidbody>().isKinematic = true;
  engine.Step(0.02);
  // One entry, because the bus alone has an Ear: it hears as the owner of the body, while the
  // volume that touches is on its child.
  EXPECT_EQ(got, (Heard{{&bus, &trigger, 'e'}}));
  heard = nullptr;
}

}  // namespace
