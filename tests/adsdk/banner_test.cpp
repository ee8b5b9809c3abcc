/*
 * Drives banner views against the simulated network and checks both the events they raise and what
 * the network counts as visible. A typical test creates a view, hooks a Recorder to its events,
 * calls LoadAd and then runs the engine, because the answer to a load arrives only as frames pass.
 * With the default latency of half a second, the tests look shortly before and shortly after that
 * moment. Visibility depends on the load, on Hide and Show, and on Destroy, so the order of those
 * calls is what the cases vary.
 */
#include <gtest/gtest.h>

#include "adsdk/test_fixture.h"

namespace adsdk::testing {
namespace {

using BannerTest = AdSdkTest;
using Lines = std::vector<std::string>;

// The handlers keep a reference to log, so the recorder has to live as long as the view can still
// raise events. The error text and the currency code go into the line, which lets a test compare a
// whole sequence at once.
void Watch(BannerView& view, Recorder& log) {
  view.OnAdLoaded.Add([&log] { log.Add("loaded"); });
  view.OnAdFailedToLoad.Add([&log](const AdError& e) { log.Add("failed: " + e.message); });
  view.OnAdImpression.Add([&log] { log.Add("impression"); });
  view.OnAdClicked.Add([&log] { log.Add("clicked"); });
  view.OnAdOpened.Add([&log] { log.Add("opened"); });
  view.OnAdClosed.Add([&log] { log.Add("closed"); });
  view.OnAdPaid.Add([&log](const AdValue& v) { log.Add("paid " + v.currencyCode); });
}

TEST_F(BannerTest, ALoadedViewIsOnScreenUntilHiddenOrDestroyed) {
  auto view = BannerView::Create("b0", AdSize::Banner(), AdPosition::Bottom);
  Recorder log;
  Watch(*view, log);
  view->LoadAd({});
  // 0.45 s falls short of the half second and the further 0.1 s makes 0.55 s, so the answer must
  // land between the two checks.
  Run(0.45);
  EXPECT_FALSE(network().IsShowing(Format::Banner));
  Run(0.1);
  EXPECT_EQ(log.Lines(), (Lines{"loaded", "impression", "paid USD"}));
  EXPECT_TRUE(network().IsShowing(Format::Banner));
  ASSERT_EQ(network().VisibleViews().size(), 1u);
  EXPECT_EQ(network().VisibleViews()[0].position, AdPosition::Bottom);

  view->Hide();
  EXPECT_FALSE(network().IsShowing(Format::Banner));
  view->Show();
  EXPECT_TRUE(network().IsShowing(Format::Banner));
  view->Destroy();
  // Destroy is final: a later Show must not bring the view back, unlike the Show after Hide above.
  view->Show();
  EXPECT_FALSE(network().IsShowing(Format::Banner));
  EXPECT_TRUE(network().VisibleViews().empty());
}

TEST_F(BannerTest, AViewDestroyedWhileLoadingRaisesNothing) {
  auto view = BannerView::Create("b0", AdSize::Banner(), AdPosition::Top);
  Recorder log;
  Watch(*view, log);
  view->LoadAd({});
  // At 0.2 s the load is still in flight. The full second that follows runs well past the time its
  // answer was due, so a late event would be caught.
  Run(0.2);
  view->Destroy();
  Run(1.0);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(network().IsShowing(Format::Banner));
}

TEST_F(BannerTest, AViewHiddenBeforeItLoadsStaysHidden) {
  auto view = BannerView::Create("b0", AdSize::Banner(), AdPosition::Top);
  Recorder log;
  Watch(*view, log);
  view->Hide();
  view->LoadAd({});
  Run(0.6);
  // The load is still answered while the view is hidden, but no impression is counted and nothing
  // is paid for it.
  EXPECT_EQ(log.Lines(), (Lines{"loaded"}));
  EXPECT_FALSE(network().IsShowing(Format::Banner));
  view->Show();
  EXPECT_TRUE(network().IsShowing(Format::Banner));
}

TEST_F(BannerTest, AMediumRectangleViewIsARectangleForTheNetwork) {
  // Fill is turned off for one format only. The two views share a class and differ in size, so
  // opposite answers show that the size picks the format whose rules and counters apply.
  network().SetFill(Format::Banner, false);
  auto rectangle = BannerView::Create("r0", AdSize::MediumRectangle(), AdPosition::Center);
  auto banner = BannerView::Create("b0", AdSize::Banner(), AdPosition::Top);
  Recorder rectangleLog;
  Recorder bannerLog;
  Watch(*rectangle, rectangleLog);
  Watch(*banner, bannerLog);
  rectangle->LoadAd({});
  banner->LoadAd({});
  Run(0.6);
  EXPECT_EQ(rectangle->format(), Format::Rectangle);
  EXPECT_TRUE(rectangleLog.Has("loaded"));
  EXPECT_EQ(bannerLog.Lines(), (Lines{"failed: No fill."}));
  EXPECT_TRUE(network().IsShowing(Format::Rectangle));
  EXPECT_FALSE(network().IsShowing(Format::Banner));
  EXPECT_EQ(network().RequestCount(Format::Rectangle), 1);
  EXPECT_EQ(network().RequestCount(Format::Banner), 1);
}

TEST_F(BannerTest, ANewLoadReplacesTheOneInFlight) {
  auto view = BannerView::Create("b0", AdSize::Banner(), AdPosition::Top);
  Recorder log;
  Watch(*view, log);
  view->LoadAd({});
  // The first load would answer at 0.5 s and the second, started at 0.3 s, at 0.8 s. Silence at
  // 0.6 s proves the first was dropped, and at 0.9 s there is one set of lines, not two.
  Run(0.3);
  view->LoadAd({});
  Run(0.3);
  EXPECT_TRUE(log.Lines().empty());
  Run(0.3);
  EXPECT_EQ(log.Lines(), (Lines{"loaded", "impression", "paid USD"}));
}

TEST_F(BannerTest, TappingABannerOpensAndClosesItsPage) {
  auto view = BannerView::Create("b0", AdSize::Banner(), AdPosition::Top);
  // Nothing is on screen yet, so the click finds no target and returns false.
  EXPECT_FALSE(network().Click(Format::Banner));
  view->LoadAd({});
  Run(0.6);
  // Watching starts after the load, which keeps loaded, impression and paid out of the log.
  Recorder log;
  Watch(*view, log);
  EXPECT_TRUE(network().Click(Format::Banner));
  Frame();
  EXPECT_EQ(log.Lines(), (Lines{"clicked", "opened", "closed"}));
}

TEST_F(BannerTest, StandardSizes) {
  EXPECT_EQ(AdSize::Banner(), (AdSize{320, 50, AdSize::Kind::Standard}));
  EXPECT_EQ(AdSize::MediumRectangle(), (AdSize{300, 250, AdSize::Kind::Standard}));
}

TEST_F(BannerTest, AnAdaptiveSizeAtFullWidthSpansTheScreenInThatOrientation) {
  struct Case {
    ScreenOrientation orientation;
    int width;
    int expectedWidth;
    int minHeight;
  };
  // FullWidth resolves to the short side of the screen in portrait and the long side in landscape,
  // while an explicit width such as 600 is kept as given. The least height depends on the
  // orientation; the limit of 90 holds for all three cases.
  for (const Case& c : {
           Case{ScreenOrientation::Portrait, AdSize::FullWidth, SimulatedNetwork::kScreenShortSide,
                50},
           Case{ScreenOrientation::Landscape, AdSize::FullWidth, SimulatedNetwork::kScreenLongSide,
                32},
           Case{ScreenOrientation::Portrait, 600, 600, 50},
       }) {
    AdSize size = AdSize::AnchoredAdaptive(c.orientation, c.width);
    EXPECT_EQ(size.kind, AdSize::Kind::AnchoredAdaptive);
    EXPECT_EQ(size.width, c.expectedWidth);
    EXPECT_GE(size.height, c.minHeight);
    EXPECT_LE(size.height, 90);
  }
  // This variant takes its orientation from the network, so the same argument gives another width
  // after the switch.
  network().SetOrientation(ScreenOrientation::Portrait);
  EXPECT_EQ(AdSize::CurrentOrientationAnchoredAdaptive(AdSize::FullWidth).width,
            SimulatedNetwork::kScreenShortSide);
  network().SetOrientation(ScreenOrientation::Landscape);
  EXPECT_EQ(AdSize::CurrentOrientationAnchoredAdaptive(AdSize::FullWidth).width,
            SimulatedNetwork::kScreenLongSide);
}

TEST_F(BannerTest, AViewWithoutAUsableSizeFailsToLoad) {
  // A width of 0 yields a size that cannot be loaded. Create still returns a view, and the problem
  // surfaces later through the failure event of LoadAd.
  auto view = BannerView::Create("b0", AdSize::AnchoredAdaptive(ScreenOrientation::Portrait, 0),
                                 AdPosition::Top);
  Recorder log;
  Watch(*view, log);
  view->LoadAd({});
  Run(0.6);
  EXPECT_EQ(log.Lines(), (Lines{"failed: Invalid ad size."}));
  EXPECT_FALSE(network().IsShowing(Format::Banner));
}

}  // namespace
}  // namespace adsdk::testing
