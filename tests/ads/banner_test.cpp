/*
 * Checks banner and rectangle views: which unit, size and position a request carries, and which
 * views remain on screen afterwards. Ready already requests the main-menu banner, so a test that
 * asks for the game-play banner sees a replacement, while a rectangle is requested only by an
 * explicit call. The bootstrap copies the fixture's config into the manager, so a test has to
 * change it before Ready. Requests show what was asked of the network and visible views show what
 * came of it; a failed load leaves the first without the second.
 */
#include <string>
#include <vector>

#include <ostream>

#include "ads_fixture.h"

namespace ads::testing {
namespace {

using adsdk::AdPosition;
using adsdk::AdSize;

class BannerTest : public AdsTest {
 protected:
  // Returns copies, so a result keeps describing the moment it was taken even after later calls
  // change what is on screen.
  std::vector<adsdk::VisibleView> Visible(Format format) const {
    std::vector<adsdk::VisibleView> views;
    for (const auto& v : network().VisibleViews()) {
      if (v.format == format) views.push_back(v);
    }
    return views;
  }
};

// One banner kind with what its request must carry. `gamePlay` selects the extra request after
// startup; without it the startup banner itself is examined.
struct BannerCase {
  const char* name;
  BannerAdType type;
  bool gamePlay;
  const char* unit;
  bool adaptive;
  AdPosition position;
};
void PrintTo(const BannerCase& c, std::ostream* os) {
  *os << c.name;
}

class BannerKindTest : public BannerTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerKindTest, KindDecidesUnitAndSize) {
  const BannerCase& c = GetParam();
  // Both types get the same value, so the case does not depend on which of them a request reads;
  // `gamePlay` alone tells the two requests apart.
  config.mainMenuBannerType = c.type;
  config.gamePlayBannerType = c.type;
  AdManager& manager = Ready();
  // The startup banner was already requested inside Ready, so this is the second request, and
  // LastRequest below returns it rather than the first.
  if (c.gamePlay) manager.RequestBannerAdGamePlay();
  Run(1.0);
  auto last = network().LastRequest(Format::Banner);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->unitId, c.unit);
  EXPECT_EQ(last->position, c.position);
  EXPECT_TRUE(last->extras.empty());
  // The adaptive size is computed by the same call for the orientation in force now, so the
  // comparison holds in landscape and portrait; the width is checked separately below.
  AdSize expected =
      c.adaptive ? AdSize::CurrentOrientationAnchoredAdaptive(AdSize::FullWidth) : AdSize::Banner();
  EXPECT_EQ(last->size, expected);
  if (c.adaptive) {
    EXPECT_EQ(expected.kind, AdSize::Kind::AnchoredAdaptive);
    // Full width of the screen as the device is held.
    EXPECT_EQ(expected.width, network().orientation() == adsdk::ScreenOrientation::Landscape
                                  ? adsdk::SimulatedNetwork::kScreenLongSide
                                  : adsdk::SimulatedNetwork::kScreenShortSide);
  }
  // One banner at a time.
  ASSERT_EQ(Visible(Format::Banner).size(), 1u);
  EXPECT_EQ(Visible(Format::Banner)[0].unitId, c.unit);
  EXPECT_TRUE(log_.Contains("Banner ad loaded."));
}

INSTANTIATE_TEST_SUITE_P(Kinds, BannerKindTest,
                         ::testing::Values(BannerCase{"MainMenuSimple", BannerAdType::SimpleBanner,
                                                      false, "banner-0", false, AdPosition::Top},
                                           BannerCase{"MainMenuSmart", BannerAdType::SmartBanner,
                                                      false, "banner-0", true, AdPosition::Top},
                                           BannerCase{"GamePlaySimple", BannerAdType::SimpleBanner,
                                                      true, "banner-1", false, AdPosition::Bottom},
                                           // A smart game-play banner also takes the first entry.
                                           BannerCase{"GamePlaySmart", BannerAdType::SmartBanner,
                                                      true, "banner-0", true, AdPosition::Bottom}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BannerTest, BannerStaysAcrossScenesUntilTheNextRequestReplacesIt) {
  AdManager& manager = Ready();
  // Position 2 is the scene "Other", which creates no manager and no banner, so the one view still
  // visible must come from the startup request.
  engine_.RequestLoad(2);
  Run(0.5);
  ASSERT_EQ(Visible(Format::Banner).size(), 1u);
  manager.RequestBannerAdGamePlay();
  // The old view is gone at once; the new one shows when it has loaded.
  EXPECT_TRUE(Visible(Format::Banner).empty());
  Run(1.0);
  ASSERT_EQ(Visible(Format::Banner).size(), 1u);
  EXPECT_EQ(Visible(Format::Banner)[0].unitId, "banner-1");
  // One line for the startup banner and one for the game-play banner; the scene change adds none.
  EXPECT_EQ(log_.Count("Creating banner view*********"), 2);
}

TEST_F(BannerTest, HideAndShowBanner) {
  AdManager& manager = Ready();
  // Hiding and showing take effect at once: no frame runs before either check.
  manager.HideBanner();
  EXPECT_FALSE(network().IsShowing(Format::Banner));
  manager.ShowBanner();
  EXPECT_TRUE(network().IsShowing(Format::Banner));
}

TEST_F(BannerTest, WithoutViewsShowAndHideDoNothing) {
  engine::Settings::SetInt(progress::kConsentShown, 1);
  // Boot alone runs two steps, the first of zero length, and not the further second that Ready
  // adds for the service to start.
  Boot();
  AdManager& manager = *AdManager::Instance();
  // Before the service is ready there is no banner and no rectangle.
  manager.ShowBanner();
  manager.HideBanner();
  manager.HideRectangle();
  EXPECT_TRUE(network().VisibleViews().empty());
}

TEST_F(BannerTest, TwoRectangleRequestsLeaveOneRectangle) {
  AdManager& manager = Ready();
  manager.RequestRectangleAd();
  Run(1.0);
  manager.RequestRectangleAd();
  EXPECT_TRUE(Visible(Format::Rectangle).empty());  // the first view is destroyed at once
  Run(1.0);
  auto rectangles = Visible(Format::Rectangle);
  ASSERT_EQ(rectangles.size(), 1u);
  EXPECT_EQ(rectangles[0].unitId, "rect");
  EXPECT_EQ(rectangles[0].size, AdSize::MediumRectangle());
  EXPECT_EQ(rectangles[0].position, AdPosition::BottomLeft);
  EXPECT_EQ(network().LastRequest(Format::Rectangle)->Extra("npa"), "0");
  // Both requests load before they are counted, the first during the second that runs between
  // them.
  EXPECT_EQ(log_.Count("**************Rectangle Loaded*************"), 2);
  // The banner is independent of it.
  EXPECT_EQ(Visible(Format::Banner).size(), 1u);

  manager.HideRectangle();
  EXPECT_FALSE(network().IsShowing(Format::Rectangle));
  EXPECT_TRUE(network().IsShowing(Format::Banner));
}

TEST_F(BannerTest, FailedLoadsAreLoggedAndNotRetried) {
  // Fill is switched off before Ready, because the banner is requested during startup and would
  // otherwise load.
  network().SetFill(Format::Banner, false);
  network().SetFill(Format::Rectangle, false);
  AdManager& manager = Ready(false);
  manager.RequestRectangleAd();
  // Thirty seconds give a retry ample time to appear; each count must still be 1.
  Run(30.0);
  EXPECT_EQ(network().RequestCount(Format::Banner), 1);
  EXPECT_EQ(network().RequestCount(Format::Rectangle), 1);
  EXPECT_EQ(network().LastRequest(Format::Rectangle)->Extra("npa"), "1");
  EXPECT_EQ(log_.Count("Banner ad failed to load with error: No fill."), 1);
  EXPECT_EQ(log_.Count("Rectangle ad failed to load with error: No fill."), 1);
  EXPECT_EQ(log_.Count("HandleFailedToReceiveAd event received with message: No fill."), 1);
}

TEST_F(BannerTest, MissingGamePlayUnitIsReportedAndLeavesNoBanner) {
  // With a single entry the main-menu banner still finds entry 0, but the game-play request needs
  // entry 1. The startup view goes away, nothing takes its place, and the request count stays at
  // 1.
  config.bannerAdIds = {"banner-0"};
  AdManager& manager = Ready();
  manager.RequestBannerAdGamePlay();
  Run(1.0);
  EXPECT_TRUE(log_.Contains("No banner unit identifier at entry 1"));
  EXPECT_TRUE(Visible(Format::Banner).empty());
  EXPECT_EQ(network().RequestCount(Format::Banner), 1);
}

}  // namespace
}  // namespace ads::testing
