/*
 * Checks the log that the network keeps of ad requests, and that a seeded run can be repeated
 * exactly. Requests are recorded as soon as a load is called, so the record tests read them back
 * without stepping a frame. The determinism test instead plays whole sessions through the engine
 * and compares their text traces. It builds its own engine and resets the shared network itself,
 * because it does not use the fixture.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <sstream>

#include "adsdk/test_fixture.h"
#include "engine/time.h"

namespace adsdk::testing {
namespace {

using RequestTest = AdSdkTest;

// Gives a request a single extra, so a test can follow the value from the load into its record.
AdRequest Npa(const char* value) {
  AdRequest request;
  request.extras["npa"] = value;
  return request;
}

TEST_F(RequestTest, EveryRequestIsRecordedWithWhatItAskedFor) {
  auto banner = BannerView::Create("banner-0", AdSize::Banner(), AdPosition::Top);
  banner->LoadAd({});
  auto rectangle = BannerView::Create("rect", AdSize::MediumRectangle(), AdPosition::BottomLeft);
  rectangle->LoadAd(Npa("1"));
  // These loads pass no callback, since only the record matters here and no answer is awaited.
  InterstitialAd::Load("inter-0", Npa("0"), nullptr);
  RewardedAd::Load("rew-0", Npa("1"), nullptr);
  AppOpenAd::Load("open-0", ScreenOrientation::Landscape, Npa("0"), nullptr);

  std::vector<RequestRecord> all = network().Requests();
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0].format, Format::Banner);
  EXPECT_EQ(all[0].unitId, "banner-0");
  EXPECT_TRUE(all[0].extras.empty());
  // Extra returns an empty string for a key that was not set, so it cannot tell a missing extra
  // from an empty one; the map can.
  EXPECT_EQ(all[0].Extra("npa"), "");
  EXPECT_EQ(all[0].size, AdSize::Banner());
  EXPECT_EQ(all[0].position, AdPosition::Top);
  EXPECT_EQ(all[1].format, Format::Rectangle);
  EXPECT_EQ(all[1].size, AdSize::MediumRectangle());
  EXPECT_EQ(all[1].position, AdPosition::BottomLeft);
  EXPECT_EQ(all[1].Extra("npa"), "1");

  struct Expected {
    Format format;
    const char* unit;
    const char* npa;
  };
  for (const Expected& e :
       {Expected{Format::Interstitial, "inter-0", "0"}, Expected{Format::Rewarded, "rew-0", "1"},
        Expected{Format::AppOpen, "open-0", "0"}}) {
    SCOPED_TRACE(FormatName(e.format));
    auto last = network().LastRequest(e.format);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->unitId, e.unit);
    EXPECT_EQ(last->Extra("npa"), e.npa);
    // The size is optional and stays unset for full-screen formats. The orientation is likewise
    // set for the app open load and unset for the interstitial.
    EXPECT_FALSE(last->size);
    EXPECT_EQ(network().RequestCount(e.format), 1);
  }
  EXPECT_EQ(network().LastRequest(Format::AppOpen)->orientation, ScreenOrientation::Landscape);
  EXPECT_FALSE(network().LastRequest(Format::Interstitial)->orientation);
}

TEST_F(RequestTest, CountsAndTheLastRequestFollowEachFormat) {
  EXPECT_EQ(network().RequestCount(Format::Interstitial), 0);
  EXPECT_FALSE(network().LastRequest(Format::Interstitial));
  for (int i = 0; i < 3; ++i) {
    // i runs 0, 1, 2 and the extra alternates "0", "1", "0", so the last record must be inter-2
    // with "0".
    InterstitialAd::Load("inter-" + std::to_string(i), Npa(i % 2 ? "1" : "0"), nullptr);
  }
  RewardedAd::Load("rew", {}, nullptr);
  EXPECT_EQ(network().RequestCount(Format::Interstitial), 3);
  EXPECT_EQ(network().RequestCount(Format::Rewarded), 1);
  EXPECT_EQ(network().RequestCount(Format::AppOpen), 0);
  EXPECT_EQ(network().LastRequest(Format::Interstitial)->unitId, "inter-2");
  EXPECT_EQ(network().LastRequest(Format::Interstitial)->Extra("npa"), "0");

  network().Reset();
  EXPECT_EQ(network().RequestCount(Format::Interstitial), 0);
  EXPECT_TRUE(network().Requests().empty());
}

TEST(FormatNames, RoundTripAndRejectUnknownNames) {
  for (const char* name : {"banner", "rectangle", "interstitial", "rewarded", "appopen"}) {
    auto format = ParseFormat(name);
    ASSERT_TRUE(format) << name;
    EXPECT_EQ(FormatName(*format), name);
  }
  // Names must match exactly: "Banner" fails on its capital letter, and "all" names no single
  // format.
  EXPECT_FALSE(ParseFormat("all"));
  EXPECT_FALSE(ParseFormat("Banner"));
  EXPECT_EQ(AppStateName(AppState::Foreground), "Foreground");
  EXPECT_EQ(AppStateName(AppState::Background), "Background");
}

// A run of loads and shows, written down as it happened.
std::string Session(std::uint64_t seed) {
  engine::Engine engine;
  SimulatedNetwork& net = SimulatedNetwork::Get();
  // The seed goes in before the first load, so the random fills and paid values of the session all
  // follow from it.
  net.Reset(seed);
  AdService::SetRaiseAdEventsOnMainThread(true);
  for (Format f : kFullScreenFormats) net.SetRule(f, {0.5, 0.5, "No fill."});
  net.SetRule(Format::Banner, {0.5, 0.25, "No fill."});

  std::ostringstream trace;
  std::vector<std::shared_ptr<BannerView>> views;
  for (int round = 0; round < 12; ++round) {
    for (Format f : kFullScreenFormats) {
      auto result = std::make_shared<LoadResult>();
      LoadFullScreen(f, fmt::format("u{}", round), {}, result);
      engine.RunSeconds(0.5);
      // The frame number is part of the trace, so a change in timing breaks the comparison just as
      // a change in fill does.
      trace << FormatName(f) << (result->ad ? " fill" : " nofill") << " @"
            << engine::Time::frameCount();
      if (!result->ad) continue;
      result->ad->OnAdPaid.Add([&trace](const AdValue& v) { trace << " paid " << v.value; });
      Recorder ignored;
      Show(*result->ad, ignored);
      // A shown ad closes itself after three seconds. Running 3.1 s frees the display, or the next
      // Show would be refused because another ad is still up. It also ends the showing while the
      // recorder is alive.
      engine.RunSeconds(3.1);
      trace << "\n";
    }
    auto view = BannerView::Create("b", AdSize::Banner(), AdPosition::Top);
    view->OnAdLoaded.Add([&trace] { trace << "banner fill\n"; });
    view->OnAdPaid.Add([&trace](const AdValue& v) { trace << "banner paid " << v.value << "\n"; });
    view->LoadAd({});
    // Holding the views keeps each banner alive beyond its round, so an answer that comes in a
    // later round can still be written. trace is declared first and so outlives the views whose
    // handlers refer to it.
    views.push_back(view);
    engine.RunSeconds(0.25);
  }
  // The network is shared by the whole process, so the rules set here must not reach the next
  // test.
  net.Reset();
  return trace.str();
}

TEST(Determinism, TheSameSeedGivesTheSameRunAndAnotherSeedAnotherOne) {
  std::string first = Session(11);
  EXPECT_EQ(first, Session(11));
  EXPECT_NE(first, Session(12));
  // Half the loads fill, so a run shows both answers.
  EXPECT_NE(first.find("nofill"), std::string::npos);
  // The leading space matters: "nofill" contains "fill" but not " fill".
  EXPECT_NE(first.find(" fill"), std::string::npos);
}

}  // namespace
}  // namespace adsdk::testing
