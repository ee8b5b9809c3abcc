// What the race asks of the advertising service: its banner at the start, and an
// interstitial at each way out of a race and out of the pause panel.
#include "adsdk/network.h"
#include "race_fixture.h"

namespace race_test {
namespace {

using adsdk::Format;

class RaceAdsTest : public RaceTest {
 protected:
  RaceAdsTest() {
    net().SetManual(true);  // an interstitial stays up until the test closes it
    Click("AcceptGDPRConsent");
    Seconds(2);
  }
  static adsdk::SimulatedNetwork& net() { return adsdk::SimulatedNetwork::Get(); }

  // Whether an interstitial came up; it is closed and the next one loaded.
  bool InterstitialShown() {
    Frames(2);
    const bool shown = net().IsShowing(Format::Interstitial);
    net().Close();
    Seconds(1.5);
    return shown;
  }
};

TEST_F(RaceAdsTest, TheRaceRequestsItsBannerBeforeTheLineup) {
  const int before = net().RequestCount(Format::Banner);
  StartRace({});
  EXPECT_EQ(net().RequestCount(Format::Banner), before + 1);
  Seconds(1);
  EXPECT_TRUE(net().IsShowing(Format::Banner));
}

TEST_F(RaceAdsTest, EachWayOutOfARaceOrThePausePanelShowsAnInterstitial) {
  struct Case {
    const char* button;
    bool interstitial;
  };
  StartRace({.laps = 1, .opponents = 1});
  GoAndHold();
  ASSERT_FALSE(net().IsShowing(Format::Interstitial));
  for (Case c : {Case{"PauseButton", false}, Case{"ResumeButton", true}}) {
    Click(c.button);
    EXPECT_EQ(InterstitialShown(), c.interstitial) << c.button;
  }

  // The result and the failed panel each come with one.
  PlayerLap();
  Seconds(10.4);
  EXPECT_FALSE(net().IsShowing(Format::Interstitial));
  Seconds(0.2);
  ASSERT_TRUE(Active("resultpanel"));
  EXPECT_TRUE(InterstitialShown());
  StartRace({.laps = 2, .opponents = 1, .raceType = "knockout"});
  GoAndHold();
  SetCounts(0, {100});
  OpponentLap(0);
  ASSERT_TRUE(Active("failedPanel"));
  EXPECT_TRUE(InterstitialShown());

  // Leaving: Retry and Home show one before the load, Next of a quick race does not.
  StartRace({.laps = 1, .opponents = 1});
  GoAndHold();
  PlayerLap();
  Seconds(10.6);
  ASSERT_TRUE(InterstitialShown());
  Click("resultpanel/NextButton");
  EXPECT_FALSE(InterstitialShown());
  for (const char* button : {"pausePanel/RetryButton", "pausePanel/HomeButton"}) {
    StartRace({.opponents = 1});
    Go();
    Click("PauseButton");
    Click(button);
    EXPECT_TRUE(InterstitialShown()) << button;
  }
}

}  // namespace
}  // namespace race_test

namespace race_test {
namespace {

// The advertisement's screen covers the race: nothing of the game runs until it closes,
// while the advertisement's own clock goes on.
TEST_F(RaceAdsTest, AnInterstitialOnResumeStandsTheRaceStillUntilItCloses) {
  StartRace({.laps = 3, .opponents = 2});
  Go();
  Seconds(2);
  Click("PauseButton");
  Click("ResumeButton");
  Frames(1);
  ASSERT_TRUE(net().IsShowing(Format::Interstitial));
  const int ticks = gm().ClockTicks();
  const std::string clock = Text("timeTxt");
  const engine::vec3 rival = gm().position_cars[1]->transform().position();
  const double gameTime = engine::Time::time();

  Seconds(2.5);
  EXPECT_EQ(gm().ClockTicks(), ticks);
  EXPECT_EQ(Text("timeTxt"), clock);
  EXPECT_EQ(gm().position_cars[1]->transform().position(), rival);
  EXPECT_EQ(engine::Time::time(), gameTime);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);  // nobody paused the game
  ASSERT_TRUE(net().Showing().has_value());
  EXPECT_GE(net().Showing()->secondsOnScreen, 2.4);

  ASSERT_TRUE(net().Close());
  Seconds(1);
  EXPECT_GT(gm().ClockTicks(), ticks + 20);
  EXPECT_NE(gm().position_cars[1]->transform().position(), rival);
}

}  // namespace
}  // namespace race_test
