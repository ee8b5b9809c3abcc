// The window's loop: game time follows real time in fixed frames, whatever the display's rate.
#include "engine/fixed_step.h"
#include "engine/time.h"
#include "race_fixture.h"

namespace race_test {
namespace {

class FixedStepTest : public RaceTest {
 protected:
  struct Advance {
    double gameSeconds;
    int clockTicks;
  };
  // One real second of displayed frames of `frameSeconds` each, in a race under way.
  Advance OneSecondAt(double frameSeconds) {
    StartRace({.laps = 3, .opponents = 1});
    Go();
    const double time = engine::Time::time();
    const int ticks = gm().ClockTicks();
    engine::FixedStepClock clock;
    const int frames = static_cast<int>(std::lround(1.0 / frameSeconds));
    for (int i = 0; i < frames; ++i) clock.Run(engine(), frameSeconds);
    return {engine::Time::time() - time, gm().ClockTicks() - ticks};
  }
};

TEST_F(FixedStepTest, FastAndSlowDisplaysAdvanceTheSameGameTime) {
  const Advance fast = OneSecondAt(1.0 / 144.0);
  const Advance slow = OneSecondAt(1.0 / 30.0);
  const Advance even = OneSecondAt(1.0 / 60.0);
  EXPECT_NEAR(fast.gameSeconds, 1.0, 1e-9);
  EXPECT_NEAR(slow.gameSeconds, 1.0, 1e-9);
  EXPECT_NEAR(even.gameSeconds, 1.0, 1e-9);
  EXPECT_EQ(fast.clockTicks, even.clockTicks);
  EXPECT_EQ(slow.clockTicks, even.clockTicks);
  EXPECT_GT(even.clockTicks, 20);  // the race clock did run
}

TEST_F(FixedStepTest, LeftoverTimeCarriesOverAndAStallDoesNotRaceToCatchUp) {
  engine::FixedStepClock clock(1.0 / 60.0, 8);
  // 144 Hz: two or three displayed frames per game frame, never a frame lost.
  int steps = 0;
  for (int i = 0; i < 144 * 3; ++i) steps += clock.Advance(1.0 / 144.0);
  EXPECT_EQ(steps, 180);
  // Half a second frozen (a dragged window): eight frames at most, then no backlog.
  EXPECT_EQ(clock.Advance(0.5), 8);
  EXPECT_EQ(clock.Advance(1.0 / 60.0), 1);
  EXPECT_EQ(clock.Advance(-1.0), 0);
}

}  // namespace
}  // namespace race_test
