/*
 * Builds one run of the game and plays script files against it. The constructor chooses the
 * settings store, registers the scenes and opens the first one; if that scene cannot be chosen,
 * ok_ turns false and construction stops early. MakePlayScript then joins the command groups to a
 * PlayScript over the same engine and passes on the log lines captured since construction began.
 */
#include "app/game.h"

#include <fstream>
#include <ostream>

#include <fmt/format.h>

#include "adsdk/network.h"
#include "app/ad_commands.h"
#include "app/layout_commands.h"
#include "app/level_commands.h"
#include "app/race_commands.h"
#include "app/state_fields.h"
#include "app/view_commands.h"
#include "content/scenes.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/settings.h"

namespace app {

// startLog_ is declared before engine_, so the capture is already running while the engine is
// built.
Game::Game(const GameOptions& options)
    : startLog_(std::make_unique<engine::LogCapture>()), engine_({.seed = options.seed}) {
  engine::Application::Reset();
  adsdk::SimulatedNetwork::Get().Reset(options.seed);  // the run's advertising network
  std::filesystem::path dir = options.dataDir.empty() ? engine::DefaultDataDir() : options.dataDir;
  if (options.inMemorySettings) {
    settings_ = engine::SettingsStore::InMemory();
  } else if (dir.empty()) {
    engine::Log::Error(
        "No data folder (neither XDG_DATA_HOME nor HOME is set): progress is kept "
        "for this run only");
    settings_ = engine::SettingsStore::InMemory();
  } else {
    settings_ = engine::SettingsStore::Open(dir);
  }
  // Installed before the first scene opens, so code started by that scene reads this run's store.
  engine::Settings::Use(settings_.get());

  std::filesystem::path content =
      options.contentDir.empty() ? std::filesystem::path(BUSRACE_CONTENT_DIR) : options.contentDir;
  content::RegisterScenes(engine_.buildList(), content, options.mostOpponentBuses);

  int first = 0;
  if (!options.startScene.empty()) {
    first = engine_.buildList().IndexOf(options.startScene);
    if (first < 0) {
      engine::Log::Error(fmt::format("There is no scene named \"{}\"", options.startScene));
      ok_ = false;
      return;
    }
  }
  // An empty build list is refused first, because position 0 would name no scene.
  if (engine_.buildList().size() == 0 || !engine_.RequestLoad(first)) {
    ok_ = false;
    return;
  }
  engine_.Step(0.0);  // opens the first scene
}

Game::~Game() {
  // The global accessor was given a raw pointer, and settings_ is destroyed after this body, so
  // the pointer is cleared first.
  engine::Settings::Use(nullptr);
}

std::unique_ptr<PlayScript> Game::MakePlayScript(std::ostream& out) {
  auto script = std::make_unique<PlayScript>(engine_, out);
  if (startLog_ != nullptr) {
    // The script's own capture has begun: hand over what came before, and stop keeping it.
    script->AddEarlierLog(startLog_->Lines());
    startLog_.reset();
  }
  AddAdCommands(*script);
  AddRaceCommands(*script);
  AddLevelCommands(*script);
  AddStateFields(*script);
  AddViewCommands(*script);
  AddLayoutCommands(*script, engine_);
  return script;
}

int RunScriptFile(Game& game, const std::filesystem::path& script, std::ostream& out,
                  double frameSeconds) {
  std::ifstream in(script);
  if (!in) {
    out << fmt::format("cannot read the play script {}", script.string()) << std::endl;
    return 2;
  }
  auto player = game.MakePlayScript(out);
  player->frameSeconds = frameSeconds;
  // Exit code 2 is kept for an unreadable script; a script that ran but returned false gives 1.
  return player->Run(in) ? 0 : 1;
}

}  // namespace app
