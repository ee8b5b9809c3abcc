#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "level_fixture.h"

namespace level_test {
namespace {

std::vector<std::string> EveryLevel() {
  std::vector<std::string> names;
  for (auto [set, count] : {std::pair{"loop", 13}, std::pair{"stunt", 12}, std::pair{"pipe", 10}}) {
    for (int n = 1; n <= count; ++n) names.push_back(fmt::format("Level{}{}", set, n));
  }
  names.push_back("CityStuntMode");
  return names;
}

class EveryLevelTest : public ::testing::TestWithParam<std::string> {};

// The autopilot, working only the player's controls with the best bus of the garage, gets
// every course done inside its time and stops on the run-out; a level it cannot finish is a
// broken level.
TEST_P(EveryLevelTest, AutopilotFinishesInsideTheTimeLimit) {
  LevelGame game(GetParam(), {{"SelectedBus", 6}});
  const float limit = game.gameplay().LevelTime;
  game.Do("click OkButtonClicked");
  game.Do("drive on");
  auto* finish = game.engine().Find("finishPoint")->GetComponent<FinishPoint>();
  double driven = 0.0;
  while (!finish->reached() && !game.Failed() && driven < limit + 5.0) {
    game.Frames(6);
    driven += 0.1;
  }
  ASSERT_TRUE(finish->reached()) << "bus stopped at x " << game.shownBus()->position().x
                                 << " of a finish at " << game.level().finish;
  EXPECT_LT(driven, limit) << "finished " << driven - limit << " s late";
  game.Seconds(2.1);
  EXPECT_TRUE(game.Complete());
  EXPECT_FALSE(game.Failed());
  // The autopilot stops the bus on the run-out, not off the end of the course.
  game.Seconds(6.0);
  EXPECT_LT(game.shownBus()->position().x, game.level().courseLength);
  EXPECT_GT(game.shownBus()->position().y, game.level().course.lowest - 1.0f);
}

// Standing still, the level fails on its time-out and not before: the fail dialog is up just
// after the limit, the clock reads 0 : 00.
TEST_P(EveryLevelTest, StandingStillFailsAtTheTimeOut) {
  LevelGame game(GetParam());
  const float limit = game.gameplay().LevelTime;
  game.Do("click OkButtonClicked");
  game.Seconds(limit - 0.2);
  EXPECT_FALSE(game.Failed());
  EXPECT_FALSE(game.Complete());
  game.Seconds(0.3);
  EXPECT_TRUE(game.Failed());
  EXPECT_EQ(game.TextOf("TimeText"), "0 : 00");
  EXPECT_LT(game.shownBus()->position().x, 6.0f);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelTest, ::testing::ValuesIn(EveryLevel()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace level_test

namespace level_test {
namespace {

// The same level and controls give the same run, down to the bus's last position.
TEST(LevelRunTest, TheSameLevelAndControlsGiveTheSameRun) {
  auto run = [] {
    LevelGame game("Levelstunt9");
    game.Do("click OkButtonClicked");
    game.Do("drive on");
    game.Seconds(12.0);
    return std::pair{game.shownBus()->position(), game.shownBus()->angle()};
  };
  auto a = run();
  auto b = run();
  EXPECT_EQ(a.first.x, b.first.x);
  EXPECT_EQ(a.first.y, b.first.y);
  EXPECT_EQ(a.second, b.second);
}

}  // namespace
}  // namespace level_test

namespace level_test {
namespace {

// The first level of each set and the free mode are for every bus of the garage: the autopilot
// gets each of them through inside the limit.
TEST(LevelRunTest, EveryGarageBusFinishesTheFirstLevels) {
  for (int bus = 1; bus <= 6; ++bus) {
    for (const char* scene : {"Levelloop1", "Levelstunt1", "Levelpipe1", "CityStuntMode"}) {
      LevelGame game(scene, {{"SelectedBus", bus}});
      game.Do("click OkButtonClicked");
      game.Do("drive on");
      auto* finish = game.engine().Find("finishPoint")->GetComponent<FinishPoint>();
      const float limit = game.gameplay().LevelTime;
      double driven = 0.0;
      while (!finish->reached() && !game.Failed() && driven < limit) {
        game.Frames(6);
        driven += 0.1;
      }
      EXPECT_TRUE(finish->reached())
          << "bus " << bus << " in " << scene << " stopped at x " << game.shownBus()->position().x;
    }
  }
}

}  // namespace
}  // namespace level_test
