/*
 * Checks that a run turned into bytes and decoded again keeps its poses within fixed tolerances,
 * and that spoiled bytes decode to an empty optional. The codec tests build their runs with
 * LoopRun, whose poses follow plain formulas at kInterval steps, so each execution sees the same
 * data. The last test leaves the codec out and asks At for poses around two handwritten samples.
 */
#include "progress/ghost_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using progress::DecodeGhost;
using progress::EncodeGhost;
using progress::GhostPose;
using progress::GhostRun;

// A run over a hill and once round a loop: the wheels spin far past a turn between poses.
GhostRun LoopRun(std::size_t poses) {
  GhostRun run;
  run.course = 0x1234abcd5678ef90ull;
  run.bus = 6;
  // Needs at least one pose, since the unsigned poses - 1 would wrap at zero; one pose gives 0
  // seconds.
  run.seconds = static_cast<float>(poses - 1) * GhostRun::kInterval;
  for (std::size_t i = 0; i < poses; ++i) {
    const float t = static_cast<float>(i) * GhostRun::kInterval;
    const float x = 14.0f * t;
    const float y = 2.0f + 3.0f * std::sin(t * 0.7f);
    // The loop takes 1.5 s at 4.18879 a second, ending at 6.28318. The angle then stays there
    // instead of dropping to 0, so a full turn must survive the encoding.
    const float angle =
        t > 5.0f && t < 6.5f ? (t - 5.0f) * 4.18879f : (t >= 6.5f ? 6.28318f : 0.3f);
    run.poses.push_back({x, y, angle, {x / 0.45f, x / 0.45f + 0.2f}});
  }
  return run;
}

TEST(GhostRun, ComesBackAsStoredWithinItsSteps) {
  for (std::size_t poses : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{400}}) {
    const GhostRun run = LoopRun(poses);
    const auto back = DecodeGhost(EncodeGhost(run));
    ASSERT_TRUE(back.has_value()) << poses;
    EXPECT_EQ(back->course, run.course);
    EXPECT_EQ(back->bus, 6);
    EXPECT_FLOAT_EQ(back->seconds, run.seconds);
    ASSERT_EQ(back->poses.size(), poses);
    for (std::size_t i = 0; i < poses; ++i) {
      // The tolerances are the same for every pose, so rounding that added up along the 400-pose
      // run would fail here.
      EXPECT_NEAR(back->poses[i].x, run.poses[i].x, 0.003f);
      EXPECT_NEAR(back->poses[i].y, run.poses[i].y, 0.003f);
      EXPECT_NEAR(back->poses[i].angle, run.poses[i].angle, 0.0006f);
      EXPECT_NEAR(back->poses[i].wheel[0], run.poses[i].wheel[0], 0.006f);
      EXPECT_NEAR(back->poses[i].wheel[1], run.poses[i].wheel[1], 0.006f);
    }
  }
}

TEST(GhostRun, SmoothMotionTakesAboutAByteAValue) {
  const GhostRun run = LoopRun(600);  // a minute
  const std::size_t bytes = EncodeGhost(run).size();
  // Five values a pose at two bytes each is 6000 bytes, half of what plain four-byte floats would
  // take.
  EXPECT_LT(bytes, 600u * 5u * 2u);
  EXPECT_LT(bytes, progress::MostGhostBytes());
}

TEST(GhostRun, DamagedBytesAreRefused) {
  const std::vector<std::uint8_t> good = EncodeGhost(LoopRun(50));
  ASSERT_TRUE(DecodeGhost(good).has_value());
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"cut short", {good.begin(), good.end() - 7}});
  std::vector<std::uint8_t> flipped = good;
  flipped[flipped.size() / 2] ^= 0x10;
  cases.push_back({"a bit changed in the middle", flipped});
  std::vector<std::uint8_t> longer = good;
  // Goes in before the last four bytes, so the ending itself stays unchanged.
  longer.insert(longer.end() - 4, 0x00);
  cases.push_back({"a byte more", longer});
  std::vector<std::uint8_t> other = good;
  other[0] = 'X';
  cases.push_back({"another format", other});
  for (const Case& c : cases) EXPECT_FALSE(DecodeGhost(c.bytes).has_value()) << c.what;
}

TEST(GhostRun, TooManyPosesAreNotKept) {
  GhostRun run = LoopRun(3);
  // Ten copies of the last pose beyond the limit: the surplus must be dropped, not make the run
  // undecodable.
  run.poses.resize(GhostRun::kMostPoses + 10, run.poses.back());
  const auto back = DecodeGhost(EncodeGhost(run));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->poses.size(), GhostRun::kMostPoses);
}

TEST(GhostRun, PoseBetweenSamplesIsInterpolated) {
  GhostRun run;
  // The angle goes from 0 to 6 to show that At blends the plain numbers: halfway is 3, where the
  // shorter way round would give about -0.14.
  run.poses = {{0.0f, 0.0f, 0.0f, {0.0f, 0.0f}}, {1.0f, 2.0f, 6.0f, {10.0f, 20.0f}}};
  struct Case {
    float t;
    GhostPose want;
  };
  const Case cases[] = {
      {-1.0f, {0.0f, 0.0f, 0.0f, {0.0f, 0.0f}}},
      {0.0f, {0.0f, 0.0f, 0.0f, {0.0f, 0.0f}}},
      {0.025f, {0.25f, 0.5f, 1.5f, {2.5f, 5.0f}}},
      {0.05f, {0.5f, 1.0f, 3.0f, {5.0f, 10.0f}}},
      {0.1f, {1.0f, 2.0f, 6.0f, {10.0f, 20.0f}}},
      {30.0f, {1.0f, 2.0f, 6.0f, {10.0f, 20.0f}}},  // at the finish after its end
  };
  for (const Case& c : cases) {
    const GhostPose p = run.At(c.t);
    EXPECT_NEAR(p.x, c.want.x, 1e-4f) << c.t;
    EXPECT_NEAR(p.y, c.want.y, 1e-4f) << c.t;
    EXPECT_NEAR(p.angle, c.want.angle, 1e-4f) << c.t;
    EXPECT_NEAR(p.wheel[0], c.want.wheel[0], 1e-4f) << c.t;
    EXPECT_NEAR(p.wheel[1], c.want.wheel[1], 1e-4f) << c.t;
  }
}

}  // namespace
