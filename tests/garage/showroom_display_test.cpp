/*
 * Checks the garage's turning displays and the way bus ratings reach a vehicle. The fixture loads
 * one scene with a draggable bus, a turning view and a spinning icon, then feeds pointer input or
 * steps the clock and reads the angles. The ratings test needs no loaded scene and compares two
 * controllers directly. Pointer state is global, so it is reset before and after each fixture
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "garage/bus_spcifications.h"
#include "garage/button_rotate.h"
#include "garage/camerarotator.h"
#include "garage/rotate_game_object_with_click.h"
#include "vehicle/vehicle_controller.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class ShowroomDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    engine::Input::Reset();
    engine_.buildList().Add("showroom", [this](engine::Engine& e) {
      bus = &e.CreateObject("bus");
      // The bus stands away from the origin so that turning about the world centre instead of its
      // own axis would change its position.
      bus->transform().SetPosition({5, 0, 3});
      bus->AddComponent<RotateGameObjectWithClick>().rotSpeed = 2.0f;
      view = &e.CreateObject("view");
      view->AddComponent<camerarotator>().speed = 30;
      icon = &e.CreateObject("icon");
      icon->AddComponent<buttonRotate>();
    });
    ASSERT_TRUE(engine_.RequestLoad(0));
    engine_.Step(kFrame);
  }
  void TearDown() override { engine::Input::Reset(); }

  engine::Engine engine_;
  engine::GameObject* bus = nullptr;
  engine::GameObject* view = nullptr;
  engine::GameObject* icon = nullptr;
};

// Brings an angle to its equivalent within one turn, so -20 becomes 340. std::fmod keeps the sign
// of its input, hence the added 360 for negative results.
float Near360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  return d < 0 ? d + 360.0f : d;
}

TEST_F(ShowroomDisplayTest, DraggingTurnsTheBusInPlaceAgainstThePointer) {
  engine::Input::SetDragTarget(bus);
  engine::Input::MovePointer(10.0f);
  engine_.Step(kFrame);
  EXPECT_NEAR(Near360(bus->transform().eulerAngles().y), 340.0f, 0.01f);  // -10 × 2 degrees
  EXPECT_NEAR(bus->transform().position().x, 5.0f, 1e-4f);
  engine::Input::SetDragTarget(nullptr);
  // The same movement without a drag target must leave the angle at 340, so the turn depends on
  // the target and not on the pointer alone.
  engine::Input::MovePointer(10.0f);
  engine_.Step(kFrame);
  EXPECT_NEAR(Near360(bus->transform().eulerAngles().y), 340.0f, 0.01f);
}

TEST_F(ShowroomDisplayTest, TheViewAndTheIconTurnAtTheirRatesOfGameTime) {
  // The tolerances allow for a frame more or less: at 60 frames a second the view turns 0.5
  // degrees per frame and the icon about 16.7. The icon's 1000 degrees reduce to 280.
  engine_.RunSeconds(1.0);
  EXPECT_NEAR(Near360(view->transform().eulerAngles().y), 30.0f, 1.0f);
  // 1000 degrees a second: nearly three turns.
  EXPECT_NEAR(Near360(icon->transform().eulerAngles().z), Near360(1000.0f), 20.0f);
  EXPECT_NEAR(Near360(icon->transform().eulerAngles().y), 0.0f, 0.01f);
}

TEST(BusSpecifications, ABetterBusIsFasterQuickerAndGrippier) {
  engine::Engine e;
  e.buildList().Add("s", [](engine::Engine&) {});
  auto& plain = e.CreateObject("plain").AddComponent<vehicle::VehicleController>();
  auto& better = e.CreateObject("better").AddComponent<vehicle::VehicleController>();
  busSpcifications base;
  base.speed = 180;
  base.acceleration = 50;
  base.handling = 50;
  busSpcifications top;
  top.speed = 380;
  top.acceleration = 95;
  top.handling = 90;
  // Ratings of 50 leave acceleration and grip at the Handling defaults, so these act as the
  // baseline that 95 and 90 must exceed. Speed is taken over directly as maxSpeed.
  base.ApplyTo(plain);
  top.ApplyTo(better);
  const vehicle::Handling defaults;
  EXPECT_EQ(plain.maxSpeed, 180.0f);
  EXPECT_EQ(better.maxSpeed, 380.0f);
  EXPECT_FLOAT_EQ(plain.handling.acceleration, defaults.acceleration);
  EXPECT_FLOAT_EQ(plain.handling.lateralGrip, defaults.lateralGrip);
  EXPECT_GT(better.handling.acceleration, plain.handling.acceleration);
  EXPECT_GT(better.handling.lateralGrip, plain.handling.lateralGrip);
}

}  // namespace
