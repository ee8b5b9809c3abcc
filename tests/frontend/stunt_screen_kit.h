/*
 * Supplies the fixture that lets a test open a scene, step the engine, press buttons by name and
 * read the stored result. Scene collects builders, the first Open turns them into the engine's
 * scene list, and Press links a button to a script through its handler table. Settings go to a
 * store in memory and sounds to a counter, both owned by the fixture and connected to global hooks
 * between SetUp and TearDown. Derived fixtures call the base SetUp before their own work.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "audio/named_sounds.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/script_info.h"
#include "engine/settings.h"
#include "engine/settings_store.h"
#include "engine/time.h"
#include "engine/ui.h"

// The stunt screens one at a time on an engine of their own: each test builds the scene it
// needs, every other scene name of the family is an empty stand-in, and buttons call their
// handlers through the controller's own binding table, by the button's name.
class StuntScreenTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;
  using Builder = std::function<void(engine::Engine&)>;

  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    engine::Time::SetTimeScale(1.0f);
    engine::Application::Reset();
    // A new, empty store per test keeps one test's progress out of the next. It must exist before
    // Settings is pointed at it.
    store_ = engine::SettingsStore::InMemory();
    engine::Settings::Use(store_.get());
    engine::SetAudioBackend(&cues);
  }
  // The backend and the store are members, so the global pointers to them are cleared before the
  // fixture is destroyed.
  void TearDown() override {
    engine::SetAudioBackend(nullptr);
    engine::Settings::Use(nullptr);
  }

  // Scenes are added in this order; `Open` builds the list on first use.
  void Scene(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

  void Open(std::string_view name) {
    if (engine_.buildList().size() == 0) {
      for (const char* scene :
           {"MainMenu", "Main Menu", "ModeSelection", "levelstypeselection", "LevelSelectionLoop",
            "LevelSelectionStunt", "LevelSelectionPipe", "BusSelection", "Environment Selection",
            "CityStuntMode", "Levelstunt4", "Levelloop13", "LevelScroll"}) {
        auto found = builders_.find(scene);
        engine_.buildList().Add(
            scene,
            found != builders_.end() ? found->second : [](engine::Engine& e) { ClickSound(e); });
      }
    }
    // The request takes effect within the one step that follows. A failed assertion here ends this
    // helper and not the calling test.
    ASSERT_TRUE(engine_.RequestLoad(engine_.buildList().IndexOf(name)));
    engine_.Step(kFrame);
    ASSERT_EQ(ActiveScene(), name);
  }

  void Run(double seconds) { engine_.RunSeconds(seconds, kFrame); }
  void Frames(int n) { engine_.RunFrames(n, kFrame); }
  // Steps frame by frame and stops as soon as the scene is active. The limit counts steps of
  // kFrame, not game time, so the loop also ends when the time scale is zero.
  void RunUntilScene(std::string_view scene, double limit = 2.0) {
    for (double t = 0; t < limit && ActiveScene() != scene; t += kFrame) Frames(1);
    ASSERT_EQ(ActiveScene(), scene);
  }
  const std::string& ActiveScene() const { return engine_.activeScene().name; }

  engine::GameObject* Find(std::string_view path) { return engine_.Find(path); }
  // Find yields active objects, so a hidden object and one that does not exist both give false.
  bool Active(std::string_view path) { return Find(path) != nullptr; }
  // Fails the test if the object is hidden, has no Button or refuses the press. CanPress asks the
  // same question without pressing or failing.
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
    // The fallback text names the path, so a comparison with the expected label fails with a
    // readable reason.
    return text != nullptr ? text->text : "<no label at " + std::string(path) + ">";
  }
  static int Stored(std::string_view key) { return engine::Settings::GetInt(key); }
  static void Store(std::string_view key, int value) { engine::Settings::SetInt(key, value); }

  // --- building blocks of the stand-in scenes ---------------------------------------------

  // The named sound object the screens' click cue plays.
  static void ClickSound(engine::Engine& e) {
    auto& source =
        e.CreateObject(std::string(audio::kButtonClick)).AddComponent<engine::AudioSource>();
    source.clip = &engine::LoadClip("click", 0.2f);
  }
  static engine::GameObject& Node(engine::Engine& e, std::string name, engine::GameObject* parent,
                                  bool active = true) {
    engine::GameObject& o = e.CreateObject(std::move(name), parent);
    o.SetActive(active);
    return o;
  }
  static engine::Text& Label(engine::Engine& e, std::string name, engine::GameObject* parent) {
    return Node(e, std::move(name), parent).AddComponent<engine::Text>();
  }
  // A button named by its handler, "Handler" or "Handler(arg)", calling it on `script`
  // through the table of `info`, the way a scene file binds it.
  static engine::Button& Press(engine::Engine& e, std::string name, engine::GameObject* parent,
                               engine::Script& script, const engine::ScriptInfo& info) {
    std::string handler = name;
    std::string arg;
    // "LevelButtonClicked(3)" splits into the handler "LevelButtonClicked" and the argument "3",
    // while the object keeps the full name for lookups. A name without parentheses is the handler
    // as it stands.
    if (auto open = name.find('('); open != std::string::npos && name.back() == ')') {
      handler = name.substr(0, open);
      arg = name.substr(open + 1, name.size() - open - 2);
    }
    const engine::HandlerSlot* slot = info.Handler(handler);
    // EXPECT is used because ASSERT needs a function returning void. The null checks below
    // therefore keep an unknown handler from being dereferenced.
    EXPECT_NE(slot, nullptr) << info.className << " has no handler " << handler;
    engine::ButtonArg value;
    // The slot, not the name, decides the argument's type. An Int handler needs digits in the
    // parentheses, since std::stoi throws on empty text.
    if (slot != nullptr && slot->arg == engine::ArgKind::Int) value = std::stoi(arg);
    if (slot != nullptr && slot->arg == engine::ArgKind::Text) value = arg;
    auto& button = Node(e, std::move(name), parent).AddComponent<engine::Button>();
    // The script is captured by reference and must live as long as the button, which holds when
    // both belong to the same scene.
    button.onClick = [slot, value, &script] {
      if (slot != nullptr) slot->call(script, value);
    };
    return button;
  }

  // Counts the starts of the "buttonclick" sound.
  struct Cues : engine::AudioBackend {
    // Counts Play calls from the named object; one-shot sounds are not counted. Tests set clicks
    // to zero after Open so that just their own presses are measured.
    void Play(const engine::AudioSource& source, const engine::AudioClip&) override {
      if (source.objectName() == audio::kButtonClick) ++clicks;
    }
    void PlayOneShot(const engine::AudioSource&, const engine::AudioClip&) override {}
    void Stop(const engine::AudioSource&) override {}
    int clicks = 0;
  };

  Cues cues;
  engine::Engine engine_;
  std::unique_ptr<engine::SettingsStore> store_;
  // The transparent comparator lets Open look up its literal names without building a std::string
  // for each.
  std::map<std::string, Builder, std::less<>> builders_;
};
