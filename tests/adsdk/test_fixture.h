/*
 * Gives the ad tests a common base: a fixture with a real engine and a freshly reset network, and
 * helpers that load, watch and show ads of any full-screen format. A load passes its answer to a
 * LoadResult shared between test and callback, and events end up as text lines in a Recorder. Time
 * moves only when a test calls Run or Frame, directly or through Loaded. The network and the ad
 * service settings are shared by the process, so the fixture sets them anew for each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "adsdk/adsdk.h"
#include "engine/engine.h"
#include "engine/platform.h"

namespace adsdk::testing {

// Lines written from any thread, with the thread each came from.
class Recorder {
 public:
  void Add(std::string line) {
    // One lock covers both lists, so the thread at index i is the one that wrote line i.
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
    threads_.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> Lines() const {
    // The reader gets a copy made under the lock, so it can be walked while other threads go on
    // adding.
    std::lock_guard lock(mutex_);
    return lines_;
  }
  std::vector<std::thread::id> Threads() const {
    std::lock_guard lock(mutex_);
    return threads_;
  }
  bool Has(const std::string& line) const {
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_) {
      if (l == line) return true;
    }
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<std::thread::id> threads_;
};

// What a full-screen load handed back.
struct LoadResult {
  std::shared_ptr<FullScreenAd> ad;
  std::optional<AdError> error;
  // Tells no answer yet (0) from a repeated one (2 or more), which the other fields cannot show.
  int calls = 0;
  std::thread::id thread;
};

// Loads a full-screen advertisement of any format through its own class.
inline void LoadFullScreen(Format format, const std::string& unit, const AdRequest& request,
                           std::shared_ptr<LoadResult> out) {
  // The lambda holds its own share of out, so the result stays valid even if the answer comes
  // after the caller has dropped it. It takes the base class pointer, which lets one callback
  // serve all three Load functions.
  auto done = [out](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    out->ad = std::move(ad);
    out->error = std::move(error);
    ++out->calls;
    out->thread = std::this_thread::get_id();
  };
  switch (format) {
    case Format::Interstitial:
      InterstitialAd::Load(unit, request, done);
      break;
    case Format::Rewarded:
      RewardedAd::Load(unit, request, done);
      break;
    case Format::AppOpen:
      AppOpenAd::Load(unit, ScreenOrientation::Portrait, request, done);
      break;
    default:
      // FAIL records the failure and returns, so out stays untouched and no callback will follow.
      FAIL() << "not a full-screen format";
  }
}

// Every event of a full-screen advertisement, as lines.
inline void Watch(FullScreenAd& ad, Recorder& log) {
  ad.OnAdOpened.Add([&log] { log.Add("opened"); });
  ad.OnAdImpression.Add([&log] { log.Add("impression"); });
  ad.OnAdPaid.Add([&log](const AdValue& v) { log.Add("paid " + v.currencyCode); });
  ad.OnAdClicked.Add([&log] { log.Add("clicked"); });
  ad.OnAdFailedToShow.Add([&log](const AdError& e) { log.Add("failed: " + e.message); });
  ad.OnAdClosed.Add([&log] { log.Add("closed"); });
}

// Each class has its own Show, so the format decides the cast and must match the real class. The
// default branch takes whatever is left for an app open ad. The rewarded branch keeps a reference
// to log for the reward, whose amount is cut to a whole number, as in "reward coins 10".
inline void Show(FullScreenAd& ad, Recorder& log) {
  switch (ad.format()) {
    case Format::Interstitial:
      static_cast<InterstitialAd&>(ad).Show();
      break;
    case Format::Rewarded:
      static_cast<RewardedAd&>(ad).Show([&log](const Reward& r) {
        log.Add("reward " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
      });
      break;
    default:
      static_cast<AppOpenAd&>(ad).Show();
      break;
  }
}

constexpr Format kFullScreenFormats[] = {Format::Interstitial, Format::Rewarded, Format::AppOpen};

// A real engine stepping frames of 1/60 s, and the network reset around each test.
class AdSdkTest : public ::testing::Test {
 protected:
  // engine_ is a member and so is built before this body runs. The fixed seed makes random fills
  // repeat from one run to the next. Derived fixtures may change the options in their own
  // constructors, which run later.
  AdSdkTest() : mainThread_(std::this_thread::get_id()) {
    engine::Application::Reset();
    network().Reset(7);
    AdService::SetRaiseAdEventsOnMainThread(true);
  }
  // The body runs before engine_ is destroyed, so the network is reset while the engine still
  // exists.
  ~AdSdkTest() override { network().Reset(); }

  static SimulatedNetwork& network() { return SimulatedNetwork::Get(); }
  void Run(double seconds) { engine_.RunSeconds(seconds); }
  void Frame() { engine_.Step(1.0 / 60.0); }

  // A loaded advertisement of that format, after the default latency.
  std::shared_ptr<FullScreenAd> Loaded(Format format, const std::string& unit = "unit") {
    auto result = std::make_shared<LoadResult>();
    LoadFullScreen(format, unit, {}, result);
    // 0.6 s covers the default half second. A rule that prevents the fill or sets a longer latency
    // fails the expectation below and leaves the returned pointer null.
    Run(0.6);
    EXPECT_TRUE(result->ad) << FormatName(format);
    return result->ad;
  }

  engine::Engine engine_;
  const std::thread::id mainThread_;
};

}  // namespace adsdk::testing
