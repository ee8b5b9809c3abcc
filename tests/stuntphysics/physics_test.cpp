#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include <box2d/box2d.h>

#include "engine/physics.h"
#include "engine/ui.h"
#include "stunt_scene.h"
#include "stuntphysics/walker.h"

namespace stunt_test {
namespace {

// Hears a volume's contacts.
class Recorder : public engine::Script {
 public:
  int enters = 0, stays = 0, exits = 0;
  std::multiset<std::string> tags;
  void OnTriggerEnter(engine::Collider& other) override {
    ++enters;
    tags.insert(other.tag());
  }
  void OnTriggerStay(engine::Collider&) override { ++stays; }
  void OnTriggerExit(engine::Collider&) override { ++exits; }
};

Recorder& Zone(engine::Engine& e, StuntScene& s, float x, const char* name = "zone") {
  engine::GameObject& zone = e.CreateObject(name);
  zone.transform().SetPosition({x, 1.5f, 0.0f});
  stunt::AddBox(zone, {1.0f, 3.0f}, true);
  auto& r = zone.AddComponent<Recorder>();
  s.world->Add(zone, {});
  return r;
}

engine::GameObject& Barrier(engine::Engine& e, StuntScene& s, float x) {
  engine::GameObject& b = e.CreateObject("barrier");
  b.tag = "barrier";
  b.transform().SetPosition({x, 0.6f, 0.0f});
  b.AddComponent<engine::Rigidbody>().isKinematic = true;
  stunt::AddBox(b, {0.4f, 1.2f});
  stunt::BodyOptions o;
  o.releaseOnTouch = true;
  s.world->Add(b, o);
  return b;
}

const std::vector<Piece> kFlat = {{K::Flat, 200}};

struct LoopCase {
  float topSpeed;
  float radius;
  bool getsRound;
};

// Full loops: only a bus at speed gets round; a slow one falls back off the top.
TEST(LoopTest, OnlyABusAtSpeedGetsRound) {
  for (LoopCase c : {LoopCase{24, 6, true}, LoopCase{18, 4, true}, LoopCase{12, 6, false},
                     LoopCase{9, 4.5f, false}}) {
    stunt::BusModel model;
    model.power = 100;
    model.topSpeed = c.topSpeed;
    StuntScene s({{K::Flat, 40}, {.kind = K::Loop, .radius = c.radius}, {K::Flat, 60}}, true,
                 model);
    stunt::Controls::Player().autopilot = true;
    const float exit = 40 + 2 * c.radius + 3;
    for (int i = 0; i < 500 && s.bus->position().x < exit; ++i) s.Run(0.02);
    bool round = s.bus->position().x >= exit && !s.bus->upsideDown();
    EXPECT_EQ(round, c.getsRound) << "top speed " << c.topSpeed << ", radius " << c.radius;
  }
}

TEST(LooseBodyTest, StaysStillUntilTouchedThenFlies) {
  engine::GameObject* barrier = nullptr;
  StuntScene s(kFlat, true, {},
               [&](engine::Engine& e, StuntScene& scene) { barrier = &Barrier(e, scene, 30.0f); });
  auto* rb = barrier->GetComponent<engine::Rigidbody>();
  auto* link = barrier->GetComponent<stunt::Body2D>();
  s.Run(2.0);  // the bus stands; gravity does not move the barrier either
  EXPECT_FLOAT_EQ(barrier->transform().position().x, 30.0f);
  EXPECT_FLOAT_EQ(barrier->transform().position().y, 0.6f);
  EXPECT_TRUE(rb->isKinematic);
  EXPECT_FALSE(link->released());

  stunt::Controls::Player().throttle = 1.0f;
  while (s.bus->position().x < 26.0f) s.Run(0.1);
  const float busSpeed = s.bus->speed();
  s.Run(1.0);
  EXPECT_FALSE(rb->isKinematic);  // the game sees it as moved by physics now
  EXPECT_TRUE(link->released());
  EXPECT_GT(barrier->transform().position().x, 31.0f);  // knocked ahead of the bus
  EXPECT_GT(link->velocity().x, 1.0f);
  // The bus ploughs through instead of meeting a wall.
  EXPECT_GT(s.bus->speed(), 0.5f * busSpeed);
  // Once loose, it stays loose.
  s.Run(2.0);
  EXPECT_FALSE(rb->isKinematic);
}

TEST(SensorTest, ContactsReachTheTriggerHooksOnceEachWithTags) {
  Recorder* zone = nullptr;
  StuntScene s(kFlat, true, {},
               [&](engine::Engine& e, StuntScene& scene) { zone = &Zone(e, scene, 25.0f); });
  s.Run(1.0);
  EXPECT_EQ(zone->enters, 0);
  stunt::Controls::Player().throttle = 1.0f;
  while (s.bus->position().x < 40.0f) s.Run(0.02);
  // The body, its bumper and door volumes and both wheels each came and went once.
  EXPECT_EQ(zone->enters, 5);
  EXPECT_EQ(zone->exits, 5);
  EXPECT_GT(zone->stays, 5);
  EXPECT_EQ(zone->tags.count("gadi"), 2u);
  EXPECT_EQ(zone->tags.count("sitcar"), 1u);
}

TEST(SensorTest, ASwitchedOffVolumeHearsNothing) {
  Recorder* zone = nullptr;
  StuntScene s(kFlat, true, {},
               [&](engine::Engine& e, StuntScene& scene) { zone = &Zone(e, scene, 25.0f); });
  zone->gameObject().GetComponent<engine::Collider>()->SetEnabled(false);
  stunt::Controls::Player().throttle = 1.0f;
  while (s.bus->position().x < 40.0f) s.Run(0.02);
  EXPECT_EQ(zone->enters + zone->stays + zone->exits, 0);
}

// A wall in the bus's way, its collider switched off (and maybe on again) by the game while
// the level runs: the bus meets it only while it is on.
TEST(SensorTest, ASolidSwitchedOffMidRunLetsTheBusThrough) {
  struct Case {
    bool off, onAgain, busGetsThrough;
  };
  for (Case c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false}}) {
    engine::Collider* wall = nullptr;
    StuntScene s(kFlat, true, {}, [&](engine::Engine& e, StuntScene& scene) {
      engine::GameObject& o = e.CreateObject("wall");
      o.transform().SetPosition({30.0f, 1.5f, 0.0f});
      wall = &stunt::AddBox(o, {0.5f, 3.0f});
      scene.world->Add(o, {});
    });
    s.Run(1.0);
    if (c.off) wall->SetEnabled(false);
    s.Run(0.5);
    if (c.onAgain) wall->SetEnabled(true);
    stunt::Controls::Player().throttle = 1.0f;
    s.Run(6.0);
    EXPECT_EQ(s.bus->position().x > 35.0f, c.busGetsThrough)
        << "off " << c.off << ", on again " << c.onAgain << ": bus at " << s.bus->position().x;
  }
}

TEST(KinematicTest, AKinematicBusStandsWhereItIsAndDrivesOnWhenReleased) {
  StuntScene s(kFlat);
  stunt::Controls::Player().throttle = 1.0f;
  s.Run(2.0);
  auto* rb = s.bus->gameObject().GetComponent<engine::Rigidbody>();
  rb->isKinematic = true;
  s.Run(0.1);
  const engine::vec2 parked = s.bus->position();
  s.Run(3.0);
  EXPECT_FLOAT_EQ(s.bus->position().x, parked.x);
  EXPECT_FLOAT_EQ(s.bus->position().y, parked.y);

  // Moved by the game while parked, it is found where the game put it.
  s.bus->gameObject().transform().SetPosition({60.0f, 1.1f, 0.0f});
  s.Run(0.5);
  EXPECT_NEAR(s.bus->position().x, 60.0f, 1e-3f);

  rb->isKinematic = false;
  s.Run(2.0);
  EXPECT_GT(s.bus->position().x, 65.0f);
}

TEST(WalkerTest, WalksByTheJoystickOnlyWhileTheJoystickIsShown) {
  stunt::Walker* walker = nullptr;
  engine::GameObject* stick = nullptr;
  StuntScene s(kFlat, false, {}, [&](engine::Engine& e, StuntScene& scene) {
    walker = &stunt::Walker::Build(*scene.world, e.CreateObject("player"), {10.0f, 0.0f});
    stick = &e.CreateObject("joystick");
    walker->joystick = stick;
  });
  s.Run(0.5);
  const float start = walker->position().x;
  stunt::Controls::Player().joystick = {1.0f, 0.0f};
  s.Run(2.0);
  EXPECT_NEAR(walker->position().x - start, 2.0f * stunt::Walker::kWalkSpeed, 0.3f);
  stunt::Controls::Player().joystick = {-0.5f, 0.0f};
  const float turned = walker->position().x;
  s.Run(1.0);
  EXPECT_NEAR(walker->position().x - turned, -0.5f * stunt::Walker::kWalkSpeed, 0.3f);

  stick->SetActive(false);  // a dialog took the joystick away
  s.Run(0.2);
  const float stopped = walker->position().x;
  s.Run(1.0);
  EXPECT_NEAR(walker->position().x, stopped, 0.01f);
}

TEST(DeterminismTest, TheSameControlsGiveTheSameRun) {
  auto run = [] {
    StuntScene s({{K::Flat, 30},
                  {.kind = K::Jump, .length = 8, .height = 2, .gap = 5},
                  {K::Flat, 40},
                  {.kind = K::Loop, .radius = 5},
                  {K::Flat, 40}});
    stunt::Controls::Player().autopilot = true;
    s.Run(6.0);
    return std::pair{s.bus->position(), s.bus->angle()};
  };
  auto a = run();
  auto b = run();
  EXPECT_EQ(a.first.x, b.first.x);
  EXPECT_EQ(a.first.y, b.first.y);
  EXPECT_EQ(a.second, b.second);
  EXPECT_GT(a.first.x, 60.0f);
}

}  // namespace
}  // namespace stunt_test

namespace stunt_test {
namespace {

// Getting out: the bus made kinematic, the character shown; the same controls now walk the
// character and leave the bus where it stands. Getting back in reverses it.
TEST(OnFootTest, ControlPassesFromTheBusToTheCharacterAndBack) {
  stunt::Walker* walker = nullptr;
  StuntScene s(kFlat, true, {}, [&](engine::Engine& e, StuntScene& scene) {
    walker = &stunt::Walker::Build(*scene.world, e.CreateObject("player"), {8.0f, 0.0f});
    walker->gameObject().SetActive(false);
  });
  stunt::Controls& c = stunt::Controls::Player();
  c.throttle = 1.0f;
  s.Run(1.5);
  c.throttle = 0.0f;
  c.brake = 1.0f;
  s.Run(2.0);
  auto* rb = s.bus->gameObject().GetComponent<engine::Rigidbody>();
  rb->isKinematic = true;  // out of the bus
  walker->transform().SetPosition({s.bus->position().x - 2.5f, 0.85f, 0.0f});
  walker->gameObject().SetActive(true);
  c = {};
  c.joystick = {1.0f, 0.0f};
  c.throttle = 1.0f;  // a held pedal no longer drives
  const engine::vec2 parked = s.bus->position();
  const float from = walker->position().x;
  s.Run(1.0);
  EXPECT_EQ(s.bus->position().x, parked.x);
  EXPECT_NEAR(walker->position().x - from, stunt::Walker::kWalkSpeed, 0.3f);

  walker->gameObject().SetActive(false);  // back in
  rb->isKinematic = false;
  const float walked = walker->position().x;
  s.Run(1.0);
  EXPECT_GT(s.bus->position().x, parked.x + 1.0f);
  EXPECT_EQ(walker->position().x, walked);
}

}  // namespace
}  // namespace stunt_test

namespace stunt_test {
namespace {

// A body whose object goes mid-level leaves the world; the others go on.
TEST(LifetimeTest, DestroyedObjectsLeaveTheWorld) {
  engine::GameObject* shown = nullptr;
  engine::GameObject* hidden = nullptr;
  StuntScene s(kFlat, true, {}, [&](engine::Engine& e, StuntScene& scene) {
    shown = &Barrier(e, scene, 20.0f);
    hidden = &Barrier(e, scene, 25.0f);
    hidden->SetActive(false);  // never shown, so it never hears OnDestroy
  });
  const int before = s.world->box2d().GetBodyCount();
  s.engine().Destroy(*shown);
  s.engine().Destroy(*hidden);
  s.Run(0.1);
  EXPECT_EQ(s.world->box2d().GetBodyCount(), before - 2);
  stunt::Controls::Player().throttle = 1.0f;
  s.Run(3.0);
  EXPECT_GT(s.bus->position().x, 25.0f);
}

}  // namespace
}  // namespace stunt_test

namespace stunt_test {
namespace {

// A seesaw rests on its near end; a bus driving up it tips it over past the pivot and rides
// down its far end onto the ground beyond.
TEST(SeesawTest, TipsOverUnderTheBusAndLetsItDown) {
  StuntScene s({{K::Flat, 12}, {.kind = K::Seesaw, .length = 12, .height = 2}, {K::Flat, 60}});
  engine::GameObject* plank = s.engine().Find("seesaw1");
  ASSERT_NE(plank, nullptr);
  const float rest = s.course.seesaws.at(0).rest;
  auto angle = [&] { return plank->GetComponent<stunt::Body2D>()->angle(); };
  s.Run(0.5);
  EXPECT_NEAR(angle(), rest, 0.02f);           // the far end up, the near one on the ground
  stunt::Controls::Player().throttle = 0.25f;  // slowly: fast, it would fly off the far end
  float highest = 0.0f;
  float lowestAngle = rest;
  for (int i = 0; i < 12 * 60 && s.bus->position().x < 30.0f; ++i) {
    s.engine().RunFrames(1);
    highest = std::max(highest, s.bus->position().y);
    lowestAngle = std::min(lowestAngle, angle());
  }
  EXPECT_GT(s.bus->position().x, 30.0f);
  EXPECT_NEAR(lowestAngle, -rest, 0.05f);  // tipped over onto its far end, and no further
  EXPECT_GT(highest, 2.0f);                // the bus rode up over the pivot
}

// A lift rises and sinks about the ground's level, one cycle a period, the same every run;
// a bus crossing at the right moment gets over the pit on it.
TEST(LiftTest, RisesAndSinksWithItsPeriod) {
  auto heights = [] {
    StuntScene s({{K::Flat, 20},
                  {.kind = K::Lift, .length = 8, .height = 1.5f, .period = 4.0f},
                  {K::Flat, 40}},
                 false);
    engine::GameObject* lift = s.engine().Find("lift1");
    std::vector<float> ys;
    for (int quarter = 0; quarter < 4; ++quarter) {
      s.Run(1.0);
      ys.push_back(lift->transform().position().y);
    }
    return ys;
  };
  const std::vector<float> ys = heights();
  const float top = -0.2f;  // the middle of the deck, level with the ground
  EXPECT_NEAR(ys[0], top + 1.5f, 0.1f);
  EXPECT_NEAR(ys[1], top, 0.1f);
  EXPECT_NEAR(ys[2], top - 1.5f, 0.1f);
  EXPECT_NEAR(ys[3], top, 0.1f);
  EXPECT_EQ(ys, heights());
}

}  // namespace
}  // namespace stunt_test

namespace stunt_test {
namespace {

// A ball knocked off the end of the course leaves the world once it is well below the
// lowest ground: its body stops, its object stays where it fell; put back by the game, it
// is in the world again.
TEST(OutOfWorldTest, ABodyThatFallsOutIsSwitchedOffUntilTheGameMovesIt) {
  engine::GameObject* ball = nullptr;
  StuntScene s({{K::Flat, 20}}, false, {}, [&](engine::Engine& e, StuntScene& scene) {
    ball = &e.CreateObject("football");
    ball->transform().SetPosition({19.0f, 0.35f, 0.0f});
    ball->AddComponent<engine::Rigidbody>();
    stunt::AddCircle(*ball, 0.35f);
    scene.world->Add(*ball, {});
    ball->GetComponent<stunt::Body2D>()->body()->SetLinearVelocity({5.0f, 0.0f});
  });
  auto* link = ball->GetComponent<stunt::Body2D>();
  s.Run(4.0);
  ASSERT_TRUE(s.world->fellOut(*link));
  const float restedAt = ball->transform().position().y;
  EXPECT_LT(restedAt, -stunt::World::kOutOfWorld);
  s.Run(1.0);
  EXPECT_EQ(ball->transform().position().y, restedAt);  // no longer falling for ever

  ball->transform().SetPosition({5.0f, 2.0f, 0.0f});
  s.Run(1.0);
  EXPECT_FALSE(s.world->fellOut(*link));
  EXPECT_NEAR(ball->transform().position().y, 0.35f, 0.05f);  // back on the ground
}

}  // namespace
}  // namespace stunt_test

namespace stunt_test {
namespace {

// A ball left alone until its body sleeps, then moved by the game: by its own transform, by
// its holder's, or turned. However long nothing moved it, the world reads the move.
TEST(MovedByTheGameTest, ASleepingBodyGoesWhereTheGamePutsItsObject) {
  struct Case {
    const char* how;
    void (*move)(engine::GameObject& ball, engine::GameObject& holder);
    engine::vec2 at;
    float angle;
  };
  const Case cases[] = {
      {"its own place",
       [](engine::GameObject& ball, engine::GameObject&) {
         ball.transform().SetPosition({30.0f, 3.0f, 0.0f});
       },
       {30.0f, 3.0f},
       0.0f},
      {"its holder's place",
       [](engine::GameObject&, engine::GameObject& holder) {
         holder.transform().SetPosition({20.0f, 0.0f, 0.0f});
       },
       {30.0f, 0.35f},
       0.0f},
      {"its own turn",
       [](engine::GameObject& ball, engine::GameObject&) {
         ball.transform().SetRotation(glm::angleAxis(1.0f, engine::kForward));
       },
       {10.0f, 0.35f},
       1.0f},
      {"its holder's turn",
       [](engine::GameObject&, engine::GameObject& holder) {
         holder.transform().SetRotation(glm::angleAxis(0.5f * b2_pi, engine::kForward));
       },
       {-0.35f, 10.0f},
       0.5f * b2_pi},
  };
  for (const Case& c : cases) {
    engine::GameObject* ball = nullptr;
    engine::GameObject* holder = nullptr;
    StuntScene s(kFlat, false, {}, [&](engine::Engine& e, StuntScene& scene) {
      holder = &e.CreateObject("rack");
      ball = &e.CreateObject("football", holder);
      ball->transform().SetPosition({10.0f, 0.35f, 0.0f});
      ball->AddComponent<engine::Rigidbody>();
      stunt::AddCircle(*ball, 0.35f);
      scene.world->Add(*ball, {});
    });
    b2Body* body = ball->GetComponent<stunt::Body2D>()->body();
    s.Run(3.0);
    ASSERT_FALSE(body->IsAwake()) << c.how;
    c.move(*ball, *holder);
    s.engine().Step(1.0 / 60.0);
    EXPECT_NEAR(body->GetPosition().x, c.at.x, 0.01f) << c.how;
    EXPECT_NEAR(body->GetPosition().y, c.at.y, 0.01f) << c.how;
    EXPECT_NEAR(body->GetAngle(), c.angle, 0.01f) << c.how;
  }
}

}  // namespace
}  // namespace stunt_test
