/*
 * Drives an AdManager against a simulated ad network and engine clock to pin down how
 * interstitial, rewarded and app-open advertisements load, retry, show and reload. The usual path
 * is to set the network's fill or mode, bring the manager up with Ready, step time until enough
 * requests were made, and then compare request counts, unit ids and log lines. RequestGaps moves
 * the clock while ExpectDelay judges the pauses it returns. Network rules that should affect the
 * first load must be set before Ready, and since log lines may be queued, a frame has to pass
 * before they are looked for.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <ostream>

#include "ads_fixture.h"
#include "engine/time.h"

namespace ads::testing {
namespace {

const double kLatency = adsdk::LoadRule{}.latency;
// A coarse step of 0.05 s, because the retry tests simulate many minutes. It also sets the
// tolerance in ExpectDelay, so a larger step loosens every delay check.
constexpr double kFrame = 1.0 / 20.0;

// Timing helpers shared by the suites below. Both work on the engine's unscaled clock, so no real
// waiting takes place.
class FullScreenTest : public AdsTest {
 protected:
  // Seconds between consecutive requests of the format, until `count` requests were made.
  std::vector<double> RequestGaps(Format format, int count, double limit) {
    std::vector<double> times;
    int seen = network().RequestCount(format);
    // Requests made before the call share one entry, stamped with the time of the call and not
    // their own. The first gap is therefore right only if the call comes straight after the latest
    // request. With 5 requests made and a count of 6, the result is a single gap.
    if (seen > 0) times.push_back(engine::Time::unscaledTime());
    double passed = 0;
    // The limit ends the loop when the manager stops requesting. The result is then shorter than
    // asked for, which is why tests that read the gaps assert the size first.
    while (seen < count && passed < limit) {
      engine_.Step(kFrame);
      passed += kFrame;
      int now = network().RequestCount(format);
      // Several requests made in one step get the same time, giving gaps of zero between them, so
      // no request is lost from the count.
      for (; seen < now; ++seen) times.push_back(engine::Time::unscaledTime());
    }
    std::vector<double> gaps;
    for (std::size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
    return gaps;
  }

  // A retry's pause: the load's answer, then the delay, give or take the frames between.
  static void ExpectDelay(double gap, double delay, const std::string& what) {
    // For a delay of 2 s the gap must lie between latency + 1.98 and latency + 2.15. The lower
    // slack is less than one frame, so a retry that runs a whole frame early fails; the upper one
    // allows three frames for noticing the answer, the due time and the request.
    EXPECT_GE(gap, kLatency + delay - 0.02) << what;
    EXPECT_LE(gap, kLatency + delay + 3 * kFrame) << what;
  }
};

struct RetryCase {
  const char* name;
  Format format;
  const char* stopLine;
  const char* handlerLine;
  const char* errorLine;  // written before the handler's line, if the format has one
  // The expected start of the unit sequence, long enough to show the walk wrapping round to the
  // first unit. Later requests are not compared.
  std::vector<std::string> firstUnits;
};
void PrintTo(const RetryCase& c, std::ostream* os) {
  *os << c.name;
}

class RetryTest : public FullScreenTest, public ::testing::WithParamInterface<RetryCase> {};

// Keeps one format failing from its first load until it gives up, then checks the pauses, the
// units, the log and the final silence.
TEST_P(RetryTest, FailuresWaitLongerEachTimeWalkTheUnitsAndStopAfterTheTwentyFirst) {
  const RetryCase& c = GetParam();
  network().SetFill(c.format, false);
  AdManager& manager = Ready(true, 0.0);
  // Twenty pauses add up to 2 + 4 + 8 + 16 + 32 + 15 * 64 = 1022 s plus the latencies, so the
  // limit of 2000 s leaves ample room.
  std::vector<double> gaps = RequestGaps(c.format, 21, 2000.0);
  ASSERT_EQ(gaps.size(), 20u);
  for (std::size_t i = 0; i < gaps.size(); ++i) {
    // The delay doubles with each failure and is capped at 2^6: i = 0 gives 2 s, i = 4 gives 32 s,
    // and i = 5 onwards gives 64 s.
    ExpectDelay(gaps[i], std::ldexp(1.0, std::min<int>(6, static_cast<int>(i) + 1)),
                "retry " + std::to_string(i + 1));
  }
  std::vector<std::string> units = Units(c.format);
  units.resize(c.firstUnits.size());
  EXPECT_EQ(units, c.firstUnits);

  // The twenty-first failure gives up.
  Run(2.0, kFrame);
  EXPECT_EQ(log_.Count(c.stopLine), 1);
  EXPECT_EQ(log_.Count(c.handlerLine), 21);
  if (c.errorLine) {
    EXPECT_EQ(log_.Count(c.errorLine), 21);
    // std::find compares whole lines, so both texts in the case must be complete. Only the first
    // occurrence of each is compared, which is enough to fix the order within one failure.
    const std::vector<std::string> lines = log_.Lines();
    EXPECT_LT(std::find(lines.begin(), lines.end(), c.errorLine),
              std::find(lines.begin(), lines.end(), c.handlerLine));
  }
  // Far longer than the largest pause of 64 s, so a retry still pending after the stop would show
  // up as a twenty-second request.
  Run(300.0, kFrame);
  EXPECT_EQ(network().RequestCount(c.format), 21);
  EXPECT_EQ(log_.Count(c.stopLine), 1);
  EXPECT_TRUE(c.format == Format::Interstitial ? manager.isInterstitialStoppedForTests()
                                               : manager.isRewardedStoppedForTests());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, RetryTest,
    ::testing::Values(
        RetryCase{"Interstitial",
                  Format::Interstitial,
                  "Interstitail is not available Right Now",
                  "HandleInterstitialFailedToLoad event received with message: No fill.",
                  nullptr,
                  {"inter-0", "inter-1", "inter-2", "inter-0", "inter-1"}},
        RetryCase{"Rewarded",
                  Format::Rewarded,
                  "Rewarded is not available Right Now",
                  "HandleRewardedAdFailedToLoad event received with message: No fill.",
                  "Rewarded ad failed to load with error: No fill.",
                  {"reward-0", "reward-1", "reward-0", "reward-1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Success and the stop are separate states: a load that fills resets the failure count to 0 but
// leaves the format stopped, and it is the stop that suppresses the reload after a close.
TEST_F(FullScreenTest, StoppedInterstitialNoLongerReloadsAfterAClose) {
  network().SetFill(Format::Interstitial, false);
  AdManager& manager = Ready();
  RequestGaps(Format::Interstitial, 21, 2000.0);
  Run(2.0, kFrame);
  ASSERT_TRUE(manager.isInterstitialStoppedForTests());
  network().SetFill(Format::Interstitial, true);
  manager.RequestInterstitial();  // a screen's request still loads
  Run(1.0, kFrame);
  EXPECT_EQ(manager.interstitialFailedCounterForTests(), 0);
  EXPECT_TRUE(manager.isInterstitialStoppedForTests());
  manager.ShowInterstitial();
  Run(5.0, kFrame);
  EXPECT_TRUE(log_.Contains("Interstitial ad closed."));
  // Twenty-one failed requests plus the explicit one. A reload after the close would make it 23.
  EXPECT_EQ(network().RequestCount(Format::Interstitial), 22);
}

// With one unit the walk has nowhere to go and must come back to the same index rather than run
// past the end of the list.
TEST_F(FullScreenTest, SingleUnitListRetriesTheSameUnit) {
  config.interstitalAdIds = {"only"};
  config.rewardedAdIds = {"only-reward"};
  network().SetFillAll(false);
  Ready();
  RequestGaps(Format::Interstitial, 3, 30.0);
  // Both formats fail side by side, so this call finds the rewarded requests nearly complete. It
  // has to return before the interstitial's fourth request, due 8 s after its third failure, or
  // the exact comparison with three units would break.
  RequestGaps(Format::Rewarded, 3, 30.0);
  EXPECT_EQ(Units(Format::Interstitial), std::vector<std::string>(3, "only"));
  EXPECT_EQ(Units(Format::Rewarded), std::vector<std::string>(3, "only-reward"));
}

// Three failures walk inter-0, inter-1 and inter-2, so the fourth request wraps to inter-0 and
// fills. The second half shows that the reset count makes the next failure wait 2 s again instead
// of 16 s.
TEST_F(FullScreenTest, InterstitialSuccessResetsItsCountAndAClosedOneReloadsItsUnit) {
  network().SetFill(Format::Interstitial, false);
  AdManager& manager = Ready();
  RequestGaps(Format::Interstitial, 3, 60.0);
  // RequestGaps returned in the step that made the third request, so that load is still unanswered
  // here. The test relies on it failing all the same: the new setting applies to requests made
  // from now on.
  network().SetFill(Format::Interstitial, true);
  RequestGaps(Format::Interstitial, 4, 60.0);  // the third retry fills
  Run(1.0, kFrame);
  EXPECT_EQ(manager.interstitialFailedCounterForTests(), 0);
  EXPECT_EQ(LastUnit(Format::Interstitial), "inter-0");

  // Turned off before the show so that the reload after the close is the load that fails.
  network().SetFill(Format::Interstitial, false);
  manager.ShowInterstitial();
  Frame();
  EXPECT_TRUE(network().IsShowing(Format::Interstitial));
  // Closes by itself after 3 s; the reload is from the same unit, and its failure waits 2 s.
  RequestGaps(Format::Interstitial, 5, 10.0);
  EXPECT_EQ(LastUnit(Format::Interstitial), "inter-0");
  // Five requests exist already and the last was made in the step just before, so the one gap
  // returned is the pause after the reload's failure.
  std::vector<double> gaps = RequestGaps(Format::Interstitial, 6, 10.0);
  ASSERT_EQ(gaps.size(), 1u);
  ExpectDelay(gaps[0], 2.0, "first failure after a success");
  EXPECT_EQ(LastUnit(Format::Interstitial), "inter-1");
}

// The counterpart of the interstitial test with the opposite rule: a rewarded load that fills does
// not reset the failure count, so later failures carry on from the earlier delays.
TEST_F(FullScreenTest, RewardedSuccessKeepsItsCountAndAClosedOneReloadsItsUnit) {
  network().SetFill(Format::Rewarded, false);
  AdManager& manager = Ready();
  RequestGaps(Format::Rewarded, 3, 60.0);
  network().SetFill(Format::Rewarded, true);
  RequestGaps(Format::Rewarded, 4, 60.0);
  Run(1.0, kFrame);
  // Three failures came before the fill and the count still says 3. The units went reward-0,
  // reward-1, reward-0, reward-1, which makes reward-1 the one held.
  EXPECT_EQ(manager.rewardedFailedCounterForTests(), 3);
  EXPECT_EQ(LastUnit(Format::Rewarded), "reward-1");
  ASSERT_TRUE(manager.IsRewardedAvailable());

  network().SetFill(Format::Rewarded, false);
  manager.ShowRewardedAd();
  RequestGaps(Format::Rewarded, 5, 10.0);
  EXPECT_EQ(LastUnit(Format::Rewarded), "reward-1");
  std::vector<double> gaps = RequestGaps(Format::Rewarded, 6, 30.0);
  ASSERT_EQ(gaps.size(), 1u);
  // The count goes from 3 to 4, so the pause is 2^4 = 16 s. Had the success reset it, the pause
  // would be 2 s.
  ExpectDelay(gaps[0], 16.0, "fourth failure");
}

// The request member is called directly to put a second load in flight next to the pending retry,
// and retryUnit is the unit that retry must then use.
struct LateSuccessCase {
  const char* name;
  Format format;
  void (AdManager::*request)();
  const char* retryUnit;
};
void PrintTo(const LateSuccessCase& c, std::ostream* os) {
  *os << c.name;
}

class LateSuccessTest : public FullScreenTest,
                        public ::testing::WithParamInterface<LateSuccessCase> {};

// Two loads in flight: the first fails, the second fills before the first one's retry runs.
// The interstitial retry then stays on its unit; the rewarded one always moves on.
TEST_P(LateSuccessTest, RetryAfterALaterSuccess) {
  const LateSuccessCase& c = GetParam();
  AdManager& manager = Ready();
  network().SetFill(c.format, false);
  (manager.*c.request)();
  Run(1.0, kFrame);  // failed; the retry is due 2 s later
  network().SetFill(c.format, true);
  (manager.*c.request)();
  Run(1.0, kFrame);  // filled
  // The three are the one from Ready, the one that failed and the one that filled. The failure
  // came a latency after its request, so its 2 s retry is not yet due after the two one-second
  // runs; a fourth request here would mean the order under test was lost.
  ASSERT_EQ(network().RequestCount(c.format), 3);
  RunUntilRequests(c.format, 4, 3.0, kFrame);
  EXPECT_EQ(LastUnit(c.format), c.retryUnit);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, LateSuccessTest,
    ::testing::Values(LateSuccessCase{"Interstitial", Format::Interstitial,
                                      &AdManager::RequestInterstitial, "inter-0"},
                      LateSuccessCase{"Rewarded", Format::Rewarded,
                                      &AdManager::CreateAndLoadRewardedAd, "reward-1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Boot is used instead of Ready so that the first load is still unanswered at the show. Never
// having held an advertisement is a silent case: no error line and no extra request, unlike the
// spent one in the next test.
TEST_F(FullScreenTest, ShowInterstitialBeforeAnyLoadDoesNothing) {
  engine::Settings::SetInt(progress::kConsentShown, 1);
  Boot();
  AdManager::Instance()->ShowInterstitial();
  Run(1.0);
  EXPECT_EQ(network().Showing(), std::nullopt);
  EXPECT_EQ(network().RequestCount(Format::Interstitial), 1);
  EXPECT_FALSE(log_.Contains("Interstital is Not Avaliable"));
}

// Manual mode keeps the first advertisement on display, so the second show finds one that is held
// but no longer showable. That case writes an error and requests from the same unit at once.
TEST_F(FullScreenTest, ShowInterstitialWhenTheHeldOneIsSpentSaysSoAndRequestsAgain) {
  network().SetManual(true);
  AdManager& manager = Ready();
  std::vector<std::string> errors;
  int sink = engine::Log::AddSink([&errors](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Error) errors.emplace_back(line);
  });
  manager.ShowInterstitial();
  Frame();
  ASSERT_TRUE(network().IsShowing(Format::Interstitial));
  manager.ShowInterstitial();  // the held one is on display: no longer showable
  // The sink writes into the local errors vector, so it has to be taken out while that vector
  // still exists.
  engine::Log::RemoveSink(sink);
  EXPECT_EQ(errors, std::vector<std::string>{"Interstital is Not Avaliable Requesting Again*****"});
  EXPECT_EQ(network().RequestCount(Format::Interstitial), 2);
  EXPECT_EQ(LastUnit(Format::Interstitial), "inter-0");
}

class RewardedShowTest : public FullScreenTest {
 protected:
  // The amount of 10 reappears in the log lines the tests below look for.
  RewardedShowTest() { network().SetRewardItem({"coins", 10}); }
  // Counts raises into a caller's variable, which must outlive the listener. Returns the id from
  // Add, so a test can remove the listener again.
  int Listen(AdManager& manager, int& calls) {
    return manager.onRewardedAdComplete.Add([&calls] { ++calls; });
  }
};

TEST_F(RewardedShowTest, NothingHeldShowsTheToastAndRequestsWithoutAnEvent) {
  network().SetFill(Format::Rewarded, false);
  AdManager& manager = Ready();
  int calls = 0;
  Listen(manager, calls);
  int before = network().RequestCount(Format::Rewarded);
  manager.ShowRewardedAd();
  EXPECT_EQ(engine::Toast::shown(),
            std::vector<std::string>{std::string(AdManager::kNoVideoToast)});
  // Checked before any time passes, because the new request fails too and its retry would raise
  // the count further.
  EXPECT_EQ(network().RequestCount(Format::Rewarded), before + 1);
  Run(5.0);
  EXPECT_TRUE(log_.Contains("Rewarded ad is not ready yet."));
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(manager.IsRewardedAvailable());
}

// Checks the order by queueing: the listener and the manager both put their lines into the same
// main-thread queue, so the order of the lines tells which was queued first.
TEST_F(RewardedShowTest, RewardRaisesEveryListenerBeforeItsLogLine) {
  AdManager& manager = Ready();
  ASSERT_TRUE(manager.IsRewardedAvailable());
  // The listener's own status line, queued the way the manager queues its lines, lands
  // before the reward's line only if the event is raised first.
  manager.onRewardedAdComplete.Add([] {
    adsdk::MainThreadExecutor::ExecuteInUpdate([] { engine::Log::Info("listener paid"); });
  });
  int second = 0;
  Listen(manager, second);
  int removed = 0;
  // Listen runs first and adds the listener, then its id goes straight to Remove. The count must
  // stay 0 while the two other listeners are still called.
  manager.onRewardedAdComplete.Remove(Listen(manager, removed));

  manager.ShowRewardedAd();
  Run(4.0);  // closes by itself after granting the reward
  const std::vector<std::string> lines = log_.Lines();
  auto paid = std::find(lines.begin(), lines.end(), "listener paid");
  auto granted = std::find(lines.begin(), lines.end(), "Rewarded ad granted a reward: 10");
  ASSERT_NE(paid, lines.end());
  ASSERT_NE(granted, lines.end());
  EXPECT_LT(paid, granted);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(log_.Count("Rewarded ad granted a reward: 10"), 1);
  EXPECT_TRUE(log_.Contains("Rewarded ad closed."));
  EXPECT_TRUE(engine::Toast::shown().empty());
  // The next one comes from the same unit.
  EXPECT_EQ(Units(Format::Rewarded), (std::vector<std::string>{"reward-0", "reward-0"}));
}

// Goes through two ways of ending without a reward, an early close and a failed show, and follows
// the reloads: the first load, the one after the close, the one after the spent show and the one
// after the forced failure make four requests.
TEST_F(RewardedShowTest, NoEventWhenClosedEarlyOrWhenTheShowFails) {
  network().SetManual(true);
  AdManager& manager = Ready();
  int calls = 0;
  Listen(manager, calls);

  manager.ShowRewardedAd();
  Frame();
  ASSERT_TRUE(network().Close());  // before the reward
  Frame();
  EXPECT_EQ(network().RequestCount(Format::Rewarded), 2);
  EXPECT_FALSE(manager.IsRewardedAvailable());  // still held, but spent
  // Pressed again before the replacement loaded: the spent one is asked to show again.
  manager.ShowRewardedAd();
  Run(0.1);
  // The toast belongs to the case where nothing is held. Here the spent advertisement is still
  // held, so the show is attempted and fails, and that failure requests the third load.
  EXPECT_TRUE(engine::Toast::shown().empty());
  EXPECT_TRUE(
      log_.Contains("Rewarded ad failed to show with error: The ad has already been shown."));
  EXPECT_EQ(Units(Format::Rewarded), std::vector<std::string>(3, "reward-0"));

  // Gives the replacement time to load, so the next failure comes from FailNextShow and not from a
  // spent advertisement.
  Run(1.0);
  network().FailNextShow();
  manager.ShowRewardedAd();
  Run(1.0);
  EXPECT_EQ(network().RequestCount(Format::Rewarded), 4);
  EXPECT_EQ(calls, 0);
}

TEST_F(RewardedShowTest, ManualRewardIsPaidOncePerShowing) {
  network().SetManual(true);
  AdManager& manager = Ready();
  int calls = 0;
  Listen(manager, calls);
  manager.ShowRewardedAd();
  Frame();
  ASSERT_TRUE(network().GrantReward());
  EXPECT_FALSE(network().GrantReward());
  Frame();
  ASSERT_TRUE(network().Close());
  Run(0.1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(network().IsShowing(Format::Rewarded));
}

TEST_F(RewardedShowTest, RewardAmountIsWrittenInPlainDecimals) {
  AdManager& manager = Ready();
  // 1e20 and 0.0001 are values for which a shortest-form writer such as std::to_chars would choose
  // 1e+20 and 1e-04. The log must spell out the digits instead.
  for (double amount : {2.5, 1e20, 0.0001}) manager.GrantRewardForTests(amount);
  Frame();
  EXPECT_TRUE(log_.Contains("Rewarded ad granted a reward: 2.5"));
  EXPECT_TRUE(log_.Contains("Rewarded ad granted a reward: 100000000000000000000"));
  EXPECT_TRUE(log_.Contains("Rewarded ad granted a reward: 0.0001"));
}

TEST_F(FullScreenTest, EventsOfTheShownAdsAreLogged) {
  network().SetRewardItem({"coins", 3});
  AdManager& manager = Ready();
  manager.ShowInterstitial();
  // Four seconds cover the advertisement's own closing after 3 s, so the screen is free for the
  // rewarded one.
  Run(4.0);
  manager.ShowRewardedAd();
  Run(4.0);
  for (const char* line :
       {"Interstitial ad loaded.", "Interstitial ad opening.",
        "Interstitial ad recorded an impression.", "Interstitial ad closed.", "Rewarded ad loaded.",
        "Rewarded ad opening.", "Rewarded ad recorded an impression.", "Rewarded ad closed.",
        "HandleRewardedAdLoaded event received"}) {
    EXPECT_TRUE(log_.Contains(line)) << line;
  }
  // The paid line keeps its format exactly, without a closing parenthesis.
  bool paid = false;
  for (const auto& line : log_.Lines()) {
    if (line.starts_with("Interstitial ad received a paid event. (currency: ")) {
      paid = line.find(", value: ") != std::string::npos && line.back() != ')';
    }
  }
  EXPECT_TRUE(paid);
}

struct StopCase {
  const char* name;
  Format format;
  void (AdManager::*request)();
  int requestsAfterStop;  // made by the retry that was due before the stop
  const char* handlerLine;
  const char* stopLine;
};
void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.name;
}

class RetryAtStopTest : public FullScreenTest, public ::testing::WithParamInterface<StopCase> {};

// Two loads fail around the limit: the twentieth failure schedules a retry, the
// twenty-first stops the format. The interstitial retry then does nothing; the rewarded
// one does not look at the stop and loads once more.
TEST_P(RetryAtStopTest, RetryScheduledBeforeTheStop) {
  const StopCase& c = GetParam();
  network().SetFill(c.format, false);
  AdManager& manager = Ready(true, 0.0);
  // Returns in the step that made the twentieth request, before its answer. The request that
  // follows therefore joins it in flight and becomes the twenty-first failure.
  RequestGaps(c.format, 20, 2000.0);
  (manager.*c.request)();  // in flight with the twentieth
  Run(1.0, kFrame);
  ASSERT_EQ(network().RequestCount(c.format), 21);
  ASSERT_TRUE(c.format == Format::Interstitial ? manager.isInterstitialStoppedForTests()
                                               : manager.isRewardedStoppedForTests());
  // The twentieth failure's retry waits 64 s, so 200 s are enough for it to come due. The
  // interstitial total stays at 21 and the rewarded total becomes 22.
  Run(200.0, kFrame);
  EXPECT_EQ(network().RequestCount(c.format), 21 + c.requestsAfterStop);
  // A failure once stopped changes nothing and writes no handler line.
  EXPECT_EQ(log_.Count(c.handlerLine), 21);
  EXPECT_EQ(log_.Count(c.stopLine), 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, RetryAtStopTest,
                         ::testing::Values(StopCase{"Interstitial", Format::Interstitial,
                                                    &AdManager::RequestInterstitial, 0,
                                                    "HandleInterstitialFailedToLoad event received",
                                                    "Interstitail is not available"},
                                           StopCase{"Rewarded", Format::Rewarded,
                                                    &AdManager::CreateAndLoadRewardedAd, 1,
                                                    "HandleRewardedAdFailedToLoad event received",
                                                    "Rewarded is not available"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ShowFailureCase {
  const char* name;
  Format format;
  const char* line;
  int reloads;  // requests the failure leads to, all from the unit that failed to show
};
void PrintTo(const ShowFailureCase& c, std::ostream* os) {
  *os << c.name;
}

class ShowFailureTest : public FullScreenTest,
                        public ::testing::WithParamInterface<ShowFailureCase> {};

// Compares against the count and unit taken before the show, so only what the failure itself
// causes is measured.
TEST_P(ShowFailureTest, FailedShowIsLoggedAndReloadedByFormat) {
  const ShowFailureCase& c = GetParam();
  AdManager& manager = Ready();
  const std::string unit = LastUnit(c.format);
  const int before = network().RequestCount(c.format);
  network().FailNextShow();
  switch (c.format) {
    case Format::Interstitial:
      manager.ShowInterstitial();
      break;
    case Format::Rewarded:
      manager.ShowRewardedAd();
      break;
    // An app-open advertisement has no show call here; going to the background and back is what
    // triggers it.
    default:
      engine::Application::SetForeground(false);
      engine::Application::SetForeground(true);
      break;
  }
  // Longer than the largest retry pause of 64 s, so a delayed reload would also be counted.
  Run(70.0, kFrame);
  EXPECT_EQ(log_.Count(c.line), 1);
  EXPECT_EQ(network().Showing(), std::nullopt);
  EXPECT_EQ(network().RequestCount(c.format), before + c.reloads);
  EXPECT_EQ(LastUnit(c.format), unit);
  EXPECT_FALSE(log_.Contains("Interstital is Not Avaliable"));
  if (c.format == Format::Interstitial) {
    // Not reloaded: the one that failed is still showable and is shown next time.
    manager.ShowInterstitial();
    Frame();
    EXPECT_TRUE(network().IsShowing(Format::Interstitial));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ShowFailureTest,
    ::testing::Values(
        ShowFailureCase{"Interstitial", Format::Interstitial,
                        "Interstitial ad failed to show with error: The ad failed to show.", 0},
        ShowFailureCase{"Rewarded", Format::Rewarded,
                        "Rewarded ad failed to show with error: The ad failed to show.", 1},
        ShowFailureCase{"AppOpen", Format::AppOpen,
                        "App open ad failed to show with error: The ad failed to show.", 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct EmptyCase {
  const char* name;
  Format format;
  const char* line;
  const char* notWritten;  // the failure bookkeeping that must not run
};
void PrintTo(const EmptyCase& c, std::ostream* os) {
  *os << c.name;
}

class EmptyAnswerTest : public FullScreenTest, public ::testing::WithParamInterface<EmptyCase> {};

// A load answered with neither an advertisement nor an error: one line, and nothing else.
TEST_P(EmptyAnswerTest, IsLoggedAndNeitherHeldNorRetried) {
  const EmptyCase& c = GetParam();
  // Set before Ready so that the very first load gets the empty answer. The other fields of the
  // rule keep their defaults.
  network().SetRule(c.format, adsdk::LoadRule{.answerEmpty = true});
  AdManager& manager = Ready();
  Run(200.0, kFrame);
  EXPECT_EQ(log_.Count(c.line), 1);
  EXPECT_EQ(log_.Count(c.notWritten), 0);
  // After 200 s a retry of any length up to 64 s would have been made, so a single request proves
  // that none was scheduled.
  EXPECT_EQ(network().RequestCount(c.format), 1);
  EXPECT_EQ(manager.interstitialFailedCounterForTests(), 0);
  EXPECT_EQ(manager.rewardedFailedCounterForTests(), 0);
  EXPECT_EQ(manager.appOpenFailedCounterForTests(), 0);
  // Tries to show the format under test; the other formats loaded normally and may appear, so the
  // checks below look only at c.format. An interstitial never held takes the silent path, without
  // the error line.
  manager.ShowInterstitial();
  engine::Application::SetForeground(false);
  engine::Application::SetForeground(true);
  Run(0.2);
  if (c.format == Format::Rewarded) {
    EXPECT_FALSE(manager.IsRewardedAvailable());
    manager.ShowRewardedAd();
    EXPECT_EQ(engine::Toast::shown(),
              std::vector<std::string>{std::string(AdManager::kNoVideoToast)});
  } else {
    EXPECT_FALSE(network().IsShowing(c.format));
    EXPECT_FALSE(log_.Contains("Interstital is Not Avaliable"));
  }
}

// The Handle texts are only beginnings, shared by the loaded and the failed handler lines, so a
// count of zero rules out both.
INSTANTIATE_TEST_SUITE_P(
    Formats, EmptyAnswerTest,
    ::testing::Values(EmptyCase{"Interstitial", Format::Interstitial,
                                "Interstitial ad failed to load.", "HandleInterstitial"},
                      EmptyCase{"Rewarded", Format::Rewarded, "Rewarded ad failed to load.",
                                "HandleRewarded"},
                      EmptyCase{"AppOpen", Format::AppOpen, "App open ad failed to load.",
                                "App Open ad loaded."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ads::testing
