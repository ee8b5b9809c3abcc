#include <optional>
#include <ostream>

#include "mission_fixture.h"

namespace missions_test {
namespace {

void ExpectAt(const engine::Transform& t, vec3 at) {
  EXPECT_NEAR(glm::length(t.position() - at), 0.0f, 1e-4f)
      << t.position().x << " " << t.position().y << " " << t.position().z;
}

struct BusCase {
  std::optional<int> bus;  // stored "SelectedBus"; none: never chosen
  bool besideTheBus;       // steps out at the bus's own stop
  bool buttonsAfterBoarding;
};
void PrintTo(const BusCase& c, std::ostream* os) {
  *os << "bus " << (c.bus ? std::to_string(*c.bus) : "unset");
}

class LeaveAndBoard : public MissionTest, public ::testing::WithParamInterface<BusCase> {};

TEST_P(LeaveAndBoard, VehiclesFreezeOnFootAndDriveAgainAfterBoarding) {
  const BusCase& c = GetParam();
  if (c.bus) engine::Settings::SetInt(progress::kSelectedBus, *c.bus);
  Start();
  ASSERT_TRUE(GameButtonsShown());

  // Twice: leaving and boarding repeat.
  vec3 lastStood = kAwayFromEverything;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Press(exitCar->exitCarButton);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_TRUE(exitCar->joystick->activeSelf());
    EXPECT_FALSE(exitCar->exitCarButton->activeSelf());
    EXPECT_FALSE(exitCar->speedmeter->activeSelf());
    EXPECT_FALSE(GameButtonsShown());
    EXPECT_TRUE(VehiclesKinematic(true));
    ExpectAt(player->transform(), c.besideTheBus ? StepOut(c.bus.value_or(1)) : lastStood);
    // Frozen: a bus left rolling stays where it was left.
    vehicles[0]->velocity = {3.0f, 0.0f, 0.0f};
    Run(1.0);
    vehicles[0]->velocity = vec3{0.0f};
    ExpectAt(engine_.Find("bus")->transform(), kBusAt);

    // Walk off, then back to the door, which offers the bus.
    WalkTo(kAwayFromEverything);
    EXPECT_FALSE(sitInCar->enterCarButton->activeSelf());
    lastStood = StepOut(1);
    WalkTo(lastStood);
    EXPECT_TRUE(sitInCar->enterCarButton->activeSelf());

    Press(sitInCar->enterCarButton);
    EXPECT_FALSE(player->activeSelf());
    EXPECT_FALSE(exitCar->joystick->activeSelf());
    EXPECT_FALSE(sitInCar->enterCarButton->activeSelf());
    EXPECT_TRUE(exitCar->exitCarButton->activeSelf());
    EXPECT_TRUE(exitCar->speedmeter->activeSelf());
    EXPECT_EQ(GameButtonsShown(), c.buttonsAfterBoarding);
    EXPECT_TRUE(VehiclesKinematic(false));
  }
  EXPECT_EQ(log_.Count("The player leaves the bus"), 2);
}

INSTANTIATE_TEST_SUITE_P(Buses, LeaveAndBoard,
                         ::testing::Values(BusCase{std::nullopt, true, true},
                                           BusCase{1, true, true}, BusCase{2, true, false},
                                           BusCase{4, true, false}, BusCase{5, false, false},
                                           BusCase{6, false, false}));

TEST_F(MissionTest, EnterButtonFollowsTheVolume) {
  Start();
  Press(exitCar->exitCarButton);
  WalkTo(kAwayFromEverything);
  log_.Clear();

  // Something else that stays against the character also offers the bus, without a word.
  Body("crate", kAwayFromEverything, "Untagged", true, false, vec3{0.3f});
  Run(0.1);
  EXPECT_TRUE(sitInCar->enterCarButton->activeSelf());
  EXPECT_FALSE(log_.Contains("enter button"));
  WalkTo(kAwayFromEverything + vec3{5.0f, 0.0f, 0.0f});
  EXPECT_FALSE(sitInCar->enterCarButton->activeSelf());

  // The door says so in the log the moment it is reached.
  player->transform().SetPosition(StepOut(1));
  engine_.RunFrames(2);
  EXPECT_TRUE(sitInCar->enterCarButton->activeSelf());
  EXPECT_EQ(log_.Count("the enter button is offered"), 1);
  WalkTo(kAwayFromEverything + vec3{5.0f, 0.0f, 0.0f});
  EXPECT_FALSE(sitInCar->enterCarButton->activeSelf());
}

TEST_F(MissionTest, TicketStopStopsTheWalkOnceUntilItsOk) {
  Start();
  Press(exitCar->exitCarButton);
  engine::Settings::SetFloat(progress::kJoyStickValX, 0.7f);
  engine::Settings::SetFloat(progress::kJoyStickValY, -0.4f);
  WalkTo(kTicketAt);
  GameObject* dialog = ticketStop->challandialouge;
  EXPECT_TRUE(dialog->activeSelf());
  EXPECT_FALSE(exitCar->MyJoystick->activeSelf());
  EXPECT_EQ(engine::Settings::GetFloat(progress::kJoyStickValX), 0.0f);
  EXPECT_EQ(engine::Settings::GetFloat(progress::kJoyStickValY), 0.0f);
  EXPECT_TRUE(engine::Settings::HasKey(progress::kJoyStickValY));
  EXPECT_EQ(log_.Count("Parking ticket stop reached"), 1);

  // Walking in again while the dialog is open changes nothing.
  exitCar->MyJoystick->SetActive(true);
  engine::Settings::SetFloat(progress::kJoyStickValX, 0.3f);
  WalkTo(kAwayFromEverything);
  WalkTo(kTicketAt);
  EXPECT_TRUE(exitCar->MyJoystick->activeSelf());
  EXPECT_EQ(engine::Settings::GetFloat(progress::kJoyStickValX), 0.3f);
  EXPECT_EQ(log_.Count("Parking ticket stop reached"), 1);

  // OK clears the path and sends the passenger off; the joystick stays as it was.
  exitCar->MyJoystick->SetActive(false);
  Press(engine_.Find("challandialouge/OkButtonclicked"));
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_FALSE(ticketStop->parkingpath->activeSelf());
  GameObject* passenger = ticketStop->passengercharacter;
  EXPECT_TRUE(passenger->activeSelf());
  EXPECT_FALSE(exitCar->MyJoystick->activeSelf());
  float startX = passenger->transform().position().x;
  Run(2.0);
  EXPECT_NEAR(passenger->transform().position().x - startX, 3.0f, 0.1f);  // 1.5 m/s
  Run(10.0);
  ExpectAt(passenger->transform(), {44.0f, 0.0f, 0.0f});

  // Back to the point once more: the stop opens again.
  WalkTo(kAwayFromEverything);
  WalkTo(kTicketAt);
  EXPECT_TRUE(dialog->activeSelf());
  EXPECT_EQ(log_.Count("Parking ticket stop reached"), 2);
}

TEST_F(MissionTest, PassengerWaitsUntilSentOff) {
  Start();
  GameObject* passenger = ticketStop->passengercharacter;
  passenger->SetActive(true);  // standing at the stop in full view
  Run(1.0);
  ExpectAt(passenger->transform(), {34.0f, 0.0f, 0.0f});
  ticketStop->DialougeBoxFalse();
  Run(1.0);
  EXPECT_GT(passenger->transform().position().x, 35.0f);
}

}  // namespace
}  // namespace missions_test
