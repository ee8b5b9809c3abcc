// World positions and rotations are kept between changes; these tests change transforms in
// every way the engine offers and compare what is read with a fresh walk up the parents.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"

using namespace engine;

namespace {

// Numbers drawn evenly between two bounds from `draw`, which the tests read directly too.
auto Uniform(std::mt19937& draw) {
  return
      [&draw](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(draw); };
}

// The world matrix built from the local values alone, without anything kept.
glm::mat4 WorldMatrix(const Transform& t) {
  glm::mat4 local =
      glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation());
  return t.parent() != nullptr ? WorldMatrix(*t.parent()) * local : local;
}

void ExpectAgrees(const Transform& t, const std::string& when) {
  const glm::mat4 m = WorldMatrix(t);
  const vec3 p = t.position();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], m[3][i], 1e-3f) << t.gameObject().name << when;
  // Same rotation up to sign: both turn the axes the same way.
  const vec3 f = t.forward();
  const vec3 u = t.up();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(f[i], m[2][i], 1e-4f) << t.gameObject().name << when;
    EXPECT_NEAR(u[i], m[1][i], 1e-4f) << t.gameObject().name << when;
  }
  // The heading, compared as a direction so that -180 and 180 agree.
  const float heading = glm::radians(t.heading());
  const float expected = std::atan2(m[2][0], m[2][2]);
  EXPECT_NEAR(std::sin(heading), std::sin(expected), 1e-3f) << t.gameObject().name << when;
  EXPECT_NEAR(std::cos(heading), std::cos(expected), 1e-3f) << t.gameObject().name << when;
}

TEST(TransformCacheTest, ReadsFollowEveryChangeAboveThem) {
  Engine engine;
  // A root with a chain of three below it, a second branch, and a separate root.
  GameObject& root = engine.CreateObject("root");
  GameObject& a = engine.CreateObject("a", &root);
  GameObject& b = engine.CreateObject("b", &a);
  GameObject& c = engine.CreateObject("c", &b);
  GameObject& side = engine.CreateObject("side", &root);
  GameObject& other = engine.CreateObject("other");
  std::vector<Transform*> all;
  for (GameObject* o : {&root, &a, &b, &c, &side, &other}) all.push_back(&o->transform());

  std::mt19937 draw(5);
  auto number = Uniform(draw);
  auto somePoint = [&] { return vec3{number(-50, 50), number(-5, 5), number(-50, 50)}; };
  auto someAngles = [&] { return vec3{number(-30, 30), number(0, 360), number(-30, 30)}; };

  for (int step = 0; step < 400; ++step) {
    // Reads first, so that what is kept is up to date before the change.
    for (Transform* t : all) t->position();
    Transform& t = *all[draw() % all.size()];
    const int kind = static_cast<int>(draw() % 9);
    switch (kind) {
      case 0:
        t.SetLocalPosition(somePoint());
        break;
      case 1:
        t.SetLocalEulerAngles(someAngles());
        break;
      case 2: {
        const vec3 to = somePoint();
        t.SetPosition(to);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(t.position()[i], to[i], 1e-3f) << step;
        break;
      }
      case 3: {
        const vec3 angles = someAngles();
        t.SetEulerAngles(angles);
        const vec3 f = t.forward();
        const vec3 expected = Euler(angles) * kForward;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(f[i], expected[i], 1e-4f) << step;
        break;
      }
      case 4:
        t.Translate(somePoint(), draw() % 2 ? Space::Self : Space::World);
        break;
      case 5:
        t.Rotate(kUp, number(-90, 90), draw() % 2 ? Space::Self : Space::World);
        break;
      case 6:
        t.RotateAround(somePoint(), kUp, number(-90, 90));
        break;
      case 7: {
        // Moving under another parent (or to the top), keeping the world place or not.
        Transform* to = draw() % 4 == 0 ? nullptr : all[draw() % all.size()];
        const bool stays = draw() % 2 == 0;
        const vec3 before = t.position();
        const Transform* was = t.parent();
        t.SetParent(to, stays);
        if (stays && t.parent() != was) {
          for (int i = 0; i < 3; ++i) EXPECT_NEAR(t.position()[i], before[i], 1e-3f);
        }
        break;
      }
      default:
        t.SetLocalRotation(glm::angleAxis(number(-3, 3), glm::normalize(somePoint())));
        break;
    }
    for (Transform* each : all) {
      ExpectAgrees(*each, " after change " + std::to_string(kind) + " of " + t.gameObject().name +
                              " at step " + std::to_string(step));
    }
    if (HasFailure()) return;
  }
}

// Moves and reads of only some transforms in between, as in a race where nobody reads the
// wheels: whatever was skipped is still right when it is read at last.
TEST(TransformCacheTest, PartlyReadTreesAreRightWhenReadAtLast) {
  Engine engine;
  GameObject& root = engine.CreateObject("root");
  GameObject& bus = engine.CreateObject("bus", &root);
  GameObject& wheel = engine.CreateObject("wheel", &bus);
  GameObject& hub = engine.CreateObject("hub", &wheel);
  GameObject& light = engine.CreateObject("light", &bus);
  std::vector<Transform*> all;
  for (GameObject* o : {&root, &bus, &wheel, &hub, &light}) all.push_back(&o->transform());
  hub.transform().SetLocalPosition({0, 0.5f, 0});
  wheel.transform().SetLocalPosition({1.4f, -1.2f, 4});
  std::mt19937 draw(9);
  auto number = Uniform(draw);
  for (int step = 0; step < 2000; ++step) {
    Transform& moved = *all[draw() % 3];  // the root, the bus or the wheel
    if (draw() % 2 == 0) {
      moved.SetLocalPosition({number(-50, 50), number(-2, 2), number(-50, 50)});
    } else {
      moved.SetLocalEulerAngles({number(-30, 30), number(0, 360), number(-30, 30)});
    }
    // Now and then one of them is read, alone.
    if (draw() % 3 == 0) all[draw() % all.size()]->position();
    if (step % 50 == 49) {
      for (Transform* t : all) ExpectAgrees(*t, " at step " + std::to_string(step));
      if (HasFailure()) return;
    }
  }
}

// A reader that keeps a copy of a pose with its change count, as the stunt world does with
// every body's object, may skip the pose while the count stays: every change in the tree, of
// any kind and at any depth, read or not in between, moves the count of all it moves.
TEST(TransformCacheTest, AnUnchangedCountMeansAnUnchangedPose) {
  Engine engine;
  GameObject& root = engine.CreateObject("root");
  GameObject& bus = engine.CreateObject("bus", &root);
  GameObject& wheel = engine.CreateObject("wheel", &bus);
  GameObject& hub = engine.CreateObject("hub", &wheel);
  GameObject& other = engine.CreateObject("other");
  std::vector<Transform*> all;
  for (GameObject* o : {&root, &bus, &wheel, &hub, &other}) all.push_back(&o->transform());
  struct Kept {
    std::uint32_t changes;
    vec3 position;
    quat rotation;
  };
  std::vector<Kept> kept;
  for (Transform* t : all) kept.push_back({t->changes(), t->position(), t->rotation()});
  std::mt19937 draw(5);
  auto number = Uniform(draw);
  int unchanged = 0;
  for (int step = 0; step < 3000; ++step) {
    if (draw() % 2 == 0) {
      Transform& moved = *all[draw() % all.size()];
      switch (draw() % 5) {
        case 0:
          moved.SetLocalPosition({number(-9, 9), number(-2, 2), number(-9, 9)});
          break;
        case 1:
          moved.SetLocalEulerAngles({0, number(0, 360), 0});
          break;
        case 2:
          moved.Spin(AngleAxis(3.0f, kRight));
          break;
        case 3:
          moved.SetPositionAndRotation({number(-9, 9), 0, number(-9, 9)},
                                       AngleAxis(number(0, 360), kUp));
          break;
        default:
          // The wheel changes hands between the bus and the other root, keeping its place.
          wheel.transform().SetParent(draw() % 2 == 0 ? &other.transform() : &bus.transform());
      }
    }
    const std::size_t i = draw() % all.size();
    const Transform& t = *all[i];
    if (t.changes() == kept[i].changes) {
      ++unchanged;
      ASSERT_EQ(t.position(), kept[i].position) << t.gameObject().name << " at step " << step;
      ASSERT_EQ(t.rotation(), kept[i].rotation) << t.gameObject().name << " at step " << step;
    }
    kept[i] = {t.changes(), t.position(), t.rotation()};
  }
  EXPECT_GT(unchanged, 300);  // the skip was there to take often
}

TEST(TransformCacheTest, PointsAndDirectionsGoBothWaysThroughDeepParents) {
  Engine engine;
  GameObject& top = engine.CreateObject("top");
  GameObject& mid = engine.CreateObject("mid", &top);
  GameObject& low = engine.CreateObject("low", &mid);
  top.transform().SetPosition({100, 0, -20});
  top.transform().SetEulerAngles({0, 90, 0});
  mid.transform().SetLocalPosition({0, 2, 10});
  mid.transform().SetLocalEulerAngles({0, 90, 0});
  low.transform().SetLocalPosition({0, 0, 3});
  // Two quarter turns: low's forward is -z; 10 ahead of top is +x, then 3 more the other way.
  const vec3 at = low.transform().position();
  EXPECT_NEAR(at.x, 110.0f, 1e-3f);
  EXPECT_NEAR(at.y, 2.0f, 1e-3f);
  EXPECT_NEAR(at.z, -23.0f, 1e-3f);
  EXPECT_NEAR(low.transform().forward().z, -1.0f, 1e-4f);

  const vec3 probe{4, -1, 7};
  const vec3 world = low.transform().TransformPoint(probe);
  const vec3 back = low.transform().InverseTransformPoint(world);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], probe[i], 1e-3f);
  const vec3 dir = low.transform().TransformDirection(kRight);
  const vec3 dirBack = low.transform().InverseTransformDirection(dir);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(dirBack[i], kRight[i], 1e-4f);

  // Moving the top after everything was read moves what is below it.
  top.transform().Translate({0, 0, 5}, Space::World);
  EXPECT_NEAR(low.transform().position().z, -18.0f, 1e-3f);
  EXPECT_NEAR(low.transform().TransformPoint(probe).z, world.z + 5.0f, 1e-3f);
}

TEST(EulerTest, TurnsAboutAnAxisAreExactlyTheFullComputation) {
  struct Case {
    float degrees;
    vec3 axis;
  };
  for (Case c :
       {Case{0.0f, kRight}, Case{-0.0f, kRight}, Case{0.0f, {0, -1, 0}}, Case{0.0f, {0, 3, 4}},
        Case{90.0f, kForward}, Case{16.666666f, kRight}, Case{-135.5f, kUp},
        Case{270.0f, {0.6f, 0.8f, 0}}, Case{33.0f, {1, 2, 3}}, Case{-0.0f, {-2, 0, 0}}}) {
    const quat got = AngleAxis(c.degrees, c.axis);
    const quat full = glm::angleAxis(glm::radians(c.degrees), glm::normalize(c.axis));
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(full[i]))
          << c.degrees << " about " << c.axis.x << "," << c.axis.y << "," << c.axis.z << " [" << i
          << "]";
    }
  }
}

// The angles read back as a full turn's remainder computed the long way, bit for bit, zeros
// of either sign and angles a hair below a full turn included.
TEST(EulerTest, AnglesReadBackAreExactlyTheRemaindersOfAFullTurn) {
  auto wrapped = [](float radians) {
    float d = std::fmod(glm::degrees(radians), 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
  };
  std::mt19937 draw(8);
  auto number = Uniform(draw);
  std::vector<quat> turns = {kIdentity,           quat{1, -0.0f, -0.0f, -0.0f},
                             Euler(0, -1e-6f, 0), Euler(0, 180, 0),
                             Euler(0, -180, 0),   Euler(-1e-5f, 359.99999f, 0)};
  for (int i = 0; i < 500; ++i) {
    turns.push_back(Euler(number(-90, 90), number(-720, 720), number(-180, 180)));
  }
  for (const quat& q : turns) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float yaw =
        std::abs(sx) < 0.9999f ? std::atan2(m[2][0], m[2][2]) : std::atan2(-m[0][2], m[0][0]);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(EulerPitch(q)),
              std::bit_cast<std::uint32_t>(wrapped(std::asin(sx))));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(EulerYaw(q)),
              std::bit_cast<std::uint32_t>(wrapped(yaw)));
  }
}

TEST(EulerTest, ThreeAnglesAreExactlyTheirThreeTurnsInOrder) {
  for (float x : {0.0f, -0.0f, 12.5f}) {
    for (float y : {0.0f, -0.0f, 90.0f, -137.25f, 180.0f}) {
      for (float z : {0.0f, -0.0f, 90.0f}) {
        const quat got = Euler(x, y, z);
        const quat full = AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
        for (int i = 0; i < 4; ++i) {
          EXPECT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(full[i]))
              << x << " " << y << " " << z << " [" << i << "]";
        }
      }
    }
  }
}

TEST(EulerTest, OneAngleAloneIsExactlyThatAngleOfTheThree) {
  std::mt19937 draw(3);
  auto number = Uniform(draw);
  std::vector<quat> turns = {
      kIdentity,        Euler(90, 0, 0),     Euler(-90, 30, 0), Euler(89.99f, 10, 5),
      Euler(0, 180, 0), Euler(0, -0.0f, 90), quat{-1, 0, 0, 0}};
  for (int i = 0; i < 500; ++i) {
    turns.push_back(Euler(number(-90, 90), number(-360, 360), number(-180, 180)));
    // Not quite of unit length, as a product of turns leaves them.
    turns.push_back(glm::angleAxis(number(-6, 6), glm::normalize(vec3{number(-1, 1), 1, 0})) *
                    number(0.999f, 1.001f));
  }
  for (const quat& q : turns) {
    const vec3 all = EulerAngles(q);
    EXPECT_EQ(EulerPitch(q), all.x) << q.w << " " << q.x << " " << q.y << " " << q.z;
    EXPECT_EQ(EulerYaw(q), all.y) << q.w << " " << q.x << " " << q.y << " " << q.z;
  }
}

bool SameBits(const quat& a, const quat& b) {
  for (int i = 0; i < 4; ++i) {
    if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
  }
  return true;
}
bool SameBits(const vec3& a, const vec3& b) {
  for (int i = 0; i < 3; ++i) {
    if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
  }
  return true;
}

// A wheel on a bus with a hub below it, twice: one turned at once every time, the other by
// waiting spins. Whatever is read, whenever, in whatever order, both read the same bits.
TEST(TransformSpinTest, WaitingSpinsReadExactlyAsTurnsMadeAtOnce) {
  Engine engine;
  struct Rig {
    Transform* bus;
    Transform* wheel;
    Transform* hub;
  };
  auto rig = [&](const char* name) {
    GameObject& bus = engine.CreateObject(name);
    GameObject& wheel = engine.CreateObject("wheel", &bus);
    GameObject& hub = engine.CreateObject("hub", &wheel);
    bus.transform().SetPosition({10, 0, -4});
    bus.transform().SetEulerAngles({0, 30, 0});
    wheel.transform().SetLocalPosition({1.4f, -1.2f, 4});
    hub.transform().SetLocalPosition({0.3f, 0.5f, 0});
    return Rig{&bus.transform(), &wheel.transform(), &hub.transform()};
  };
  Rig eager = rig("eager");
  Rig lazy = rig("lazy");
  std::mt19937 draw(11);
  auto number = Uniform(draw);
  // Mostly one frame's turn, now and then another (a frame of another length, a stop).
  const quat usual = AngleAxis(1000.0f / 60.0f, kRight);
  for (int step = 0; step < 3000; ++step) {
    const int what = static_cast<int>(draw() % 40);
    if (what < 28) {
      const quat turn = what < 25 ? usual : AngleAxis(number(0, 40), kRight);
      eager.wheel->SetLocalRotation(eager.wheel->localRotation() * turn);
      lazy.wheel->Spin(turn);
    } else if (what < 30) {
      ASSERT_TRUE(SameBits(eager.wheel->localRotation(), lazy.wheel->localRotation())) << step;
    } else if (what < 32) {
      ASSERT_TRUE(SameBits(eager.wheel->rotation(), lazy.wheel->rotation())) << step;
    } else if (what < 34) {
      // Below the wheel: its turn moves the hub.
      ASSERT_TRUE(SameBits(eager.hub->position(), lazy.hub->position())) << step;
      ASSERT_TRUE(SameBits(eager.hub->rotation(), lazy.hub->rotation())) << step;
    } else if (what < 35) {
      const float yaw = number(-180, 180);
      eager.bus->SetEulerAngles({0, yaw, 0});
      lazy.bus->SetEulerAngles({0, yaw, 0});
    } else if (what < 36) {
      const float degrees = number(-90, 90);
      eager.wheel->Rotate(kUp, degrees);
      lazy.wheel->Rotate(kUp, degrees);
    } else if (what < 37) {
      // A new rotation set over waiting spins wins, in every way it can be set.
      const vec3 angles{number(-90, 90), 0, 0};
      switch (draw() % 3) {
        case 0:
          eager.wheel->SetLocalEulerAngles(angles);
          lazy.wheel->SetLocalEulerAngles(angles);
          break;
        case 1:
          eager.wheel->SetLocalRotation(Euler(angles));
          lazy.wheel->SetLocalRotation(Euler(angles));
          break;
        default:
          eager.wheel->SetRotation(Euler(angles));
          lazy.wheel->SetRotation(Euler(angles));
          break;
      }
    } else if (what < 38) {
      ASSERT_TRUE(SameBits(eager.wheel->localEulerAngles(), lazy.wheel->localEulerAngles()))
          << step;
    } else {
      const vec3 probe{number(-5, 5), number(-5, 5), number(-5, 5)};
      ASSERT_TRUE(SameBits(eager.wheel->InverseTransformPoint(probe),
                           lazy.wheel->InverseTransformPoint(probe)))
          << step;
    }
  }
  EXPECT_TRUE(SameBits(eager.wheel->localRotation(), lazy.wheel->localRotation()));
}

// Bits alike, or both NaN: which NaN comes out of a product of two is the compiler's choice.
bool Alike(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Under a folder at the origin, unturned, a pose set on a child is kept as given where that is
// what taking away or adding the folder's pose gives, and worked out where it is not: a -0 can
// come back +0, and a NaN or an infinity spreads into the other parts.
TEST(TransformFolderTest, PosesSetUnderAnUnturnedOriginAreExactlyTheFullComputation) {
  Engine engine;
  GameObject& folder = engine.CreateObject("folder");
  GameObject& child = engine.CreateObject("child", &folder);
  GameObject& both = engine.CreateObject("both", &folder);
  GameObject& wheel = engine.CreateObject("wheel", &both);
  wheel.transform().SetLocalPosition({1.5f, -0.5f, 3.0f});
  const Transform& f = folder.transform();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<vec3> places = {
      {12.5f, -3.0f, 7.25f}, {0.0f, 0.0f, 0.0f},  {-0.0f, 1.0f, 1.0f},
      {2.0f, -0.0f, -5.0f},  {3.0f, 4.0f, -0.0f}, {nan, 1.0f, 2.0f},
      {1.0f, 2.0f, inf},     {-inf, 0.5f, 0.0f},  {1e-42f, -1e38f, 3.0f}};
  const std::vector<quat> turns = {AngleAxis(37.0f, kUp),         quat(0.6f, 0.0f, 0.8f, 0.0f),
                                   quat(0.6f, -0.0f, 0.8f, 0.0f), quat(1.0f, 0.0f, 0.0f, -0.0f),
                                   quat(-0.0f, 1.0f, 0.0f, 0.0f), quat(0.5f, nan, 0.5f, 0.5f),
                                   quat(0.5f, 0.5f, inf, 0.5f),   quat(0.9f, 0.1f, -0.3f, 0.2f)};
  // Every place with every turn: a part that may not be kept must spoil the shortcut alone.
  for (std::size_t i = 0; i < places.size() * turns.size(); ++i) {
    const vec3 at = places[i % places.size()];
    const quat turn = turns[i / places.size()];
    child.transform().SetPosition(at);
    child.transform().SetRotation(turn);
    both.transform().SetPositionAndRotation(at, turn);
    // The full computation, written out: InverseTransformPoint may take the shortcut too.
    const vec3 wantAt = f.inverseRotation() * (at - f.position());
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(Alike(f.InverseTransformPoint(at)[k], wantAt[k])) << i;
    const quat wantTurn = glm::normalize(f.inverseRotation() * glm::normalize(turn));
    for (const Transform* t : {&child.transform(), &both.transform()}) {
      for (int k = 0; k < 3; ++k) EXPECT_TRUE(Alike(t->localPosition()[k], wantAt[k])) << i << k;
      for (int k = 0; k < 4; ++k) EXPECT_TRUE(Alike(t->localRotation()[k], wantTurn[k])) << i << k;
    }
    // Read back in the world, and below: what is known at once is what a walk up would give.
    const Transform& t = both.transform();
    const vec3 bothAt = f.TransformPoint(t.localPosition());
    const quat bothTurn = f.rotation() * t.localRotation();
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(Alike(t.position()[k], bothAt[k])) << i << k;
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(Alike(t.rotation()[k], bothTurn[k])) << i << k;
    const vec3 wheelAt = t.rotation() * wheel.transform().localPosition() + t.position();
    for (int k = 0; k < 3; ++k)
      EXPECT_TRUE(Alike(wheel.transform().position()[k], wheelAt[k])) << i;
    // The other way: a local pose read back in the world.
    child.transform().SetLocalPosition(at);
    child.transform().SetLocalRotation(turn);
    const vec3 worldAt = f.TransformPoint(child.transform().localPosition());
    const quat worldTurn = f.rotation() * child.transform().localRotation();
    for (int k = 0; k < 3; ++k)
      EXPECT_TRUE(Alike(child.transform().position()[k], worldAt[k])) << i << k;
    for (int k = 0; k < 4; ++k)
      EXPECT_TRUE(Alike(child.transform().rotation()[k], worldTurn[k])) << i << k;
  }
}

// The yaw shares the heading's atan2 where the two read the same numbers: whether the heading
// was read first, after or not at all, the yaw is EulerYaw's bits and the heading is its own.
TEST(TransformYawTest, YawIsEulerYawAndLeavesTheHeadingItsOwn) {
  Engine engine;
  GameObject& folder = engine.CreateObject("folder");
  GameObject& a = engine.CreateObject("a", &folder);
  GameObject& b = engine.CreateObject("b", &folder);
  std::mt19937 draw(8);
  auto number = Uniform(draw);
  std::vector<quat> turns;
  for (float h : {0.0f, -0.0f, 90.0f, 180.0f, -180.0f, 270.0f, 1e-6f, -1e-30f}) {
    turns.push_back(Euler(0.0f, h, 0.0f));
  }
  for (int i = 0; i < 300; ++i) {
    turns.push_back(Euler(0.0f, number(-720, 720), 0.0f));
    turns.push_back(Euler(number(-90, 90), number(-360, 360), number(-180, 180)));
    // Looking straight up or down, and a turn not quite of unit length.
    turns.push_back(Euler(draw() % 2 == 0 ? 90.0f : -90.0f, number(-360, 360), number(-9, 9)));
    turns.push_back(Euler(0.0f, number(-360, 360), 0.0f) * number(0.999f, 1.001f));
  }
  for (std::size_t i = 0; i < turns.size(); ++i) {
    folder.transform().SetEulerAngles({0.0f, i % 3 == 0 ? number(-30, 30) : 0.0f, 0.0f});
    a.transform().SetRotation(turns[i]);
    b.transform().SetRotation(turns[i]);
    const bool headingFirst = i % 2 == 0;
    const float headingBefore = headingFirst ? a.transform().heading() : 0.0f;
    const float yaw = a.transform().yaw();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(yaw),
              std::bit_cast<std::uint32_t>(EulerYaw(a.transform().rotation())))
        << i;
    const float heading = a.transform().heading();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(heading),
              std::bit_cast<std::uint32_t>(b.transform().heading()))
        << i;
    if (headingFirst) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(heading), std::bit_cast<std::uint32_t>(headingBefore));
    }
  }
}

}  // namespace
