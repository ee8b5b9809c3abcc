/*
 * Follows full-screen ads from Show to closing and checks the order of their events and the state
 * of the display. An ad comes from Loaded, is watched by a Recorder, is shown, and then closes by
 * itself after three seconds or, in manual mode, when the test calls Close. The network has one
 * display for all full-screen formats, so a show can be refused while it is taken. Calls on the
 * network act at once, while the events they cause reach the log in a later frame.
 */
#include <gtest/gtest.h>

#include "adsdk/test_fixture.h"

namespace adsdk::testing {
namespace {

using ShowTest = AdSdkTest;
using Lines = std::vector<std::string>;

TEST_F(ShowTest, AShownAdOpensAndClosesByItselfAfterThreeSeconds) {
  // The rewarded format is left out because it adds a reward line; it has its own test below.
  for (Format format : {Format::Interstitial, Format::AppOpen}) {
    SCOPED_TRACE(FormatName(format));
    auto ad = Loaded(format);
    Recorder log;
    Watch(*ad, log);
    Show(*ad, log);
    // The ad is used up by the call to Show itself, before any frame has run.
    EXPECT_FALSE(ad->CanShowAd());
    Frame();
    EXPECT_EQ(log.Lines(), (Lines{"opened", "impression", "paid USD"}));
    ASSERT_TRUE(network().Showing());
    EXPECT_EQ(network().Showing()->format, format);
    EXPECT_TRUE(network().IsShowing(format));
    // One frame and 2.9 s stay just under the three seconds; the next 0.2 s carries the ad past
    // them.
    Run(2.9);
    EXPECT_FALSE(log.Has("closed"));
    Run(0.2);
    EXPECT_EQ(log.Lines().back(), "closed");
    EXPECT_FALSE(network().Showing());
    EXPECT_FALSE(network().IsShowing(format));
  }
}

TEST_F(ShowTest, ARewardedAdGrantsItsRewardJustBeforeClosingByItself) {
  network().SetRewardItem({"gems", 5});
  auto ad = Loaded(Format::Rewarded);
  Recorder log;
  Watch(*ad, log);
  Show(*ad, log);
  // The reward is earned by staying to the end, so at 2.9 s it must still be missing. The full
  // list then fixes its place before "closed".
  Run(2.9);
  EXPECT_FALSE(log.Has("reward gems 5"));
  Run(0.2);
  EXPECT_EQ(log.Lines(), (Lines{"opened", "impression", "paid USD", "reward gems 5", "closed"}));
}

TEST_F(ShowTest, ManualModeKeepsTheAdUpUntilTheUserActs) {
  network().SetManual(true);
  auto ad = Loaded(Format::Rewarded);
  Recorder log;
  Watch(*ad, log);
  Show(*ad, log);
  // Ten seconds is far beyond the usual three, so an automatic close would have shown by now.
  Run(10.0);
  ASSERT_TRUE(network().Showing());
  EXPECT_EQ(network().Showing()->format, Format::Rewarded);
  EXPECT_FALSE(log.Has("closed"));

  EXPECT_TRUE(network().GrantReward());
  EXPECT_FALSE(network().GrantReward());  // once per showing
  Frame();
  EXPECT_TRUE(network().Showing()->rewardGranted);
  EXPECT_TRUE(network().Close());
  // The first Close has already freed the display, so the second finds nothing to close, even
  // though "closed" is logged only in the next frame.
  EXPECT_FALSE(network().Close());
  Frame();
  EXPECT_EQ(log.Lines(), (Lines{"opened", "impression", "paid USD", "reward coins 10", "closed"}));
  EXPECT_FALSE(network().Showing());
  EXPECT_FALSE(network().GrantReward());
}

TEST_F(ShowTest, ClosingARewardedAdBeforeTheRewardGrantsNothing) {
  auto ad = Loaded(Format::Rewarded);
  Recorder log;
  Watch(*ad, log);
  Show(*ad, log);
  Run(1.0);
  EXPECT_TRUE(network().Close());
  // The run goes past the moment at which the ad would have ended by itself, so a reward still
  // pending after the early close would be caught.
  Run(5.0);
  EXPECT_TRUE(log.Has("closed"));
  EXPECT_FALSE(log.Has("reward coins 10"));
}

TEST_F(ShowTest, OnlyARewardedAdOnDisplayCanGrantAReward) {
  network().SetManual(true);
  EXPECT_FALSE(network().GrantReward());
  auto ad = Loaded(Format::Interstitial);
  Recorder log;
  Show(*ad, log);
  Frame();
  EXPECT_FALSE(network().GrantReward());
}

TEST_F(ShowTest, AFailedShowReportsTheErrorAndLeavesTheAdShowable) {
  for (Format format : kFullScreenFormats) {
    SCOPED_TRACE(FormatName(format));
    auto ad = Loaded(format);
    Recorder log;
    Watch(*ad, log);
    network().FailNextShow();
    Show(*ad, log);
    Frame();
    EXPECT_EQ(log.Lines(), (Lines{"failed: The ad failed to show."}));
    EXPECT_FALSE(network().Showing());
    // A failed show does not use the ad up, so the same object can be shown again without a new
    // load.
    EXPECT_TRUE(ad->CanShowAd());

    Show(*ad, log);  // the failure was for one show only
    Frame();
    EXPECT_TRUE(log.Has("opened"));
    Run(3.1);
    EXPECT_TRUE(log.Has("closed"));
  }
}

TEST_F(ShowTest, AShownOrDestroyedAdCannotBeShownAgain) {
  struct Case {
    const char* name;
    bool destroy;
    const char* error;
  };
  for (const Case& c : {Case{"shown", false, "failed: The ad has already been shown."},
                        Case{"destroyed", true, "failed: The ad has been destroyed."}}) {
    SCOPED_TRACE(c.name);
    auto ad = Loaded(Format::Rewarded);
    Recorder log;
    if (c.destroy) {
      ad->Destroy();
    } else {
      Show(*ad, log);
      Run(3.1);
    }
    EXPECT_FALSE(ad->CanShowAd());
    // The events are watched only from the second attempt on. The first show may already have
    // logged its reward through Show, so the check looks for one line instead of comparing the
    // list.
    Watch(*ad, log);
    Show(*ad, log);
    Run(3.1);
    EXPECT_TRUE(log.Has(c.error));
    EXPECT_FALSE(network().Showing());
  }
}

TEST_F(ShowTest, ASecondFullScreenAdCannotOpenOverTheFirst) {
  network().SetManual(true);
  auto first = Loaded(Format::Interstitial);
  auto second = Loaded(Format::AppOpen);
  Recorder firstLog;
  Recorder secondLog;
  Watch(*first, firstLog);
  Watch(*second, secondLog);
  Show(*first, firstLog);
  // No frame runs between the two shows, so the order of the calls decides which ad gets the
  // display. The refused one stays showable.
  Show(*second, secondLog);
  Frame();
  EXPECT_EQ(secondLog.Lines(), (Lines{"failed: Another full-screen ad is already showing."}));
  EXPECT_TRUE(second->CanShowAd());
  EXPECT_EQ(network().Showing()->format, Format::Interstitial);
}

TEST_F(ShowTest, DestroyingTheAdOnDisplayLeavesItUpUntilTheUserClosesIt) {
  auto ad = Loaded(Format::Interstitial);
  Recorder log;
  Watch(*ad, log);
  Show(*ad, log);
  Frame();
  ad->Destroy();
  ad.reset();  // the display keeps its own hold
  Run(1.0);
  EXPECT_TRUE(network().IsShowing(Format::Interstitial));
  // The total is now just over 3.1 s. The handlers still hear "closed" after Destroy, so the
  // recorder has to outlive the showing and not just the ad pointer.
  Run(2.1);
  EXPECT_TRUE(log.Has("closed"));
}

TEST_F(ShowTest, AClickReachesOnlyTheAdOfThatFormatOnDisplay) {
  auto ad = Loaded(Format::AppOpen);
  Recorder log;
  Watch(*ad, log);
  EXPECT_FALSE(network().Click(Format::AppOpen));
  Show(*ad, log);
  // An ad is on display, but of another format, so the click is refused and leaves no line in the
  // log.
  EXPECT_FALSE(network().Click(Format::Interstitial));
  EXPECT_TRUE(network().Click(Format::AppOpen));
  Frame();
  EXPECT_EQ(log.Lines(), (Lines{"opened", "impression", "paid USD", "clicked"}));
}

}  // namespace
}  // namespace adsdk::testing
