/*
 * Drives app-open ads through the simulated network: the application leaves and returns, frames
 * run, and the outcome is read from the request list, the visible ad and the log. Two clocks
 * matter: engine frames carry loads, shows and retry delays, while the local clock ages a held ad
 * and is moved by hand. Each test starts from Ready, which stores a consent answer and runs the
 * first loads, and a forced show failure is armed before the return that triggers the show.
 */
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <ostream>

#include "ads_fixture.h"

namespace ads::testing {
namespace {

// Coarser than the fixture's 1/60, for the long waits: 60 seconds take 1200 steps instead of 3600.
constexpr double kFrame = 1.0 / 20.0;

class AppOpenTest : public AdsTest {
 protected:
  // No frame runs between or after the two changes, so callers must step the engine before they
  // look for the ad.
  void BackAndForth() {
    engine::Application::SetForeground(false);
    engine::Application::SetForeground(true);
  }
  // Steps no frame, so a held ad ages while the engine's own seconds stand still.
  static void AdvanceHours(double hours) {
    adsdk::LocalClock::Advance(std::chrono::duration<double>(hours * 3600.0));
  }
};

TEST_F(AppOpenTest, ShownOnReturnAndReloadedFromTheSameUnitAfterItCloses) {
  AdManager& manager = Ready();
  ASSERT_TRUE(manager.IsAppOpenAdAvailable());
  BackAndForth();
  Run(0.2);
  EXPECT_TRUE(network().IsShowing(Format::AppOpen));
  EXPECT_TRUE(log_.Contains("App State is Background"));
  EXPECT_TRUE(log_.Contains("App State is Foreground"));
  EXPECT_TRUE(log_.Contains("App open ad opened."));
  Run(3.5);
  EXPECT_TRUE(log_.Contains("App open ad closed."));
  EXPECT_EQ(Units(Format::AppOpen), (std::vector<std::string>{"open-0", "open-0"}));
  EXPECT_EQ(network().LastRequest(Format::AppOpen)->Extra("npa"), "0");
}

TEST_F(AppOpenTest, ForegroundBeforeTheLoadShowsNothing) {
  // Only 0.1 seconds run after boot, so the first load is still unanswered at the return; it
  // arrives during the 2 seconds below and must not open by itself.
  Ready(true, 0.1);
  BackAndForth();
  Run(2.0);
  EXPECT_FALSE(network().IsShowing(Format::AppOpen));
  EXPECT_TRUE(log_.Contains("App Open ad loaded. Please background the app and return."));
}

struct Expiry {
  const char* name;
  double hours;
  bool shown;
};
// GoogleTest finds this overload and prints the case's name instead of the struct's bytes.
void PrintTo(const Expiry& c, std::ostream* os) {
  *os << c.name;
}

class AppOpenExpiryTest : public AppOpenTest, public ::testing::WithParamInterface<Expiry> {};

TEST_P(AppOpenExpiryTest, HeldAdIsShownOnlyWithinFourHoursOfItsLoad) {
  const Expiry& e = GetParam();
  AdManager& manager = Ready();
  AdvanceHours(e.hours);
  EXPECT_EQ(manager.IsAppOpenAdAvailable(), e.shown);
  BackAndForth();
  Run(0.2);
  EXPECT_EQ(network().IsShowing(Format::AppOpen), e.shown);
  // Long enough for a shown ad to close and reload, which makes the second request. At 4.1 hours
  // nothing opened, so no close follows and the count stays at 1.
  Run(60.0, kFrame);
  // An expired one is not replaced: nothing loads again.
  EXPECT_EQ(network().RequestCount(Format::AppOpen), e.shown ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Clock, AppOpenExpiryTest,
                         ::testing::Values(Expiry{"WithinFourHours", 3.9, true},
                                           Expiry{"AfterFourHours", 4.1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppOpenTest, FailedFirstLoadEndsAppOpenAdsForTheRun) {
  network().SetFill(Format::AppOpen, false);
  Ready();
  EXPECT_TRUE(log_.Contains("App open ad failed to load with error: No fill."));
  for (int i = 0; i < 3; ++i) {
    BackAndForth();
    Run(30.0, kFrame);
  }
  EXPECT_EQ(network().RequestCount(Format::AppOpen), 1);
  EXPECT_EQ(network().Showing(), std::nullopt);
}

TEST_F(AppOpenTest, ShowFailureRetriesTheSameUnitWhileTheAdIsUsableElseTheNextWrapping) {
  AdManager& manager = Ready();
  // Still usable: the retry reloads the same unit.
  network().FailNextShow();
  BackAndForth();
  Run(0.2);
  EXPECT_TRUE(log_.Contains("App open ad failed to show with error: The ad failed to show."));
  RunUntilRequests(Format::AppOpen, 2, 5.0);
  EXPECT_EQ(LastUnit(Format::AppOpen), "open-0");
  Run(1.0);

  // Expired by the time the retry runs: the next unit, then wrapping to the first.
  for (const char* unit : {"open-1", "open-0"}) {
    // First pass: open-0 fails to show and is five hours old when the retry runs, so open-1 is
    // requested. Second pass: open-1 is the last of two entries, so the retry wraps to open-0.
    ASSERT_TRUE(manager.IsAppOpenAdAvailable());
    int before = network().RequestCount(Format::AppOpen);
    network().FailNextShow();
    BackAndForth();
    Run(0.2);
    AdvanceHours(5.0);
    RunUntilRequests(Format::AppOpen, before + 1, 70.0, kFrame);
    EXPECT_EQ(LastUnit(Format::AppOpen), unit);
    Run(1.0);
  }
}

TEST_F(AppOpenTest, ShowFailuresWaitLongerAndStopAfterTheTwentyFirstButACloseStillReloads) {
  AdManager& manager = Ready();
  for (int failure = 1; failure <= 21; ++failure) {
    ASSERT_TRUE(manager.IsAppOpenAdAvailable()) << failure;
    int before = network().RequestCount(Format::AppOpen);
    network().FailNextShow();
    BackAndForth();
    // Stops at the frame that logs the failure, so hardly any of the retry delay has passed before
    // the wait is measured.
    for (int i = 0; i < 10 && log_.Count("App open ad failed to show with error: ") < failure;
         ++i) {
      Frame();
    }
    ASSERT_EQ(log_.Count("App open ad failed to show with error: "), failure);
    double waited = RunUntilRequests(Format::AppOpen, before + 1, 70.0, kFrame);
    if (failure <= 20) {
      // Doubles up to a cap: failure 1 waits 2 seconds, failure 5 waits 32, failure 6 and later
      // wait 64. The 70-second limit above leaves room for the longest.
      double delay = std::ldexp(1.0, std::min(6, failure));
      EXPECT_GE(waited, delay - 0.1) << failure;
      EXPECT_LE(waited, delay + 3 * kFrame) << failure;
      // Lets the reload answer, or the availability check of the next pass would fail.
      Run(1.0);
    } else {
      EXPECT_EQ(network().RequestCount(Format::AppOpen), before) << "no retry after the stop";
    }
  }
  EXPECT_TRUE(manager.appOpenStoppedForTests());
  EXPECT_EQ(log_.Count("Appopen is not available Right Now"), 1);
  int before = network().RequestCount(Format::AppOpen);
  // No failure is armed this time, so the ad opens and closes within the 4 seconds, and the close
  // alone causes the one new request.
  BackAndForth();
  Run(4.0);
  EXPECT_TRUE(log_.Contains("App open ad closed."));
  EXPECT_EQ(network().RequestCount(Format::AppOpen), before + 1);
}

TEST_F(AppOpenTest, DestroyDropsTheHeldAd) {
  AdManager& manager = Ready();
  manager.DestroyAppOpenAd();
  EXPECT_FALSE(manager.IsAppOpenAdAvailable());
  BackAndForth();
  Run(0.5);
  EXPECT_FALSE(network().IsShowing(Format::AppOpen));
  manager.DestroyAppOpenAd();  // nothing held: nothing happens
}

}  // namespace
}  // namespace ads::testing
