// The race's instruments and effects, each on a small scene of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/settings.h"
#include "engine/settings_store.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "progress/keys.h"
#include "race/ai_car_pointer_script.h"
#include "race/car_pointer_script.h"
#include "race/enable_traffic_colliders.h"
#include "race/flame_animation.h"
#include "race/game_manager.h"
#include "race/lens_flayer_handler_script.h"
#include "race/level_manager_script.h"
#include "race/speed_meter.h"
#include "race/wheelrotation.h"
#include "vehicle/vehicle_controller.h"

namespace {

// The same turn to the bit and as numbers: a zero of the other sign is caught, and so is a NaN.
::testing::AssertionResult SameTurn(const engine::quat& got, const engine::quat& want) {
  // memcmp separates 0.0 from -0.0, which == treats as equal, while == rejects a NaN that memcmp
  // would accept if both sides held the same bits. A turn passes when it meets both tests.
  if (std::memcmp(&got, &want, sizeof got) == 0 && got.w == want.w && got.x == want.x &&
      got.y == want.y && got.z == want.z) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "got (" << got.w << ", " << got.x << ", " << got.y << ", " << got.z << "), want ("
         << want.w << ", " << want.x << ", " << want.y << ", " << want.z << ")";
}

// A test describes its scene in a callback to Load, which steps one frame before it returns.
// Scripts have therefore already run once when the test body goes on, and pointers filled in by
// the callback are ready to use.
class InstrumentsTest : public ::testing::Test {
 protected:
  InstrumentsTest() : store_(engine::SettingsStore::InMemory()) {
    engine::Log::SetEchoToStderr(false);
    engine::Settings::Use(store_.get());
    GameManager::ResetForTests();
  }
  // The manager's state and the settings pointer are shared between tests. They are cleared in
  // this body because the store goes away with the members straight after it.
  ~InstrumentsTest() override {
    GameManager::ResetForTests();
    engine::Settings::Use(nullptr);
  }
  void Load(std::function<void(engine::Engine&)> build) {
    engine_.buildList().Add("t", std::move(build));
    engine_.RequestLoad(0);
    engine_.Step(1.0 / 60.0);
  }
  void Frame() { engine_.Step(1.0 / 60.0); }
  // The player's bus alone, with its map marker, which the call hands back.
  engine::GameObject* LoadBusWithMarker(engine::GameObject*& player) {
    engine::GameObject* marker = nullptr;
    Load([&](engine::Engine& e) {
      engine::GameObject& holder = e.CreateObject("GameManager");
      auto& gm = holder.AddComponent<GameManager>();
      holder.SetActive(false);
      player = &e.CreateObject("Citybus");
      gm.Cars = {player};
      // The marker reaches its bus through this static, which is set by hand because the holder
      // was made inactive above.
      GameManager::instance = &gm;
      marker = &e.CreateObject("playerPointer");
      marker->AddComponent<CarPointerScript>();
    });
    return marker;
  }
  // The turn of setting the marker's tilt, the bus's yaw and the lying-flat 90 degrees.
  static engine::quat MarkerTurn(const engine::GameObject& marker, const engine::GameObject& bus) {
    // The tilt is read from the marker as it stands, so a test calls this after its own changes
    // and before Frame, which turns the marker. The result is normalized because it is compared
    // bit for bit.
    const engine::vec3 was = marker.transform().eulerAngles();
    return glm::normalize(engine::Euler(was.x, bus.transform().eulerAngles().y, 90.0f));
  }

  // Members are destroyed in reverse order, so the store goes before the engine. By then the
  // destructor has already detached the settings from it.
  engine::Engine engine_;
  std::unique_ptr<engine::SettingsStore> store_;
};

TEST_F(InstrumentsTest, SpeedDialShowsThreeTimesTheStoredSpeed) {
  SpeedMeter* meter = nullptr;
  Load([&](engine::Engine& e) {
    engine::GameObject& dial = e.CreateObject("SpeedMeter");
    meter = &dial.AddComponent<SpeedMeter>();
    meter->busSpeedText = &e.CreateObject("busSpeedText", &dial).AddComponent<engine::Text>();
    meter->needle = &e.CreateObject("needle", &dial).transform();
  });
  struct Case {
    bool stored;
    float speed;
    const char* text;
    float angle;
  };
  // With no stored key the dial reads 0. A speed of 20 gives 20 * 3 = 60 and a needle at 60 * -0.8
  // = -48 degrees. A speed of -20.5 loses its sign and gives 61.5: the label cuts that to 61, but
  // the needle uses the whole value, 61.5 * -0.8 = -49.2.
  for (Case c : {Case{false, 0, "0", 0}, Case{true, 20.0f, "60", -48.0f},
                 Case{true, -20.5f, "61", -49.2f}}) {
    if (c.stored) engine::Settings::SetFloat(progress::kBusSpeed, c.speed);
    Frame();
    EXPECT_EQ(meter->busSpeedText->text, c.text);
    EXPECT_NEAR(meter->finalAngle, c.angle, 1e-4);
    float z = meter->needle->localEulerAngles().z;
    // The same turn can read as -48 or 312 degrees, so angles above 180 are brought down by a full
    // circle before the comparison.
    if (z > 180.0f) z -= 360.0f;
    EXPECT_NEAR(z, c.angle, 1e-3);
  }
  // A stored reading that is no speed at all: the dial stops at five digits, or reads 0.
  for (auto [speed, text] :
       {std::pair{1e30f, "99999"}, std::pair{-INFINITY, "99999"}, std::pair{NAN, "0"}}) {
    engine::Settings::SetFloat(progress::kBusSpeed, speed);
    Frame();
    EXPECT_EQ(meter->busSpeedText->text, text) << speed;
    // The needle is turned by finalAngle, and an infinite or NaN angle would ruin its rotation, so
    // the limit has to hold for the angle as well as for the text.
    EXPECT_TRUE(std::isfinite(meter->finalAngle)) << speed;
  }
}

TEST_F(InstrumentsTest, SpeedDialWrittenOverOrTurnedByAnotherShowsTheSpeedAgain) {
  SpeedMeter* meter = nullptr;
  Load([&](engine::Engine& e) {
    engine::GameObject& dial = e.CreateObject("SpeedMeter");
    meter = &dial.AddComponent<SpeedMeter>();
    meter->busSpeedText = &e.CreateObject("busSpeedText", &dial).AddComponent<engine::Text>();
    meter->needle = &e.CreateObject("needle", &dial).transform();
  });
  engine::Settings::SetFloat(progress::kBusSpeed, 20.0f);
  Frame();
  const engine::quat shown = meter->needle->localRotation();
  ASSERT_EQ(meter->busSpeedText->text, "60");
  // The same speed, but the label and the needle were changed by someone else.
  meter->busSpeedText->SetText("7");
  meter->needle->SetLocalEulerAngles({0.0f, 0.0f, 12.0f});
  // The stored speed has not changed, so a meter that compared speeds alone would skip this frame
  // and leave the 7 and the 12 degrees standing.
  Frame();
  EXPECT_EQ(meter->busSpeedText->text, "60");
  const engine::quat now = meter->needle->localRotation();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(now[i], shown[i]) << i;
  // And a new speed after frames of the same one.
  Frame();
  engine::Settings::SetFloat(progress::kBusSpeed, 10.0f);
  Frame();
  EXPECT_EQ(meter->busSpeedText->text, "30");
  float z = meter->needle->localEulerAngles().z;
  if (z > 180.0f) z -= 360.0f;
  // 10 * 3 = 30 on the label, and 30 * -0.8 = -24 degrees on the needle.
  EXPECT_NEAR(z, -24.0f, 1e-3);
}

TEST_F(InstrumentsTest, RoofLightsFlashTwiceEachInTurnEverySecond) {
  engine::LensFlare* blue = nullptr;
  engine::LensFlare* red = nullptr;
  Load([&](engine::Engine& e) {
    engine::GameObject& bus = e.CreateObject("bus");
    auto& lights = bus.AddComponent<LensFlayerHandlerScript>();
    blue = lights.car1BL = &e.CreateObject("car1BL", &bus).AddComponent<engine::LensFlare>();
    red = lights.car1RL = &e.CreateObject("car1RL", &bus).AddComponent<engine::LensFlare>();
    blue->SetEnabled(false);
    red->SetEnabled(false);
  });
  // Frames in which each light is on, by tenth of the cycle, over three cycles.
  int blueOn[10] = {};
  int redOn[10] = {};
  const double start = engine::Time::time();
  for (int frame = 0; frame < 180; ++frame) {
    // The 1e-6 lifts a time that rounding left just under the border of a tenth into the slot it
    // belongs to. 180 frames make three cycles of 60, so each tenth is sampled about 18 times.
    const double t = std::fmod(engine::Time::time() - start + 1e-6, 1.0);
    const int tenth = static_cast<int>(t * 10.0);
    blueOn[tenth] += blue->enabled();
    redOn[tenth] += red->enabled();
    EXPECT_FALSE(blue->enabled() && red->enabled());
    Frame();
  }
  // Blue is lit in tenths 0 and 2 and red in 5 and 7, so red repeats blue's pattern half a second
  // later.
  const bool blueLit[10] = {true, false, true, false, false, false, false, false, false, false};
  const bool redLit[10] = {false, false, false, false, false, true, false, true, false, false};
  for (int i = 0; i < 10; ++i) {
    // Asking for 15 of the 18 samples allows one late or early frame in each cycle. A dark tenth
    // may catch such stray frames too, as long as it stays below 15.
    EXPECT_EQ(blueOn[i] >= 15, blueLit[i]) << "tenth " << i << ": " << blueOn[i];
    EXPECT_EQ(redOn[i] >= 15, redLit[i]) << "tenth " << i << ": " << redOn[i];
    EXPECT_LE(blueOn[i] + redOn[i], 18) << i;
  }
}

TEST_F(InstrumentsTest, FlameShowsFourPicturesThenABeatDark) {
  engine::Image* image = nullptr;
  Load([&](engine::Engine& e) {
    engine::GameObject& o = e.CreateObject("nitroFlame");
    auto& flames = o.AddComponent<FlameAnimation>();
    image = flames.Flame = &o.AddComponent<engine::Image>();
    image->SetEnabled(false);
    flames.flame1 = "f1";
    flames.flame2 = "f2";
    flames.flame3 = "f3";
    flames.flame4 = "f4";
    flames.time = 1.0f;  // set again to 0.03 before the first frame
  });
  // Holds changes, not frames: a picture is added only when it differs from the last entry, and a
  // disabled image counts as "-". The order can then be compared without knowing how many frames
  // each picture lasts.
  std::vector<std::string> seen;
  for (int frame = 0; frame < 60; ++frame) {
    const std::string now = image->enabled() ? image->sprite : "-";
    if (seen.empty() || seen.back() != now) seen.push_back(now);
    Frame();
  }
  // This has to be an ASSERT, because begin() + 10 below would run past the end of a shorter list.
  ASSERT_GE(seen.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 10),
            (std::vector<std::string>{"-", "f1", "f2", "f3", "f4", "-", "f1", "f2", "f3", "f4"}));
  // Five waits of 0.03 s a cycle: about 6.7 cycles in a second.
  EXPECT_GE(seen.size(), 30u);
}

TEST_F(InstrumentsTest, TrafficCollidersComeOnAfterOneSecond) {
  std::vector<engine::BoxCollider*> boxes;
  Load([&](engine::Engine& e) {
    engine::GameObject& traffic = e.CreateObject("trafficCars");
    auto& arming = traffic.AddComponent<EnableTrafficColliders>();
    for (int i = 0; i < 3; ++i) {
      auto& box = e.CreateObject("car", &traffic).AddComponent<engine::BoxCollider>();
      box.SetEnabled(false);
      boxes.push_back(&box);
      arming.trafficCars.push_back(&box);
    }
  });
  // Load has already run one frame, so this ends near 0.967 s and the next run near 1.067 s, one
  // on each side of the full second.
  engine_.RunSeconds(0.95);
  for (auto* box : boxes) EXPECT_FALSE(box->enabled());
  engine_.RunSeconds(0.1);
  for (auto* box : boxes) EXPECT_TRUE(box->enabled());
}

TEST_F(InstrumentsTest, WheelsTurnAThousandDegreesPerSecondAboutTheirAxles) {
  wheelrotation* wheels = nullptr;
  Load([&](engine::Engine& e) {
    engine::GameObject& bus = e.CreateObject("bus");
    // With the bus turned by 90 degrees the world's x axis is no longer the wheels' own, so a
    // script that turned them about the world axis would fail the axis check below.
    bus.transform().SetEulerAngles({0, 90, 0});
    wheels = &bus.AddComponent<wheelrotation>();
    wheels->wheelFR = &e.CreateObject("wheelFR", &bus);
    wheels->wheelFL = &e.CreateObject("wheelFL", &bus);
    wheels->wheelRR = &e.CreateObject("wheelRR", &bus);
    wheels->wheelRL = &e.CreateObject("wheelRL", &bus);
  });
  const engine::quat before = wheels->wheelRL->transform().localRotation();
  Frame();
  const engine::quat turned = wheels->wheelRL->transform().localRotation();
  // Taking the earlier rotation out leaves just this frame's turn, expressed in the wheel's own
  // axes. Its angle should be 1000 / 60, about 16.67 degrees.
  const engine::quat step = glm::inverse(before) * turned;
  EXPECT_NEAR(glm::degrees(glm::angle(step)), 1000.0f / 60.0f, 1e-2);
  const engine::vec3 axis = glm::axis(step);
  // The absolute value accepts either sign of the axis, so this checks the axle and not the
  // direction of rolling.
  EXPECT_NEAR(std::abs(axis.x), 1.0f, 1e-4);
  for (auto* w : {wheels->wheelFR, wheels->wheelFL, wheels->wheelRR}) {
    // The dot product of two unit quaternions is 1 when they are the same rotation, so the other
    // three wheels are compared with the one measured above.
    EXPECT_NEAR(glm::dot(w->transform().localRotation(), turned), 1.0f, 1e-5);
  }
}

TEST_F(InstrumentsTest, MapMarkersFollowTheirBusesAtTheirOwnHeights) {
  engine::GameObject* player = nullptr;
  engine::GameObject* rival = nullptr;
  engine::GameObject* mine = nullptr;
  engine::GameObject* theirs = nullptr;
  Load([&](engine::Engine& e) {
    engine::GameObject& holder = e.CreateObject("GameManager");
    auto& gm = holder.AddComponent<GameManager>();
    holder.SetActive(false);
    player = &e.CreateObject("Citybus");
    rival = &e.CreateObject("Redline");
    rival->AddComponent<vehicle::VehicleController>().displayName = "Rocky";
    // Both the player's bus and the rival sit at index 1 behind another object, so a marker that
    // took the first entry would follow the wrong one.
    gm.Cars = {&e.CreateObject("other"), player};
    gm.selectedCar = 1;
    gm.OpponentCars = {&e.CreateObject("first"), rival};
    GameManager::instance = &gm;
    mine = &e.CreateObject("playerPointer");
    mine->AddComponent<CarPointerScript>();
    // This tilt has to survive: the marker takes its heading from the bus but keeps its own x
    // angle, as the check for 30 shows.
    mine->transform().SetEulerAngles({30, 0, 0});
    theirs = &e.CreateObject("opponentCarsPointers[1]");
    theirs->AddComponent<AiCarPointerScript>().OpponentCarNo = 1;
    e.CreateObject("nameTxt", theirs).AddComponent<engine::Text3D>();
  });
  player->transform().SetPosition({10, 2, -40});
  player->transform().SetEulerAngles({0, 135, 0});
  rival->transform().SetPosition({-5, 1, 7});
  Frame();
  const engine::vec3 p = mine->transform().position();
  EXPECT_FLOAT_EQ(p.x, 10);
  // x and z come from the bus, but its height of 2 does not show up here: the marker stays at its
  // own level. The rival's marker has a different level and ignores the rival's height of 1 in the
  // same way.
  EXPECT_FLOAT_EQ(p.y, -257.0877f);
  EXPECT_FLOAT_EQ(p.z, -40);
  const engine::vec3 angles = mine->transform().eulerAngles();
  EXPECT_NEAR(angles.x, 30, 1e-2);
  EXPECT_NEAR(angles.y, 135, 1e-2);
  EXPECT_NEAR(angles.z, 90, 1e-2);
  const engine::vec3 q = theirs->transform().position();
  EXPECT_FLOAT_EQ(q.x, -5);
  EXPECT_FLOAT_EQ(q.y, -251.8441f);
  EXPECT_FLOAT_EQ(q.z, 7);
  EXPECT_EQ(theirs->transform().GetChild(0).gameObject().GetComponent<engine::Text3D>()->text,
            "Rocky");
}

TEST_F(InstrumentsTest, MapMarkerTakesANewTiltAndTurnsWithItsBusFrameByFrame) {
  engine::GameObject* player = nullptr;
  engine::GameObject* mine = LoadBusWithMarker(player);
  // The heading grows by 17.5 degrees a frame and reaches 682.5, so the marker is also checked
  // beyond a full circle.
  for (int frame = 0; frame < 40; ++frame) {
    // The bus turns; now and then something else tilts the marker.
    player->transform().SetEulerAngles({0, 17.5f * static_cast<float>(frame), 0});
    if (frame % 10 == 3) mine->transform().SetEulerAngles({5.0f + frame, 0, 0});
    const engine::quat expected = MarkerTurn(*mine, *player);
    Frame();
    const engine::quat got = mine->transform().rotation();
    // Bit for bit the turn of setting those three angles.
    EXPECT_TRUE(SameTurn(got, expected)) << frame;
  }
  // The tilt was last set in frame 33, to 5 + 33 = 38 degrees, and the six frames after it must
  // not have worn it away.
  EXPECT_NEAR(mine->transform().eulerAngles().x, 38.0f, 1e-2);
}

TEST_F(InstrumentsTest, MapMarkerOverAStandingBusStillTakesEveryTiltItIsGiven) {
  engine::GameObject* player = nullptr;
  engine::GameObject* mine = LoadBusWithMarker(player);
  for (int frame = 0; frame < 60; ++frame) {
    // The bus stands for runs of frames, then turns, now and then back to an earlier heading;
    // the marker is tilted by something else while the bus stands as well as while it turns.
    if (frame % 7 == 0) {
      // Frames 0, 7, 14 and 21 give headings of 0, 40, 80 and 0 again, so an earlier heading comes
      // back after others have been used.
      player->transform().SetEulerAngles({0, 40.0f * static_cast<float>(frame % 3), 0});
    }
    if (frame % 5 == 2) mine->transform().SetEulerAngles({3.0f + frame, 0, 0});
    // Writes back the rotation the marker already has. It counts as a change from outside but
    // alters nothing, and the result must still match.
    if (frame % 11 == 4) mine->transform().SetRotation(mine->transform().rotation());
    const engine::quat expected = MarkerTurn(*mine, *player);
    Frame();
    const engine::quat got = mine->transform().rotation();
    EXPECT_TRUE(SameTurn(got, expected)) << frame;
  }
}

// An untilted marker is turned without the products by its turns of no angle; it must come out
// as the full turn of those three angles at every heading, each way round and at the edges.
TEST_F(InstrumentsTest, UntiltedMapMarkerTakesTheFullTurnAtEveryHeading) {
  engine::GameObject* player = nullptr;
  engine::GameObject* mine = LoadBusWithMarker(player);
  // Zeros of both signs, tiny angles and quarter turns are where a part of the quaternion becomes
  // zero or changes sign, and a shortcut is most likely to differ there by a sign bit.
  std::vector<float> headings = {0.0f,    -0.0f,  1e-6f,   -1e-30f, 90.0f,   180.0f,
                                 -180.0f, 270.0f, 359.99f, -90.0f,  720.25f, 1e-3f};
  // 200 headings from -400 to 401.97 degrees cover more than a full circle each way.
  for (int i = 0; i < 200; ++i) headings.push_back(-400.0f + 4.03f * static_cast<float>(i));
  for (std::size_t i = 0; i < headings.size(); ++i) {
    player->transform().SetEulerAngles({0, headings[i], 0});
    const engine::quat expected = MarkerTurn(*mine, *player);
    Frame();
    const engine::quat got = mine->transform().rotation();
    EXPECT_TRUE(SameTurn(got, expected)) << headings[i];
  }
}

// A marker that keeps what it worked out, beside one worked out afresh every frame, under
// parents of their own: the same bits every frame, whatever moves or stands still.
TEST_F(InstrumentsTest, MapMarkerKeepingItsWorkReadsAsOneWorkedOutAfreshEveryFrame) {
  engine::GameObject& bus = engine_.CreateObject("Citybus");
  engine::Transform* views[2];
  engine::Transform* markers[2];
  for (int k = 0; k < 2; ++k) {
    views[k] = &engine_.CreateObject("MapView").transform();
    markers[k] = &engine_.CreateObject("marker", &views[k]->gameObject()).transform();
    engine_.CreateObject("nameTxt", &markers[k]->gameObject());
  }
  // Every outside change goes to both markers alike, so a difference between them can only come
  // from what the kept pose carries over.
  auto both = [&](auto change) {
    for (engine::Transform* t : markers) change(*t);
  };
  auto bothViews = [&](auto change) {
    for (engine::Transform* t : views) change(*t);
  };
  // Lives through all the frames, whereas fresh in the loop is new each time and has no earlier
  // work to draw on.
  MapMarkerPose kept;
  // The constant seed repeats the same draws on each run, so a frame number reported by a failure
  // can be reached again.
  std::mt19937 draw(4);
  auto number = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(draw);
  };
  for (int frame = 0; frame < 3000; ++frame) {
    // Of the twelve values, 0 to 2 move and turn the bus, 3 to 8 make one smaller change each, and
    // 9 to 11 change nothing. Quiet frames thus mix with the others, which is when kept work can
    // be used again.
    const int what = static_cast<int>(draw() % 12);
    if (what < 3) {
      // Headings at random, or ones where a part of the turn is zero or nearly.
      const float edges[] = {0.0f, -0.0f, 180.0f, -180.0f, 90.0f, 360.0f, 1e-6f, -1e-30f};
      const float yaw = draw() % 3 == 0 ? edges[draw() % 8] : number(-180, 180);
      // Braces evaluate their parts from left to right, so the order of the draws stays the same.
      bus.transform().SetPosition({number(-300, 300), 0.5f, number(-300, 300)});
      bus.transform().SetRotation(engine::Euler(0.0f, yaw, 0.0f));
    } else if (what == 3) {
      // The bus moves without turning, so a pose that watched the heading alone would lag behind.
      bus.transform().SetPosition(bus.transform().position() + engine::vec3{1, 0, 0});
    } else if (what == 4) {
      const engine::vec3 to{number(-5, 5), number(-5, 5), number(-5, 5)};
      // The parents move while the bus stands still. The markers' local positions must change with
      // them, although nothing about the bus did.
      bothViews([&](engine::Transform& t) { t.SetPosition(to); });
    } else if (what == 5) {
      // Turned or tilted a little, or not turned at all (the map's own way).
      const bool turn = draw() % 2 == 0;
      const engine::vec3 angles{turn ? number(-10, 10) : 0.0f, turn ? number(-10, 10) : 0.0f, 0};
      bothViews([&](engine::Transform& t) { t.SetEulerAngles(angles); });
    } else if (what == 6) {
      const float tilt = number(-40, 40);
      both([&](engine::Transform& t) { t.SetLocalEulerAngles({tilt, 0, 0}); });
    } else if (what == 7) {
      const engine::vec3 to{number(-5, 5), 0, number(-5, 5)};
      // Pushes the markers away from where they were last put, so the kept pose has to notice that
      // its own result was overwritten.
      both([&](engine::Transform& t) { t.SetLocalPosition(to); });
    } else if (what == 8) {
      // Turned straight, which leaves the tilt it reads as it was.
      both([&](engine::Transform& t) { t.SetLocalRotation(engine::kIdentity); });
    }
    // Otherwise everything stands still this frame.
    kept.Follow(*markers[0], &bus, CarPointerScript::kHeight);
    MapMarkerPose fresh;
    fresh.Follow(*markers[1], &bus, CarPointerScript::kHeight);
    const engine::vec3 p0 = markers[0]->localPosition();
    const engine::vec3 p1 = markers[1]->localPosition();
    const engine::quat q0 = markers[0]->localRotation();
    const engine::quat q1 = markers[1]->localRotation();
    // An ASSERT stops at the first frame that differs. Later ones would start from poses that had
    // already drifted apart and say little about the cause.
    ASSERT_EQ(std::memcmp(&p0, &p1, sizeof p0), 0) << frame;
    ASSERT_TRUE(SameTurn(q0, q1)) << frame;
  }
}

TEST_F(InstrumentsTest, LevelHolderFindsTheLevelContainer) {
  LevelManagerScript* holder = nullptr;
  engine::GameObject* levels = nullptr;
  Load([&](engine::Engine& e) {
    // A near match, created first: the holder must find the object by its whole name and not by
    // how it begins.
    e.CreateObject("Level");
    levels = &e.CreateObject("Levels");
    holder = &e.CreateObject("LevelManager").AddComponent<LevelManagerScript>();
  });
  Frame();
  EXPECT_EQ(holder->LevelParent, levels);
}

TEST(RaceTimeTextTest, MinutesSecondsAndTicksWithoutLeadingZeros) {
  struct Case {
    int ticks;
    const char* text;
  };
  // There are 60 ticks to a second and 3600 to a minute: 3930 is 3600 + 5 * 60 + 30, hence 1:5:30.
  // Minutes are the largest unit and go on counting: 100000 is 27 * 3600 + 46 * 60 + 40.
  for (Case c : {Case{3930, "1:5:30"}, Case{7200, "2:0:0"}, Case{3270, "0:54:30"}, Case{0, "0:0:0"},
                 Case{100000, "27:46:40"}}) {
    EXPECT_EQ(RaceTimeText(c.ticks), c.text) << c.ticks;
  }
}

}  // namespace
