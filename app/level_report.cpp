/*
 * Plays catalogue levels headless with a fixed set of drivers, tabulates the results and tests
 * them against the difficulty rules. RunLevelReport is the way in: LevelReport lists the levels
 * and calls PlayLevel for each level and driver, FormatReport makes the table, and CurveProblems
 * judges it. The runs of a row are matched to drivers by index alone, so all of these rely on
 * ReportDrivers() giving the same order each time. PlayLevel works on process-wide state, which is
 * why the runs go one after another.
 */
#include "app/level_report.h"

#include <iostream>
#include <stdexcept>

#include <fmt/format.h>

#include "app/game.h"
#include "content/catalogue_data.h"
#include "content/level_scene.h"
#include "engine/engine.h"
#include "engine/gameobject.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "gamestate/catalogue.h"
#include "levelscreens/gameplay_script.h"
#include "levelscreens/level_rules.h"
#include "levelscreens/pause_menu_script.h"
#include "stuntphysics/bus.h"
#include "stuntphysics/controls.h"

namespace app {
namespace {

constexpr double kFrame = 1.0 / 60.0;

const char* EndWord(LevelRun::End end) {
  switch (end) {
    case LevelRun::End::Complete:
      return "done";
    case LevelRun::End::Time:
      return "time";
    case LevelRun::End::Crash:
      return "crash";
    case LevelRun::End::Fall:
      return "fall";
  }
  return "?";
}

}  // namespace

// The order is the column order of the table and the index order of ReportRow::runs. CurveProblems
// finds its drivers by kind and bus, so rows may be reordered here, but it needs each of these
// combinations to be present.
std::vector<ReportDriver> ReportDrivers() {
  return {{"full-throttle bus 1", Driver::FullThrottle, 1},
          {"full-throttle bus 6", Driver::FullThrottle, gamestate::kGarageBuses},
          {"no-lean bus 6", Driver::NoLean, gamestate::kGarageBuses},
          {"autopilot bus 1", Driver::Autopilot, 1},
          {"autopilot bus 6", Driver::Autopilot, gamestate::kGarageBuses}};
}

LevelRun PlayLevel(const std::string& scene, const ReportDriver& driver,
                   const std::filesystem::path& contentDir) {
  engine::Log::SetEchoToStderr(false);
  // These statics and the controls outlive a Game, so they are reset before each run; otherwise
  // the previous driver's throttle or finished level would leak into this one.
  GameplayScript::ResetStatics();
  PauseMenuScript::ResetStatics();
  stunt::Controls::Reset();
  GameOptions options;
  options.inMemorySettings = true;
  options.contentDir = contentDir;
  options.startScene = "Sandbox";
  Game game(options);
  game.ForgetStartLog();
  engine::Engine& e = game.engine();
  // Set after Game has installed its in-memory store and before the level is requested, so the
  // scene finds the chosen bus when it opens.
  engine::Settings::SetInt("SelectedBus", driver.bus);
  e.RequestLoad(e.buildList().IndexOf(scene));
  e.RunFrames(2, kFrame);
  content::LevelScene* level = content::LevelScene::current;
  engine::GameObject* ok = e.Find("OkButtonClicked");
  if (level == nullptr || ok == nullptr) {
    // Its reason went to the log; a report without the level would mislead.
    throw std::runtime_error(fmt::format("the scene \"{}\" did not open", scene));
  }
  // The objective's OK button is clicked as a player would click it.
  ok->GetComponent<engine::Button>()->Click();

  stunt::Controls& controls = stunt::Controls::Player();
  // NoLean is the autopilot with its leaning switched off, so both it and Autopilot set this flag.
  // Full throttle leaves the autopilot off and holds the pedal itself.
  controls.autopilot = driver.driver != Driver::FullThrottle;
  controls.autopilotLeans = driver.driver != Driver::NoLean;
  controls.throttle = driver.driver == Driver::FullThrottle ? 1.0f : 0.0f;

  GameplayScript& play = *level->gameplay;
  auto* finish = e.Find("finishPoint")->GetComponent<FinishPoint>();
  auto* crash = e.Find("StuntWorld")->GetComponent<CrashWatch>();
  // Read before the first step, because elapsed time is later worked out as this limit minus the
  // time left.
  const float limit = play.LevelTime;
  auto shown = [](engine::GameObject* o) { return o != nullptr && o->activeInHierarchy(); };
  // A few seconds past the limit: the fail dialog comes a little after the clock's end.
  stunt::Bus* bus = nullptr;
  for (stunt::Bus* b : level->buses) {
    if (b->isActiveAndEnabled()) bus = b;
  }
  // Without an enabled bus there is nothing to follow, so the run counts as out of time at zero
  // seconds.
  if (bus == nullptr) return {LevelRun::End::Time, 0.0f, 0.0f};
  for (double t = 0.0; t < limit + 5.0; t += kFrame) {
    e.Step(kFrame);
    const float seconds = limit - play.currentTimeLeft();
    const float x = bus->position().x;
    // Asked before the crash, so a bus that reaches the finish and crashes in the same frame
    // counts as complete.
    if (finish->reached()) return {LevelRun::End::Complete, seconds, x};
    if (crash->crashed()) {
      // A crash below the watch's fallenBelow height is reported as a fall into a gap, any other
      // as a crash.
      bool fell = bus->position().y < crash->fallenBelow;
      return {fell ? LevelRun::End::Fall : LevelRun::End::Crash, seconds, x};
    }
    if (shown(play.GameFailDialog)) break;
  }
  // Reached through the fail dialog or the loop's end. The limit itself is given as the time, not
  // the few seconds the dialog took to appear.
  return {LevelRun::End::Time, limit, bus->position().x};
}

std::vector<ReportRow> LevelReport(const std::filesystem::path& contentDir, std::string_view set,
                                   const std::function<void(const ReportRow&)>& progress) {
  // The catalogue that the games below are built on.
  std::vector<ReportRow> rows;
  {
    GameOptions options;
    options.inMemorySettings = true;
    options.contentDir = contentDir;
    options.startScene = "Sandbox";
    engine::Log::SetEchoToStderr(false);
    // This Game lives only inside the block, so it is gone before PlayLevel builds its own; two at
    // once would share the process-wide settings pointer.
    Game game(options);
    // A catalogue that failed to load is thrown here, before any level is played, and
    // RunLevelReport turns it into one line.
    if (const auto& problem = content::CatalogueProblem()) throw *problem;
    for (const gamestate::LevelSet& s : gamestate::TheCatalogue().sets) {
      if (!set.empty() && s.word != set) continue;
      for (const gamestate::Level& l : s.levels) {
        // The runs start empty and are filled below in driver order.
        rows.push_back({l.scene, s.word, l.number, l.LevelTime, {}});
      }
    }
    const gamestate::Level& free = gamestate::TheCatalogue().freeMode;
    if (set.empty()) rows.push_back({free.scene, {}, 0, free.LevelTime, {}});
  }
  const std::vector<ReportDriver> drivers = ReportDrivers();
  for (ReportRow& row : rows) {
    for (const ReportDriver& d : drivers) row.runs.push_back(PlayLevel(row.scene, d, contentDir));
    if (progress) progress(row);
  }
  return rows;
}

// The widths of the header, the rows and the closing "finished" line must agree (14, 6, then 20
// per driver), or the columns drift apart.
std::string FormatReport(const std::vector<ReportRow>& rows) {
  const std::vector<ReportDriver> drivers = ReportDrivers();
  std::string out = fmt::format("{:<14} {:>6}", "level", "limit");
  for (const ReportDriver& d : drivers) out += fmt::format(" {:>20}", d.name);
  out += '\n';
  std::vector<int> finished(drivers.size(), 0);
  for (const ReportRow& row : rows) {
    out += fmt::format("{:<14} {:>6.1f}", row.scene, row.limit);
    for (std::size_t i = 0; i < row.runs.size(); ++i) {
      const LevelRun& r = row.runs[i];
      std::string cell = fmt::format("{} {:.1f}", EndWord(r.end), r.seconds);
      // Only failures carry a place: a crash at 12.4 s and x 96.3 prints "crash 12.4 @96".
      if (r.end != LevelRun::End::Complete) cell += fmt::format(" @{:.0f}", r.x);
      out += fmt::format(" {:>20}", cell);
      if (r.end == LevelRun::End::Complete) ++finished[i];
    }
    out += '\n';
  }
  out += fmt::format("{:<14} {:>6}", "finished", "");
  for (int n : finished) out += fmt::format(" {:>20}", fmt::format("{}/{}", n, rows.size()));
  out += '\n';
  return out;
}

std::vector<std::string> CurveProblems(const std::vector<ReportRow>& rows) {
  const std::vector<ReportDriver> drivers = ReportDrivers();
  std::vector<std::size_t> fullThrottle;
  std::size_t noLean = 0;
  std::size_t bus1 = 0;
  std::size_t best = 0;
  for (std::size_t i = 0; i < drivers.size(); ++i) {
    if (drivers[i].driver == Driver::FullThrottle) fullThrottle.push_back(i);
    if (drivers[i].driver == Driver::NoLean) noLean = i;
    if (drivers[i].driver == Driver::Autopilot && drivers[i].bus == 1) bus1 = i;
    if (drivers[i].driver == Driver::Autopilot && drivers[i].bus == gamestate::kGarageBuses) {
      best = i;
    }
  }
  // Completing is not enough: the time must also be within the level's limit.
  auto inside = [](const ReportRow& row, std::size_t driver) {
    const LevelRun& r = row.runs[driver];
    return r.end == LevelRun::End::Complete && r.seconds <= row.limit;
  };
  std::vector<std::string> problems;
  std::size_t from = 0;
  while (from < rows.size()) {
    // A set is a run of neighbouring rows with the same word, so the rows of a set must stay
    // together and in level order, as LevelReport lists them.
    std::size_t to = from;
    while (to < rows.size() && rows[to].set == rows[from].set) ++to;
    const std::string_view set = rows[from].set;
    if (set.empty()) {  // the free mode is for roaming, not for the curve
      from = to;
      continue;
    }
    const std::size_t count = to - from;
    float lastShare = 0.0f;
    int failedNoLean = 0;
    int needBetterBus = 0;
    for (std::size_t i = from; i < to; ++i) {
      const ReportRow& row = rows[i];
      if (!inside(row, best)) {
        problems.push_back(fmt::format("{}: {} does not finish inside {:.0f} s", row.scene,
                                       drivers[best].name, row.limit));
      }
      for (std::size_t d : fullThrottle) {
        if (row.number > 2 && row.runs[d].end == LevelRun::End::Complete) {
          problems.push_back(fmt::format("{}: {} finishes it", row.scene, drivers[d].name));
        }
      }
      if (!inside(row, noLean)) ++failedNoLean;
      // For a run that the clock ends, seconds equals the limit and the share is 1.0. Finishing a
      // 60 s level in 27 s gives 0.45, which passes the first level's bound of 0.5.
      const float share = row.runs[best].seconds / row.limit;
      if (i == from && share > 0.5f) {
        problems.push_back(fmt::format("{}: {} takes {:.2f} of the limit, more than 0.5", row.scene,
                                       drivers[best].name, share));
      }
      if (i + 1 == to && share < 0.75f) {
        problems.push_back(fmt::format("{}: {} takes {:.2f} of the limit, less than 0.75",
                                       row.scene, drivers[best].name, share));
      }
      // An equal share is accepted; only a drop from the level before breaks the rise.
      if (i > from && share < lastShare) {
        problems.push_back(
            fmt::format("{}: {} takes {:.2f} of the limit, less than the level "
                        "before ({:.2f})",
                        row.scene, drivers[best].name, share, lastShare));
      }
      lastShare = share;
      // The last third is rounded up: with 10 levels (10 + 2) / 3 is 4, so offsets 6 to 9 are
      // late; with 9 levels it is 3, offsets 6 to 8.
      const bool late = (i - from) >= count - (count + 2) / 3;
      if (late && inside(row, best) && !inside(row, bus1)) ++needBetterBus;
    }
    // Doubling avoids a rounded half: of 9 levels, 4 failures give 8 < 9 and a problem, while 5
    // pass.
    if (set == "stunt" && 2 * failedNoLean < static_cast<int>(count)) {
      problems.push_back(fmt::format("{}: {} fails only {} of {} levels", set, drivers[noLean].name,
                                     failedNoLean, count));
    }
    if (needBetterBus < 2) {
      problems.push_back(
          fmt::format("{}: {} of the last third's levels needs a better bus than bus 1; at "
                      "least 2 must",
                      set, needBetterBus));
    }
    from = to;
  }
  return problems;
}

int RunLevelReport(const std::filesystem::path& contentDir, std::string_view set) {
  try {
    const std::vector<ReportRow> rows = LevelReport(contentDir, set);
    std::cout << FormatReport(rows);
    const std::vector<std::string> problems = CurveProblems(rows);
    for (const std::string& p : problems) std::cout << "curve: " << p << '\n';
    if (problems.empty()) std::cout << "curve: holds\n";
    return problems.empty() ? 0 : 1;
  } catch (const std::exception& error) {
    // A bad data file stops the report with its one line.
    std::cerr << "busrace: " << error.what() << '\n';
    return 2;
  }
}

}  // namespace app
