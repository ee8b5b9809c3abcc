/*
 * Runs the whole game inside a test: the constructor clears static state left by an earlier game,
 * builds the game on a neutral scene, stores the given settings and only then opens the wanted
 * one. After that a test steps frames or seconds, sends play-script lines through Do and reads the
 * result back by object path. The accessors for the level, its play screen and its buses need a
 * level scene to be up.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/game.h"
#include "app/play_script.h"
#include "content/level_scene.h"
#include "engine/engine.h"
#include "engine/gameobject.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "levelscreens/gameplay_script.h"
#include "levelscreens/level_rules.h"
#include "levelscreens/pause_menu_script.h"
#include "stuntphysics/bus.h"
#include "stuntphysics/controls.h"

namespace level_test {

// The game started at a level scene, with stored settings in memory (or in `dataDir`).
// `settings` are written before the scene opens, as the menus would have left them.
class LevelGame {
 public:
  explicit LevelGame(const std::string& scene,
                     std::initializer_list<std::pair<const char*, int>> settings = {},
                     std::filesystem::path contentDir = {}, std::filesystem::path dataDir = {}) {
    engine::Log::SetEchoToStderr(false);
    // Statics outlive the game object, so a second LevelGame in the same process would otherwise
    // begin with the first one's pause flag or control input.
    GameplayScript::ResetStatics();
    PauseMenuScript::ResetStatics();
    stunt::Controls::Reset();
    app::GameOptions options;
    options.inMemorySettings = dataDir.empty();
    options.dataDir = std::move(dataDir);
    options.contentDir = std::move(contentDir);
    options.startScene = "Sandbox";
    game_ = std::make_unique<app::Game>(options);
    for (auto [key, value] : settings) engine::Settings::SetInt(key, value);
    Load(scene);
  }

  void Load(const std::string& scene) {
    // The request is carried out when a frame runs, hence the single frame before returning.
    engine().RequestLoad(engine().buildList().IndexOf(scene));
    Frames(1);
  }

  engine::Engine& engine() { return game_->engine(); }
  void Frames(int n) { engine().RunFrames(n); }
  void Seconds(double s) { engine().RunSeconds(s); }

  // Runs a play-script line; fails the test when it cannot run or its check fails.
  void Do(const std::string& line) {
    if (!script_) script_ = game_->MakePlayScript(out_);
    app::Outcome o = script_->RunLine(line);
    EXPECT_EQ(o.status, app::Outcome::Status::Ok) << line << ": " << o.message;
  }

  content::LevelScene& level() { return *content::LevelScene::current; }
  GameplayScript& gameplay() { return *level().gameplay; }
  stunt::Bus* shownBus() {
    for (stunt::Bus* b : level().buses) {
      if (b->isActiveAndEnabled()) return b;
    }
    return nullptr;
  }
  bool Shown(const std::string& path) {
    engine::GameObject* o = engine().Find(path);
    return o != nullptr && o->activeInHierarchy();
  }
  // The object's own flag, shown or not by its parents.
  bool ActiveSelf(const std::string& path) {
    // False also when the path matches nothing or several objects, so a false result does not
    // prove that the object exists.
    std::vector<engine::GameObject*> found;
    engine().FindAll(path, found, true);
    return found.size() == 1 && found[0]->activeSelf();
  }
  std::string TextOf(const std::string& path) {
    engine::GameObject* o = engine().Find(path);
    auto* t = o != nullptr ? o->GetComponent<engine::Text>() : nullptr;
    return t != nullptr ? t->text : "<none>";
  }
  bool Complete() { return Shown("GameCompleteDialog"); }
  bool Failed() { return Shown("GameFailDialog"); }

 private:
  // Members are destroyed in reverse order: the script goes first, then the stream and the game it
  // was made from.
  std::unique_ptr<app::Game> game_;
  std::stringstream out_;
  std::unique_ptr<app::PlayScript> script_;
};

}  // namespace level_test
