/*
 * Reads the command line into one struct and from it picks a way to run: the level report, the
 * window, a play script, or a plain headless run for a set time. The report needs no game of its
 * own here; the other ways share one Game built from the options. A script can also set the scene
 * up for the window, which then carries on with the same Game. The chosen way supplies the exit
 * status, and 2 stands for a game that did not start or an exception that reached main.
 */
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

#include "app/game.h"
#include "app/level_report.h"

#ifdef BUSRACE_HAS_WINDOW
#include "app/window/window.h"
#endif

namespace {

// The parser writes straight into these fields, so a value here stays in force when its option is
// not given. Some help texts in main repeat the defaults as plain words and have to be changed
// along with them.
struct CommandLine {
  bool headless = false;
  std::string script;
  std::uint64_t seed = 0;
  std::string dataDir;
  std::string contentDir;
  std::string scene;
  double seconds = 5.0;
  double frameRate = 60.0;
  std::string screenshot;
  std::string frameTimes;
  bool levelReport = false;
  std::string reportSet;
};

int Run(const CommandLine& line) {
  // Returns before any Game exists, so the seed, the scene and the data folder play no part in a
  // report.
  if (line.levelReport) return app::RunLevelReport(line.contentDir, line.reportSet);
  app::GameOptions options;
  options.seed = line.seed;
  options.dataDir = line.dataDir;
  options.contentDir = line.contentDir;
  options.startScene = line.scene;
  app::Game game(options);
  if (!game.ok()) return 2;

  if (line.script.empty()) game.ForgetStartLog();
#ifdef BUSRACE_HAS_WINDOW
  const app::WindowOptions window{line.screenshot, line.frameTimes};
  if (!line.headless && line.script.empty()) {
    // An empty result is no error here: control falls through to the headless run below. After a
    // script, the same empty result becomes exit status 1.
    if (auto code = app::RunWindow(game, window)) return *code;
  }
  if (!line.script.empty() && (!line.screenshot.empty() || !line.frameTimes.empty())) {
    // The script sets the scene up; the window then goes on where it left off.
    if (int code = app::RunScriptFile(game, line.script, std::cout, 1.0 / line.frameRate);
        code != 0) {
      return code;
    }
    return app::RunWindow(game, window).value_or(1);
  }
#else
  if (!line.headless) std::cerr << "This build has no window; running headless.\n";
#endif
  if (!line.script.empty()) {
    return app::RunScriptFile(game, line.script, std::cout, 1.0 / line.frameRate);
  }

  // --frame-rate 50 makes each step 0.02 s of game time.
  game.engine().RunSeconds(line.seconds, 1.0 / line.frameRate);
  game.MakePlayScript(std::cout)->RunLine("dump");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"busrace: bus races and timed stunt levels, in a window or headless"};
  CommandLine line;
  cli.add_flag("--headless", line.headless, "Run without a window (always so without a display)");
  cli.add_option("--script", line.script, "Play script to run (headless): one command a line")
      ->check(CLI::ExistingFile);
  cli.add_option("--seed", line.seed, "Seed of the run's random numbers (default 0)");
  cli.add_option("--data-dir", line.dataDir,
                 "Folder of the stored progress (default $XDG_DATA_HOME/busrace)");
  cli.add_option("--content-dir", line.contentDir,
                 "Folder of the data files to run on (default: the build's content folder)")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--scene", line.scene,
                 "Start at this scene of the build list instead of build position 0");
  cli.add_option("--seconds", line.seconds,
                 "Headless without a script: how long to run (default 5, at most a day)")
      ->check(CLI::Range(0.0, 86400.0));
  // The lower bound also keeps the division 1.0 / frameRate away from zero; the steps it allows
  // run from 0.001 s to 1 s.
  cli.add_option("--frame-rate", line.frameRate,
                 "Headless: frames per second of game time (default 60; the same rate gives "
                 "the same run)")
      ->check(CLI::Range(1.0, 1000.0));
  cli.add_option("--screenshot", line.screenshot,
                 "Window: write a PNG of the first frames (after --script, if given) and quit");
  cli.add_option("--frame-times", line.frameTimes,
                 "Window: write each frame's update and draw time (milliseconds) to this file");
  cli.add_flag("--level-report", line.levelReport,
               "Play every stunt level headless with each report driver and print the table");
  cli.add_option("--level-set", line.reportSet,
                 "The level report: only this set (loop, stunt, pipe)")
      ->check(CLI::IsMember({"loop", "stunt", "pipe"}));
  // This macro returns from main by itself after a bad option or --help, so the code below sees
  // only a command line that parsed.
  CLI11_PARSE(cli, argc, argv);

  try {
    return Run(line);
  } catch (const std::exception& e) {
    // A data file that cannot be used stops the start with its one message.
    std::cerr << "busrace: " << e.what() << '\n';
    return 2;
  }
}
