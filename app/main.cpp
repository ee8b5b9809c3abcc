#include <CLI/CLI.hpp>
#include <iostream>

#include "app/game.h"
#include "engine/log.h"

#ifdef BUSRACE_HAS_WINDOW
#include "app/window.h"
#endif

int main(int argc, char** argv) {
  CLI::App cli{"busrace: bus races and timed stunt levels, in a window or headless"};
  bool headless = false;
  std::string script;
  std::uint64_t seed = 0;
  std::string dataDir;
  std::string scene;
  double seconds = 5.0;
  std::string screenshot;
  cli.add_flag("--headless", headless, "Run without a window (always so without a display)");
  cli.add_option("--script", script, "Play script to run (headless): one command a line")
      ->check(CLI::ExistingFile);
  cli.add_option("--seed", seed, "Seed of the run's random numbers (default 0)");
  cli.add_option("--data-dir", dataDir,
                 "Folder of the stored progress (default $XDG_DATA_HOME/busrace)");
  cli.add_option("--scene", scene,
                 "Start at this scene of the build list instead of build position 0");
  cli.add_option("--seconds", seconds, "Headless without a script: how long to run (default 5)")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--screenshot", screenshot, "Window: write a PNG of the first frames and quit");
  CLI11_PARSE(cli, argc, argv);

  app::GameOptions options;
  options.seed = seed;
  options.dataDir = dataDir;
  options.startScene = scene;
  app::Game game(options);
  if (!game.ok()) return 2;

#ifdef BUSRACE_HAS_WINDOW
  if (!headless && script.empty()) return app::RunWindow(game, screenshot);
#else
  if (!headless) std::cerr << "This build has no window; running headless.\n";
#endif
  if (!script.empty()) return app::RunScriptFile(game, script, std::cout);

  game.engine().RunSeconds(seconds);
  auto player = game.MakePlayScript(std::cout);
  player->RunLine("dump");
  return 0;
}
