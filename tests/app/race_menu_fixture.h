#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "ads/ad_manager.h"
#include "adsdk/network.h"
#include "app/game.h"
#include "audio/audio_script.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "frontend/main_menu_script.h"
#include "frontend/mode_selection.h"
#include "frontend/opponentselection_script.h"
#include "garage/car_selection_script.h"
#include "scene_probe.h"

// The whole game from its first scene to the race menu "Main Menu": consent given, splash
// passed. Tests press the scene's own buttons by name.
class RaceMenuTest : public SceneProbeTest {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    ModeSelection::ResetForTests();
    opponentselectionScript::ResetForTests();
    CarSelectionScript::ResetForTests();
    MainMenuScript::ResetForTests();
    engine::SetAudioBackend(&cues);
  }
  void TearDown() override {
    game.reset();
    engine::SetAudioBackend(nullptr);
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir);
  }

  // Starts a fresh install (stored settings in memory, or in `dataDir` when it is set) and
  // plays up to the race menu.
  void OpenRaceMenu(std::uint64_t seed = 1) {
    app::GameOptions options;
    options.seed = seed;
    options.inMemorySettings = dataDir.empty();
    options.dataDir = dataDir;
    game.reset();  // one engine at a time
    game = std::make_unique<app::Game>(options);
    ASSERT_TRUE(game->ok());
    Click("AcceptGDPRConsent");
    RunUntilScene("Main Menu");
    Run(0.1);
  }

  // Seconds of the game's own time. A full-screen advertisement that closes by itself stands
  // the game still while it is up, so its frames do not count; one that waits for the player
  // (manual mode) lets the seconds pass on the advertisement's screen.
  void Run(double seconds) {
    const adsdk::SimulatedNetwork& net = adsdk::SimulatedNetwork::Get();
    for (double ran = 0.0; ran + 1e-9 < seconds;) {
      const bool covered = game->engine().covered();
      game->engine().Step(kFrame);
      if (!covered || net.manual()) ran += kFrame;
    }
  }
  // The player closes the full-screen advertisement on display, if there is one.
  static void CloseAd() { adsdk::SimulatedNetwork::Get().Close(); }

  void RunUntilScene(std::string_view scene, double limitSeconds = 10.0) {
    for (double t = 0; t < limitSeconds && Scene() != scene; t += kFrame) Frames(1);
    ASSERT_EQ(Scene(), scene);
  }

  const std::string& Scene() { return game->engine().activeScene().name; }

  std::string TextOf(std::string_view path) {
    engine::GameObject* o = Find(path);
    if (o == nullptr) return "<no active " + std::string(path) + ">";
    auto* text = o->GetComponent<engine::Text>();
    return text != nullptr ? text->text : "<no label>";
  }

  engine::Slider* SliderAt(std::string_view path) {
    engine::GameObject* o = Find(path);
    return o != nullptr ? o->GetComponent<engine::Slider>() : nullptr;
  }

  // The advertising service reports an earned reward.
  static void Reward() {
    AdManager* ads = AdManager::Instance();
    ASSERT_NE(ads, nullptr);
    ads->GrantRewardForTests();
  }

  // Counts the click and browsing cues of the cue player.
  struct Cues : engine::AudioBackend {
    void Play(const engine::AudioSource&, const engine::AudioClip&) override {}
    void PlayOneShot(const engine::AudioSource&, const engine::AudioClip& clip) override {
      if (AudioScript::instance == nullptr) return;
      if (&clip == AudioScript::instance->clickClip) ++clicks;
      if (&clip == AudioScript::instance->settingsClickClip) ++browses;
    }
    void Stop(const engine::AudioSource&) override {}
    int clicks = 0;
    int browses = 0;
  };

  // The panels of the race menu, by the way the player reaches them.
  void OpenShowroom() {
    Click("PlayButton");
    Run(1.1);
    ASSERT_TRUE(Active("CarSelectionPanel"));
  }
  void OpenModePanel() {
    OpenShowroom();
    Click("CarSelectionPanel/Next");
    Run(1.1);
    ASSERT_TRUE(Active("ModeSelectionPanel"));
  }

  Cues cues;
  std::filesystem::path dataDir;  // empty: stored settings in memory
};
