/*
 * Checks how loads are answered: when, on which thread, how often, and with an ad, an error or
 * neither. Tests start loads through LoadFullScreen, run the engine past the latency and read the
 * shared LoadResult that the callback filled in. Answers are shaped by rules on the network, set
 * per format or per unit, which must be in place before the load they are meant for.
 * Initialization and the local clock are covered too, since both also move with the frames.
 */
#include <gtest/gtest.h>

#include "adsdk/test_fixture.h"
#include "engine/time.h"

namespace adsdk::testing {
namespace {

using LoadTest = AdSdkTest;

TEST_F(LoadTest, EveryFullScreenFormatFillsAfterHalfASecondOnTheMainThread) {
  for (Format format : kFullScreenFormats) {
    SCOPED_TRACE(FormatName(format));
    auto result = std::make_shared<LoadResult>();
    LoadFullScreen(format, "unit-1", {}, result);
    Run(0.45);
    EXPECT_EQ(result->calls, 0);
    Run(0.1);
    ASSERT_EQ(result->calls, 1);
    ASSERT_TRUE(result->ad);
    EXPECT_FALSE(result->error);
    EXPECT_EQ(result->ad->format(), format);
    EXPECT_EQ(result->ad->unitId(), "unit-1");
    EXPECT_TRUE(result->ad->CanShowAd());
    // The fixture turns on main-thread delivery, so the callback has to run on the thread that
    // steps the engine.
    EXPECT_EQ(result->thread, mainThread_);
    // Two more seconds would expose a callback that is called again after its first answer.
    Run(2.0);
    EXPECT_EQ(result->calls, 1);
  }
}

TEST_F(LoadTest, NoFillAnswersWithAnErrorForThatFormatOnly) {
  network().SetFill(Format::Rewarded, false);
  auto rewarded = std::make_shared<LoadResult>();
  auto interstitial = std::make_shared<LoadResult>();
  LoadFullScreen(Format::Rewarded, "r", {}, rewarded);
  LoadFullScreen(Format::Interstitial, "i", {}, interstitial);
  Run(0.6);
  ASSERT_EQ(rewarded->calls, 1);
  EXPECT_FALSE(rewarded->ad);
  ASSERT_TRUE(rewarded->error);
  EXPECT_EQ(rewarded->error->message, "No fill.");
  EXPECT_TRUE(interstitial->ad);
}

TEST_F(LoadTest, AnEmptyAnswerCarriesNeitherAnAdNorAnErrorForItsFormatOnly) {
  // This is a third outcome beside fill and error: the callback runs with both arguments empty.
  // Code that takes a missing error as success would then use a null ad.
  network().SetRule(Format::Interstitial, LoadRule{.answerEmpty = true});
  auto empty = std::make_shared<LoadResult>();
  auto other = std::make_shared<LoadResult>();
  LoadFullScreen(Format::Interstitial, "i", {}, empty);
  LoadFullScreen(Format::Rewarded, "r", {}, other);
  Run(0.6);
  ASSERT_EQ(empty->calls, 1);
  EXPECT_FALSE(empty->ad);
  EXPECT_FALSE(empty->error);
  EXPECT_EQ(empty->thread, mainThread_);
  EXPECT_TRUE(other->ad);
}

TEST_F(LoadTest, FillRulesApplyToLaterLoadsAndLoadsInFlightKeepTheirAnswer) {
  auto before = std::make_shared<LoadResult>();
  LoadFullScreen(Format::AppOpen, "a", {}, before);
  // All three groups of loads are answered in the same run below, after fill is back on. The
  // middle group still fails, so the outcome is settled by the rule in force when the load starts,
  // not when it is answered.
  network().SetFillAll(false);
  std::vector<std::shared_ptr<LoadResult>> failing;
  for (Format format : kFullScreenFormats) {
    failing.push_back(std::make_shared<LoadResult>());
    LoadFullScreen(format, "a", {}, failing.back());
  }
  network().SetFillAll(true);
  auto after = std::make_shared<LoadResult>();
  LoadFullScreen(Format::AppOpen, "a", {}, after);
  Run(0.6);
  EXPECT_TRUE(before->ad);
  for (const auto& r : failing) {
    EXPECT_FALSE(r->ad);
    EXPECT_TRUE(r->error);
  }
  EXPECT_TRUE(after->ad);
}

TEST_F(LoadTest, AUnitRuleOverridesItsFormatWithItsOwnLatencyAndMessage) {
  // The rule reads as fill rate, latency and message: never fill, answer after 1.5 s. At 1.4 s
  // only the other unit has its answer, due at 0.5 s; at 1.6 s the ruled one has failed with its
  // own text.
  network().SetUnitRule(Format::Interstitial, "slow-empty", {0.0, 1.5, "Unit paused."});
  auto other = std::make_shared<LoadResult>();
  auto ruled = std::make_shared<LoadResult>();
  LoadFullScreen(Format::Interstitial, "other", {}, other);
  LoadFullScreen(Format::Interstitial, "slow-empty", {}, ruled);
  Run(1.4);
  EXPECT_TRUE(other->ad);
  EXPECT_EQ(ruled->calls, 0);
  Run(0.2);
  ASSERT_EQ(ruled->calls, 1);
  ASSERT_TRUE(ruled->error);
  EXPECT_EQ(ruled->error->message, "Unit paused.");
}

TEST_F(LoadTest, LatencyCountsUnscaledTimeSoLoadsGoOnWhileTheGameIsFrozen) {
  // With a scale of zero, scaled time stands still, and a latency counted in it would never run
  // out.
  engine::Time::SetTimeScale(0.0f);
  auto result = std::make_shared<LoadResult>();
  LoadFullScreen(Format::Rewarded, "r", {}, result);
  Run(0.6);
  EXPECT_TRUE(result->ad);
}

TEST_F(LoadTest, InitializationCompletesDuringAFrameWithAReadyAdapter) {
  int calls = 0;
  InitializationStatus seen;
  AdService::Initialize([&](const InitializationStatus& status) {
    ++calls;
    seen = status;
  });
  // Initialize returns before its callback runs; the next frame makes the call.
  EXPECT_EQ(calls, 0);
  Frame();
  ASSERT_EQ(calls, 1);
  ASSERT_FALSE(seen.adapters.empty());
  for (const auto& [name, adapter] : seen.adapters) {
    EXPECT_EQ(adapter.state, AdapterStatus::State::Ready) << name;
  }
  Run(1.0);
  EXPECT_EQ(calls, 1);
}

TEST_F(LoadTest, TheLocalClockRunsWithTheFramesAndMovesForwardWhenTold) {
  using namespace std::chrono;
  EXPECT_EQ(LocalClock::Now(), LocalClock::Epoch());
  Run(2.0);
  EXPECT_NEAR(duration<double>(LocalClock::Now() - LocalClock::Epoch()).count(), 2.0, 1e-3);
  LocalClock::Advance(hours(5));
  // The jump adds to the time already run by frames: 5 * 3600 + 2 = 18002 s. The tolerance absorbs
  // rounding from summing the frame steps.
  EXPECT_NEAR(duration<double>(LocalClock::Now() - LocalClock::Epoch()).count(), 5 * 3600 + 2.0,
              1e-3);
  // Reset takes back both the frame time and the jump, so a moved clock does not carry over into
  // the next test.
  network().Reset();
  EXPECT_EQ(LocalClock::Now(), LocalClock::Epoch());
}

}  // namespace
}  // namespace adsdk::testing
