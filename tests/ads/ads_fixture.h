#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/on_enable_disable_event_handler.h"
#include "adsdk/adsdk.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/settings.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "progress/keys.h"

namespace ads::testing {

using adsdk::Format;

inline AdManagerConfig TestConfig() {
  AdManagerConfig c;
  c.privacyPolicyLink = "https://example.org/privacy";
  c.screenOrientation = adsdk::ScreenOrientation::Landscape;
  c.bannerAdIds = {"banner-0", "banner-1"};
  c.interstitalAdIds = {"inter-0", "inter-1", "inter-2"};
  c.rewardedAdIds = {"reward-0", "reward-1"};
  c.appOpenAdIds = {"open-0", "open-1"};
  c.rectangleAdId = "rect";
  c.bannerAdPositionMainMenu = adsdk::AdPosition::Top;
  c.gamePlayBannerAdPosition = adsdk::AdPosition::Bottom;
  c.rectangleAdPosition = adsdk::AdPosition::BottomLeft;
  return c;
}

// A run of the game's first two scenes: a bootstrap with the manager and its consent dialog,
// then an empty scene at build position 1. Stored settings live in memory per test; the
// advertising network and the class-level state start afresh.
class AdsTest : public ::testing::Test {
 protected:
  AdsTest() : store_(engine::SettingsStore::InMemory()) {
    engine::Application::Reset();
    engine::Toast::Clear();
    network().Reset(11);
    AdManager::ResetForTests();
    OnEnableDisableEventHandler::ResetForTests();
    engine::Settings::Use(store_.get());
    engine_.buildList().Add("Bootstrap", [this](engine::Engine& e) { BuildBootstrap(e); });
    engine_.buildList().Add("Next", [](engine::Engine& e) { e.CreateObject("nextScene"); });
    engine_.buildList().Add("Other", [](engine::Engine& e) { e.CreateObject("otherScene"); });
  }
  ~AdsTest() override {
    network().Reset();
    engine::Settings::Use(nullptr);
  }

  static adsdk::SimulatedNetwork& network() { return adsdk::SimulatedNetwork::Get(); }

  void BuildBootstrap(engine::Engine& e) {
    engine::GameObject& holder = e.CreateObject("AdManager");
    auto& manager = holder.AddComponent<AdManager>();
    manager.config = config;
    engine::GameObject& dialog = e.CreateObject("consentDialog", &holder);
    e.CreateObject("AcceptGDPRConsent", &dialog).AddComponent<engine::Button>().onClick =
        [&manager] { manager.AcceptGDPRConsent(); };
    e.CreateObject("DoNotAcceptGDPRConsenet", &dialog).AddComponent<engine::Button>().onClick =
        [&manager] { manager.DoNotAcceptGDPRConsenet(); };
    dialog.SetActive(false);
    manager.consentDialog = &dialog;
  }

  // Opens build position 0 and runs its first frame.
  void Boot() {
    engine_.RequestLoad(0);
    engine_.Step(0.0);
    Frame();
  }

  // A later run that already answered: the manager settles at once; the service is ready
  // and the first loads have answered once this returns.
  AdManager& Ready(bool accepted = true, double seconds = 1.0) {
    engine::Settings::SetInt(progress::kConsentShown, 1);
    engine::Settings::SetInt(progress::kConsent, accepted ? 1 : 0);
    Boot();
    Run(seconds);
    AdManager* m = AdManager::Instance();
    EXPECT_NE(m, nullptr);
    return *m;
  }

  void Frame() { engine_.Step(1.0 / 60.0); }
  void Run(double seconds, double frame = 1.0 / 60.0) { engine_.RunSeconds(seconds, frame); }
  // Runs frames until the network has received `count` requests of the format, at most
  // `limit` seconds; returns the seconds that passed.
  double RunUntilRequests(Format format, int count, double limit, double frame = 1.0 / 60.0) {
    double passed = 0;
    while (network().RequestCount(format) < count && passed < limit) {
      engine_.Step(frame);
      passed += frame;
    }
    return passed;
  }

  std::string LastUnit(Format format) const {
    auto last = network().LastRequest(format);
    return last ? last->unitId : std::string("(none)");
  }
  std::vector<std::string> Units(Format format) const {
    std::vector<std::string> units;
    for (const auto& r : network().Requests()) {
      if (r.format == format) units.push_back(r.unitId);
    }
    return units;
  }

  AdManagerConfig config = TestConfig();
  engine::Engine engine_;
  std::unique_ptr<engine::SettingsStore> store_;
  engine::LogCapture log_;
};

}  // namespace ads::testing
