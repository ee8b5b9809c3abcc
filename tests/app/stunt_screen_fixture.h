#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/game.h"
#include "audio/named_sounds.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "frontend/stunt_mode_screens.h"
#include "garage/bus_selection_script_new.h"
#include "scene_probe.h"

// The stunt screens of the game as built from their scene files, opened by name on a fresh
// install (stored settings in memory). Tests press the scenes' own buttons by name.
class StuntScreenTest : public SceneProbeTest {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    engine::Time::SetTimeScale(1.0f);
    engine::Input::Reset();
    GameConstants::ResetForTests();
    BusSelectionScriptNew::ResetForTests();
    engine::SetAudioBackend(&cues);
    app::GameOptions options;
    options.inMemorySettings = true;
    options.startScene = "Sandbox";  // somewhere quiet, so settings can be set up first
    game = std::make_unique<app::Game>(options);
    ASSERT_TRUE(game->ok());
  }
  // The same game keeping its stored settings in `dataDir` instead of memory.
  void StartWithDataIn(const std::filesystem::path& dataDir) {
    game.reset();
    app::GameOptions options;
    options.dataDir = dataDir;
    options.startScene = "Sandbox";
    game = std::make_unique<app::Game>(options);
    ASSERT_TRUE(game->ok());
  }
  void TearDown() override {
    game.reset();
    engine::Input::Reset();
    engine::SetAudioBackend(nullptr);
  }

  // Loads a scene as a switch from another screen does, and runs its first frame.
  void Open(std::string_view name) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(name));
    Frames(1);
    ASSERT_EQ(ActiveScene(), name);
    ASSERT_EQ(Find("dataErrorTxt"), nullptr) << TextOf("dataErrorTxt");
  }

  engine::Engine& Engine() { return game->engine(); }
  void Run(double seconds) { Engine().RunSeconds(seconds, kFrame); }
  void RunUntilScene(std::string_view scene, double limit = 2.0) {
    for (double t = 0; t < limit && ActiveScene() != scene; t += kFrame) Frames(1);
    ASSERT_EQ(ActiveScene(), scene);
  }
  const std::string& ActiveScene() { return Engine().activeScene().name; }

  bool CanPress(std::string_view path) {
    engine::GameObject* o = Find(path);
    auto* button = o != nullptr ? o->GetComponent<engine::Button>() : nullptr;
    return button != nullptr && button->CanClick();
  }
  std::string TextOf(std::string_view path) {
    engine::GameObject* o = Find(path);
    auto* text = o != nullptr ? o->GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->text : "<no label at " + std::string(path) + ">";
  }

  // Counts the starts of the "buttonclick" sound object's clip.
  struct Cues : engine::AudioBackend {
    void Play(const engine::AudioSource& source, const engine::AudioClip&) override {
      if (source.objectName() == audio::kButtonClick) ++clicks;
    }
    void PlayOneShot(const engine::AudioSource&, const engine::AudioClip&) override {}
    void Stop(const engine::AudioSource&) override {}
    int clicks = 0;
  };

  Cues cues;
};
