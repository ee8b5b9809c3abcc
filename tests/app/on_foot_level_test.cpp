// The on-foot mission in every level that holds one, on the levels' own physics.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/settings.h"
#include "level_fixture.h"
#include "progress/keys.h"
#include "stuntphysics/walker.h"

namespace level_test {
namespace {

class MissionLevels : public ::testing::TestWithParam<const char*> {};

TEST_P(MissionLevels, LeavingBoardingAndTheTicketStop) {
  LevelGame game(GetParam(), {{"SelectedBus", 2}, {"SelectedMode", 2}, {"stunt", 1}});
  game.Do("click OkButtonClicked");
  game.Do("throttle 1");
  game.Seconds(1.5);
  game.Do("throttle 0");
  game.Do("brake 1");
  game.Seconds(1.5);
  engine::GameObject* bus = game.engine().Find("Bike/Bus2");
  ASSERT_NE(bus, nullptr);
  auto* body = bus->GetComponent<engine::Rigidbody>();

  game.Do("click ExitCarClicked");
  game.Frames(2);
  EXPECT_TRUE(body->isKinematic);
  EXPECT_TRUE(game.Shown("player"));
  EXPECT_FALSE(game.Shown("Controls/RaceButton"));
  // Out at the stop of the bus it left; walking to the door offers the way back in.
  engine::vec3 player = game.engine().Find("player")->transform().position();
  engine::vec3 stop = game.engine().Find("Bike/Bus2/playerPos2")->transform().position();
  EXPECT_NEAR(player.x, stop.x, 0.05f);
  const float busX = bus->transform().position().x;
  game.Do(stop.x < busX ? "joystick 1 0" : "joystick -1 0");
  for (int i = 0; i < 180 && !game.Shown("EnterButtonClicked"); ++i) game.Frames(1);
  game.Do("joystick 0 0");
  EXPECT_TRUE(game.Shown("EnterButtonClicked"));
  game.Seconds(1.0);
  EXPECT_FLOAT_EQ(bus->transform().position().x, busX);  // frozen where it was left

  game.Do("click EnterButtonClicked");
  EXPECT_FALSE(body->isKinematic);
  EXPECT_FALSE(game.Shown("player"));
  EXPECT_FALSE(game.Shown("Controls/RaceButton"));  // only bus 1 brings them back

  // The ticket point stops the walk and opens its dialog.
  game.Do("click ExitCarClicked");
  engine::Settings::SetFloat(progress::kJoyStickValX, 0.5f);
  engine::GameObject& walker = *game.engine().Find("player");
  walker.transform().SetPosition(game.engine().Find("challanPoint")->transform().position());
  game.Seconds(0.2);
  EXPECT_TRUE(game.Shown("challandialouge"));
  EXPECT_FALSE(game.Shown("joystick"));
  EXPECT_EQ(engine::Settings::GetFloat(progress::kJoyStickValX), 0.0f);
  game.Do("click OkButtonclicked");
  game.Seconds(1.1);
  game.Do("click DanceDialogNoButtonClicked");
  game.Seconds(2.1);
  EXPECT_TRUE(game.Complete());
}

INSTANTIATE_TEST_SUITE_P(Scenes, MissionLevels,
                         ::testing::Values("CityStuntMode", "Levelloop3", "Levelstunt5",
                                           "Levelpipe4"),
                         [](const auto& info) { return std::string(info.param); });

// Wherever the bus stops along the course, before the ticket point or past it, over loops,
// cliffs, pits, pipes and the barriers the bus knocked loose, the character that gets out
// walks to the ticket point while the clock leaves time for the walk.
TEST_P(MissionLevels, TheTicketPointIsReachedFromWhereverTheBusStops) {
  const float finish = LevelGame(GetParam()).level().finish;
  for (float stop = 6.0f; stop < finish; stop += 11.0f) {
    LevelGame game(GetParam(), {{"SelectedBus", 1}, {"SelectedMode", 2}, {"stunt", 1}});
    game.Do("click OkButtonClicked");
    game.Do("click ExitCarClicked");
    game.Frames(2);
    const float ticket = game.engine().Find("challanPoint")->transform().position().x;
    if (std::abs(stop - ticket) < 2.0f) continue;
    const float ground = game.level().course.WalkHeightAt(stop);
    game.engine().Find("player")->transform().SetPosition({stop, ground + 0.85f, 0.0f});
    game.Do(stop < ticket ? "joystick 1 0" : "joystick -1 0");
    const double most = std::abs(ticket - stop) / stunt::Walker::kWalkSpeed + 2.0;
    if (most > game.gameplay().currentTimeLeft()) continue;  // the clock runs out on the way
    for (double t = 0.0; t < most && !game.Shown("challandialouge"); t += 0.1) game.Frames(6);
    EXPECT_TRUE(game.Shown("challandialouge"))
        << "from x " << stop << " the character got to x "
        << game.engine().Find("player")->transform().position().x << " of the ticket at " << ticket;
  }
}

TEST(MissionLevel, BarriersComeLooseWhenTheBusTouchesThem) {
  engine::LogCapture log;
  LevelGame game("Levelloop3", {{"SelectedBus", 1}, {"SelectedMode", 2}, {"stunt", 1}});
  std::vector<engine::GameObject*> barriers;
  game.engine().FindAll("barrier1", barriers, true);
  ASSERT_EQ(barriers.size(), 1u);
  auto* barrier = barriers[0]->GetComponent<engine::Rigidbody>();
  EXPECT_TRUE(barrier->isKinematic);
  game.Do("click OkButtonClicked");
  game.Do("drive on");
  int frames = 0;
  for (; frames < 60 * 40 && barrier->isKinematic; ++frames) game.Frames(1);
  EXPECT_FALSE(barrier->isKinematic);
  EXPECT_GT(frames, 60);  // it waited for the bus to come
  // The bus's bumper meets it on its way.
  game.Seconds(1.0);
  EXPECT_TRUE(log.Contains("Barrier knocked loose"));
}

}  // namespace
}  // namespace level_test
