#pragma once

#include <gtest/gtest.h>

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

// The whole game from its first scene to the race menu "Main Menu": consent given, splash
// passed. Tests press the scene's own buttons by name.
class RaceMenuTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    ModeSelection::ResetForTests();
    opponentselectionScript::ResetForTests();
    CarSelectionScript::ResetForTests();
    MainMenuScript::ResetForTests();
    engine::SetAudioBackend(&cues);
  }
  void TearDown() override { engine::SetAudioBackend(nullptr); }

  // Starts a fresh install (stored settings in memory) and plays up to the race menu.
  void OpenRaceMenu(std::uint64_t seed = 1) {
    app::GameOptions options;
    options.seed = seed;
    options.inMemorySettings = true;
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
  void Frames(int n) { game->engine().RunFrames(n, kFrame); }
  // The player closes the full-screen advertisement on display, if there is one.
  static void CloseAd() { adsdk::SimulatedNetwork::Get().Close(); }

  void RunUntilScene(std::string_view scene, double limitSeconds = 10.0) {
    for (double t = 0; t < limitSeconds && Scene() != scene; t += kFrame) Frames(1);
    ASSERT_EQ(Scene(), scene);
  }

  const std::string& Scene() { return game->engine().activeScene().name; }

  engine::GameObject* Find(std::string_view path) { return game->engine().Find(path); }

  bool Active(std::string_view path) { return Find(path) != nullptr; }

  // Presses an active, interactable button, as a player would.
  void Click(std::string_view path) {
    engine::GameObject* o = Find(path);
    ASSERT_NE(o, nullptr) << "no active " << path;
    auto* button = o->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << path << " is not a button";
    ASSERT_TRUE(button->Click()) << path << " cannot be pressed";
  }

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

  template <class T>
  T* Script(std::string_view path) {
    engine::GameObject* o = Find(path);
    return o != nullptr ? o->GetComponent<T>() : nullptr;
  }

  static int Stored(std::string_view key) { return engine::Settings::GetInt(key); }
  static void Store(std::string_view key, int value) { engine::Settings::SetInt(key, value); }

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
  std::unique_ptr<app::Game> game;
};
