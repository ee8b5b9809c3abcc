/*
 * Tests the small components that tie game objects to the advertisement manager and to stored
 * settings. Panels are created inactive, given a component and then switched on and off, which
 * stands for a player opening and closing them; the results are read from the network's request
 * counts, the objects' active state or a button's interactable flag. The dialog counter is shared
 * by all handlers, so the order of openings across panels matters. Components that watch a setting
 * need a frame after each change before their effect can be checked.
 */
#include <functional>
#include <string>
#include <vector>

#include <ostream>
#include "ads/demo_ads.h"
#include "ads/on_enable_disable_button.h"
#include "ads/on_enable_disable_dialogues.h"
#include "ads/on_enable_disable_event_handler.h"
#include "ads/show_hide_rectangle_ads.h"

#include "ads_fixture.h"

namespace ads::testing {
namespace {

class HooksTest : public AdsTest {
 protected:
  // The panel starts inactive so that a component can be added and configured before its first
  // opening. Otherwise its enable step could run with default fields.
  engine::GameObject& Panel(const char* name) {
    engine::GameObject& panel = engine_.CreateObject(name);
    panel.SetActive(false);
    return panel;
  }
};

// Opens the panel twice because the second round shows two things the first cannot: each opening
// makes a fresh request, and the earlier rectangle does not stay on screen beside the new one.
TEST_F(HooksTest, RectanglePanelRequestsOnEveryOpeningAndHidesOnClose) {
  Ready();
  engine::GameObject& panel = Panel("panel");
  panel.AddComponent<ShowHideRectangleAds>();
  for (int opening = 1; opening <= 2; ++opening) {
    panel.SetActive(true);
    Run(1.0);
    EXPECT_EQ(network().RequestCount(Format::Rectangle), opening);
    EXPECT_TRUE(network().IsShowing(Format::Rectangle));
    int rectangles = 0;
    // The comparison adds 1 for a rectangle and 0 for other views, such as a banner that may be
    // visible at the same time.
    for (const auto& v : network().VisibleViews()) rectangles += v.format == Format::Rectangle;
    EXPECT_EQ(rectangles, 1);
    panel.SetActive(false);
    EXPECT_FALSE(network().IsShowing(Format::Rectangle));
  }
}

struct DemoCase {
  const char* name;
  void (DemoADS::*button)();
  Format format;
  // Requests the button adds on top of those made by Ready. A show adds none, since it uses the
  // advertisement already held.
  int extraRequests;
};
void PrintTo(const DemoCase& c, std::ostream* os) {
  *os << c.name;
}

class DemoTest : public HooksTest, public ::testing::WithParamInterface<DemoCase> {};

TEST_P(DemoTest, EachButtonRunsItsManagerOperation) {
  const DemoCase& c = GetParam();
  // Keeps a shown advertisement from closing by itself, as the reload after a close would add a
  // request and spoil the expected 0 for the shows.
  network().SetManual(true);
  Ready();
  auto& demo = engine_.CreateObject("demo").AddComponent<DemoADS>();
  int before = network().RequestCount(c.format);
  (demo.*c.button)();
  Run(0.5);
  EXPECT_EQ(network().RequestCount(c.format), before + c.extraRequests);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, DemoTest,
    ::testing::Values(DemoCase{"RequestBannerAd", &DemoADS::RequestBannerAd, Format::Banner, 1},
                      DemoCase{"RequestInterstial", &DemoADS::RequestInterstial,
                               Format::Interstitial, 1},
                      DemoCase{"RequestRewarded", &DemoADS::RequestRewarded, Format::Rewarded, 1},
                      DemoCase{"ShowRecatngle", &DemoADS::ShowRecatngle, Format::Rectangle, 1},
                      // The shows put the held advertisement on screen; nothing is requested.
                      DemoCase{"ShowInterstial", &DemoADS::ShowInterstial, Format::Interstitial, 0},
                      DemoCase{"ShowRewarded", &DemoADS::ShowRewarded, Format::Rewarded, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// An unchanged request count cannot tell a working show from a button that does nothing, so this
// test looks at the screen itself.
TEST_F(HooksTest, DemoShowsPutTheHeldAdsOnScreen) {
  network().SetManual(true);
  Ready();
  auto& demo = engine_.CreateObject("demo").AddComponent<DemoADS>();
  demo.ShowInterstial();
  Frame();
  EXPECT_TRUE(network().IsShowing(Format::Interstitial));
  // The interstitial is closed first so that the rewarded advertisement has the screen to itself.
  network().Close();
  Frame();
  demo.ShowRewarded();
  Frame();
  EXPECT_TRUE(network().IsShowing(Format::Rewarded));
}

// Both handlers ask for every second opening but count on one shared counter, so which panel shows
// its dialog depends on the openings of both.
TEST_F(HooksTest, DialogCountIsSharedByEveryPanel) {
  engine::GameObject& dialogA = Panel("dialogA");
  engine::GameObject& dialogB = Panel("dialogB");
  engine::GameObject& a = Panel("a");
  engine::GameObject& b = Panel("b");
  auto& ha = a.AddComponent<OnEnableDisableEventHandler>();
  ha.counter = 2;
  ha.dialogue = &dialogA;
  auto& hb = b.AddComponent<OnEnableDisableEventHandler>();
  hb.counter = 2;
  hb.dialogue = &dialogB;
  std::vector<std::string> events;
  ha.onEnableEvent.Add([&] { events.push_back("a on"); });
  ha.onDisableEvent.Add([&] { events.push_back("a off"); });

  // a (1), b (2: b's dialog), a (3), b (4): only b's openings make the count even.
  for (int round = 0; round < 2; ++round) {
    a.SetActive(true);
    a.SetActive(false);
    b.SetActive(true);
    b.SetActive(false);
  }
  // Two rounds of two openings, counted from zero; closings do not count.
  EXPECT_EQ(OnEnableDisableEventHandler::dialogueShowCounter, 4);
  EXPECT_FALSE(dialogA.activeSelf());
  EXPECT_TRUE(dialogB.activeSelf());  // shown and never hidden by the component
  EXPECT_EQ(events, (std::vector<std::string>{"a on", "a off", "a on", "a off"}));

  // The fifth opening is odd and shows nothing, the sixth is even. Now panel a gets its dialog,
  // though it is a's own fourth opening.
  a.SetActive(true);  // 5
  a.SetActive(false);
  a.SetActive(true);  // 6
  EXPECT_TRUE(dialogA.activeSelf());
}

struct CounterCase {
  int counter;
  bool withDialog;
  std::vector<bool> shownAfter;  // after each of three openings
};

class DialogCounterTest : public HooksTest, public ::testing::WithParamInterface<CounterCase> {};

// A dialog appears when the number of openings is a multiple of the counter: with 3 the openings 1
// and 2 show nothing and the third does. A counter of 0 never shows it, and a null dialog is
// allowed.
TEST_P(DialogCounterTest, CounterDecidesTheOpeningsThatShowTheDialog) {
  const CounterCase& c = GetParam();
  engine::GameObject& dialog = Panel("dialog");
  engine::GameObject& panel = Panel("panel");
  auto& handler = panel.AddComponent<OnEnableDisableEventHandler>();
  handler.counter = c.counter;
  handler.dialogue = c.withDialog ? &dialog : nullptr;
  int raised = 0;
  handler.onEnableEvent.Add([&raised] { ++raised; });
  std::vector<bool> shown;
  for (int i = 0; i < 3; ++i) {
    panel.SetActive(true);
    shown.push_back(dialog.activeSelf());
    // The component does not hide the dialog, so the test does; otherwise one showing would make
    // the later openings read as shown too.
    dialog.SetActive(false);
    panel.SetActive(false);
  }
  EXPECT_EQ(shown, c.shownAfter);
  // The enable event is raised at every opening, whether or not the dialog is shown or even set.
  EXPECT_EQ(raised, 3);
}

INSTANTIATE_TEST_SUITE_P(Counters, DialogCounterTest,
                         ::testing::Values(CounterCase{0, true, {false, false, false}},
                                           CounterCase{1, true, {true, true, true}},
                                           CounterCase{3, true, {false, false, true}},
                                           CounterCase{1, false, {false, false, false}}));

// Steps the setting through 2, 1 and 0: only the exact value 1 switches the button off, and going
// back to 0 does not switch it on again.
TEST_F(HooksTest, ButtonTurnsOffForGoodOnceTheKeyReadsOne) {
  engine::GameObject& holder = engine_.CreateObject("RateButton");
  auto& button = holder.AddComponent<engine::Button>();
  holder.AddComponent<OnEnableDisableButton>().prefVariable = "AlreadyRated";
  Frame();
  EXPECT_TRUE(button.interactable);
  engine::Settings::SetInt("AlreadyRated", 2);
  Frame();
  EXPECT_TRUE(button.interactable);
  engine::Settings::SetInt("AlreadyRated", 1);
  Frame();
  EXPECT_FALSE(button.interactable);
  engine::Settings::SetInt("AlreadyRated", 0);
  Frame();
  EXPECT_FALSE(button.interactable);
}

// The component sits on the dialog it hides, so the object deactivates itself in the frame after
// the setting becomes 1.
TEST_F(HooksTest, DialogHidesItselfOnceTheKeyReadsOne) {
  engine::GameObject& dialog = engine_.CreateObject("rateDialog");
  dialog.AddComponent<OnEnableDisableDialogues>().prefVariable = "AlreadyRated";
  Frame();
  EXPECT_TRUE(dialog.activeSelf());
  engine::Settings::SetInt("AlreadyRated", 1);
  Frame();
  EXPECT_FALSE(dialog.activeSelf());
}

}  // namespace
}  // namespace ads::testing
