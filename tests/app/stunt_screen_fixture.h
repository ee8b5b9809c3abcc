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

// The stunt screens of the game as built from their scene files, opened by name on a fresh
// install (stored settings in memory). Tests press the scenes' own buttons by name.
class StuntScreenTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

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
  void Frames(int n) { Engine().RunFrames(n, kFrame); }
  void RunUntilScene(std::string_view scene, double limit = 2.0) {
    for (double t = 0; t < limit && ActiveScene() != scene; t += kFrame) Frames(1);
    ASSERT_EQ(ActiveScene(), scene);
  }
  const std::string& ActiveScene() { return Engine().activeScene().name; }

  engine::GameObject* Find(std::string_view path) { return Engine().Find(path); }
  bool Active(std::string_view path) { return Find(path) != nullptr; }
  void Click(std::string_view path) {
    engine::GameObject* o = Find(path);
    ASSERT_NE(o, nullptr) << "no active " << path;
    auto* button = o->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << path << " is not a button";
    ASSERT_TRUE(button->Click()) << path << " cannot be pressed";
  }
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
  template <class T>
  T* Script(std::string_view path) {
    engine::GameObject* o = Find(path);
    return o != nullptr ? o->GetComponent<T>() : nullptr;
  }
  static int Stored(std::string_view key) { return engine::Settings::GetInt(key); }
  static void Store(std::string_view key, int value) { engine::Settings::SetInt(key, value); }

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
  std::unique_ptr<app::Game> game;
};
