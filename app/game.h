#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/play_script.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "gamestate/race_state.h"

namespace app {

struct GameOptions {
  std::uint64_t seed = 0;
  std::filesystem::path dataDir;     // empty: the user's data folder
  std::filesystem::path contentDir;  // empty: the content folder of the build
  std::string startScene;            // empty: build position 0
  bool inMemorySettings = false;     // tests: nothing reaches disk
  // How many rivals the race data may list; only a benchmark's grid goes past the game's seven.
  std::size_t mostOpponentBuses = gamestate::RaceParameters::kMaxOpponents;
};

// One run of the game: the engine with every scene, the stored settings and the first scene.
class Game {
 public:
  explicit Game(const GameOptions& options);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // False when the first scene could not be chosen; the reason went to the log.
  bool ok() const { return ok_; }
  engine::Engine& engine() { return engine_; }
  engine::SettingsStore& settings() { return *settings_; }

  // Runs without a script keep no copy of the log.
  void ForgetStartLog() { startLog_.reset(); }

  // A play script with every command the built layers offer.
  std::unique_ptr<PlayScript> MakePlayScript(std::ostream& out);

 private:
  // What the game logs from its first moment, until a play script takes it over.
  std::unique_ptr<engine::LogCapture> startLog_;
  engine::Engine engine_;
  std::unique_ptr<engine::SettingsStore> settings_;
  bool ok_ = true;
};

// Runs a script file headless, one frame being `frameSeconds` long; returns the exit code.
int RunScriptFile(Game& game, const std::filesystem::path& script, std::ostream& out,
                  double frameSeconds = 1.0 / 60.0);

}  // namespace app
