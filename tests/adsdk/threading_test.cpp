/*
 * Checks which thread callbacks run on when main-thread delivery is off, and how work gets back to
 * the main thread. The test thread steps frames and then waits for the service's thread, so that
 * answers and events have settled before they are checked. Recorder notes the thread behind each
 * line, which the tests compare with the main one. Actions given to MainThreadExecutor wait in a
 * queue until a frame runs them.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <atomic>
#include <thread>
#include <vector>

#include "adsdk/test_fixture.h"

namespace adsdk::testing {
namespace {

class ThreadingTest : public AdSdkTest {
 protected:
  // Runs after the base constructor, which turns the option on, so this setting is the one that
  // holds.
  ThreadingTest() { AdService::SetRaiseAdEventsOnMainThread(false); }

  // Steps one frame at a time, letting the service's thread finish after each, until the
  // condition holds.
  template <class Pred>
  bool FramesUntil(Pred done, int maxFrames = 600) {
    // The wait comes after the frame because the frame is what makes answers due. 600 frames of
    // 1/60 s allow 10 s of engine time before giving up with false.
    for (int i = 0; i < maxFrames; ++i) {
      Frame();
      network().WaitForDeliveries();
      if (done()) return true;
    }
    return false;
  }
};

TEST_F(ThreadingTest, CompletionsArriveOnAnotherThreadAndTheExecutorBringsWorkToAFrame) {
  Recorder log;
  InterstitialAd::Load("i", {}, [&log](std::shared_ptr<InterstitialAd> ad, std::optional<AdError>) {
    log.Add(ad ? "loaded" : "empty");
    MainThreadExecutor::ExecuteInUpdate([&log] { log.Add("handed over"); });
  });
  ASSERT_TRUE(FramesUntil([&] { return log.Has("loaded"); }));
  // FramesUntil stops right after the delivery that logged "loaded". The action was queued during
  // that delivery, after the frame had ended, so it has to wait for the next one.
  EXPECT_FALSE(log.Has("handed over"));  // not outside a frame
  Frame();
  ASSERT_EQ(log.Lines(), (std::vector<std::string>{"loaded", "handed over"}));
  auto threads = log.Threads();
  EXPECT_NE(threads[0], mainThread_);
  EXPECT_EQ(threads[1], mainThread_);
}

TEST_F(ThreadingTest, ARewardedAdCanBeShownFromTheServiceThreadAndReportsThere) {
  Recorder log;
  RewardedAd::Load("r", {}, [&log](std::shared_ptr<RewardedAd> ad, std::optional<AdError>) {
    // ASSERT_TRUE returns from this lambda only, which keeps a null ad from being used below; the
    // test itself goes on.
    ASSERT_TRUE(ad);
    Watch(*ad, log);
    ad->Show([&log](const Reward&) { log.Add("reward"); });
    // The last hold is the display's once this callback returns.
  });
  // Half a second of loading and three of display take about 210 frames, well inside the limit of
  // 600.
  ASSERT_TRUE(FramesUntil([&] { return log.Has("closed"); }));
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{"opened", "impression", "paid USD", "reward", "closed"}));
  for (std::thread::id id : log.Threads()) EXPECT_NE(id, mainThread_);
}

TEST_F(ThreadingTest, TheAppStateNotifierFollowsTheMainThreadOption) {
  Recorder log;
  int id = AppStateNotifier::AppStateChanged().Add(
      [&log](AppState state) { log.Add(std::string(AppStateName(state))); });

  engine::Application::SetForeground(false);
  // No frame is stepped here: with the option off, the service's thread delivers the change, and
  // waiting for it is enough.
  network().WaitForDeliveries();
  ASSERT_EQ(log.Lines(), (std::vector<std::string>{"Background"}));
  EXPECT_NE(log.Threads()[0], mainThread_);

  // The option is read anew for later changes, so the handler added earlier now hears them on the
  // main thread.
  AdService::SetRaiseAdEventsOnMainThread(true);
  engine::Application::SetForeground(true);
  EXPECT_EQ(log.Lines().size(), 1u);  // raised during the next frame
  Frame();
  ASSERT_EQ(log.Lines(), (std::vector<std::string>{"Background", "Foreground"}));
  EXPECT_EQ(log.Threads()[1], mainThread_);

  // The notifier is not tied to this test, and the handler refers to the local log, so it has to
  // be removed before the test ends.
  AppStateNotifier::AppStateChanged().Remove(id);
  engine::Application::SetForeground(false);
  Frame();
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(ThreadingTest, TheExecutorRunsActionsFromAnyThreadOnceEachOnTheMainThread) {
  int ran = 0;  // only the main thread touches it
  int offMain = 0;
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&] {
      for (int i = 0; i < 250; ++i) {
        // Captures by reference are sound here because the frame below runs the actions while the
        // locals still exist.
        MainThreadExecutor::ExecuteInUpdate([&] {
          ++ran;
          if (std::this_thread::get_id() != mainThread_) ++offMain;
        });
      }
    });
  }
  // Joining first ensures that all 4 * 250 = 1000 actions are queued before the frame. The zero
  // afterwards shows that none ran on the posting threads.
  for (auto& t : posters) t.join();
  EXPECT_EQ(ran, 0);
  Frame();
  EXPECT_EQ(ran, 1000);
  EXPECT_EQ(offMain, 0);
  // A second frame finds the queue empty; an action left in it would push the count past 1000.
  Frame();
  EXPECT_EQ(ran, 1000);
}

TEST_F(ThreadingTest, AnActionQueuedByAnActionWaitsForTheNextFrame) {
  int stage = 0;
  MainThreadExecutor::ExecuteInUpdate([&] {
    stage = 1;
    MainThreadExecutor::ExecuteInUpdate([&] { stage = 2; });
  });
  // A frame runs only what was queued before it began on the queue. Otherwise an action that keeps
  // queueing itself could stop the frame from ending.
  Frame();
  EXPECT_EQ(stage, 1);
  Frame();
  EXPECT_EQ(stage, 2);
}

TEST_F(ThreadingTest, LoadsFromManyThreadsAreAllRecordedAndAnswered) {
  constexpr int kThreads = 4;
  constexpr int kLoads = 25;
  // About half the loads fail, after 0.2 s. The callback counts an answer of either kind, so the
  // total does not depend on the random fills.
  network().SetRule(Format::Rewarded, {0.5, 0.2, "No fill."});
  // Raised on the service's thread and read by the test thread, hence atomic.
  std::atomic<int> answered{0};
  std::vector<std::thread> loaders;
  for (int t = 0; t < kThreads; ++t) {
    loaders.emplace_back([&answered, t] {
      for (int i = 0; i < kLoads; ++i) {
        RewardedAd::Load(
            fmt::format("r{}", t), {},
            [&answered](std::shared_ptr<RewardedAd>, std::optional<AdError>) { ++answered; });
      }
    });
  }
  for (int f = 0; f < 5; ++f) Frame();  // the network works while loads come in
  for (auto& t : loaders) t.join();
  // The loads that came in during or after the five frames are answered here, until the count
  // reaches 4 * 25 = 100.
  EXPECT_TRUE(FramesUntil([&] { return answered == kThreads * kLoads; }));
  EXPECT_EQ(network().RequestCount(Format::Rewarded), kThreads * kLoads);
}

}  // namespace
}  // namespace adsdk::testing
