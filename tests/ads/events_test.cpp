#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <ostream>

#include "ads_fixture.h"
#include "engine/time.h"

namespace ads::testing {
namespace {

struct EventCase {
  const char* name;
  Format format;
  std::vector<std::string> once;   // each written exactly once
  std::vector<std::string> never;  // events the manager does not listen to
  const char* paid;                // the paid line's first part
};
void PrintTo(const EventCase& c, std::ostream* os) {
  *os << c.name;
}

class EventLineTest : public AdsTest, public ::testing::WithParamInterface<EventCase> {
 protected:
  static bool IsFullScreen(Format f) {
    return f == Format::Interstitial || f == Format::Rewarded || f == Format::AppOpen;
  }
  // Lines of the exact paid format: no closing parenthesis, the value a whole number.
  int PaidLines(const std::string& what) const {
    const std::string head = what + " (currency: USD, value: ";
    int found = 0;
    for (const auto& line : log_.Lines()) {
      if (!line.starts_with(head)) continue;
      std::string value = line.substr(head.size());
      if (!value.empty() && std::all_of(value.begin(), value.end(),
                                        [](unsigned char ch) { return std::isdigit(ch); })) {
        ++found;
      }
    }
    return found;
  }
};

// Brings the format on screen, lets the user tap it and, for a full-screen one, close it.
TEST_P(EventLineTest, EveryEventOfTheViewOnScreenIsLoggedOnce) {
  const EventCase& c = GetParam();
  network().SetManual(true);
  AdManager& manager = Ready();
  switch (c.format) {
    case Format::Interstitial:
      manager.ShowInterstitial();
      break;
    case Format::Rewarded:
      manager.ShowRewardedAd();
      break;
    case Format::AppOpen:
      engine::Application::SetForeground(false);
      engine::Application::SetForeground(true);
      break;
    case Format::Rectangle:
      manager.RequestRectangleAd();
      break;
    case Format::Banner:
      break;  // the ready step's main-menu banner
  }
  Run(1.0);
  ASSERT_TRUE(network().IsShowing(c.format));
  const auto frames = engine::Time::frameCount();
  Run(0.5);
  // The manager pauses nothing. A full-screen advertisement's screen covers the game's, so
  // no frame of the game runs under it; a view on the game's screen lets the game run on.
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  if (IsFullScreen(c.format)) {
    EXPECT_EQ(engine::Time::frameCount(), frames);
  } else {
    EXPECT_GE(engine::Time::frameCount(), frames + 29);
  }
  ASSERT_TRUE(network().Click(c.format));
  Run(0.1);
  if (IsFullScreen(c.format)) {
    ASSERT_TRUE(network().Close());
    Run(0.1);
  }
  for (const std::string& line : c.once) EXPECT_EQ(log_.Count(line), 1) << line;
  for (const std::string& line : c.never) EXPECT_EQ(log_.Count(line), 0) << line;
  EXPECT_EQ(PaidLines(c.paid), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, EventLineTest,
    ::testing::Values(
        EventCase{"Interstitial",
                  Format::Interstitial,
                  {"Interstitial ad opening.", "Interstitial ad recorded an impression.",
                   "Interstitial ad recorded a click.", "Interstitial ad closed."},
                  {},
                  "Interstitial ad received a paid event."},
        EventCase{"Rewarded",
                  Format::Rewarded,
                  {"Rewarded ad opening.", "Rewarded ad recorded an impression.",
                   "Rewarded ad recorded a click.", "Rewarded ad closed."},
                  {"Rewarded ad granted a reward: "},
                  "Rewarded ad received a paid event."},
        EventCase{"AppOpen",
                  Format::AppOpen,
                  {"App open ad opened.", "App open ad recorded an impression.",
                   "App open ad recorded a click.", "App open ad closed."},
                  {},
                  "App open ad received a paid event."},
        EventCase{"Banner",
                  Format::Banner,
                  {"Banner ad loaded.", "Banner ad recorded an impression.",
                   "Banner ad recorded a click.", "Banner ad opening.", "Banner ad closed."},
                  {},
                  "Banner ad received a paid event."},
        // The rectangle's impressions and clicks are not listened to.
        EventCase{"Rectangle",
                  Format::Rectangle,
                  {"**************Rectangle Loaded*************", "Rectangle ad opening.",
                   "Rectangle ad closed."},
                  {"Rectangle ad recorded an impression.", "Rectangle ad recorded a click."},
                  "Rectangle ad received a paid event."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, LoadBookkeepingIsLoggedDirectlyOnceEachLoad) {
  Ready();
  EXPECT_EQ(log_.Count("Interstitial ad loaded."), 1);
  EXPECT_EQ(log_.Count("HandleInterstitialLoaded event received"), 1);
  EXPECT_EQ(log_.Count("Rewarded ad loaded."), 1);
  EXPECT_EQ(log_.Count("HandleRewardedAdLoaded event received"), 1);
}

}  // namespace
}  // namespace ads::testing
