#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The level report: every level of the catalogue played headless by drivers that work only
// the player's controls, for a designer to see what each course asks of the player.
namespace app {

enum class Driver {
  FullThrottle,  // throttle held, nothing else
  NoLean,        // the autopilot's throttle and brake, never the lean keys
  Autopilot,     // `drive on` as it is
};

struct ReportDriver {
  std::string name;  // the report's column: "full-throttle", "autopilot bus 1"
  Driver driver = Driver::Autopilot;
  int bus = 1;  // the garage's bus, 1 to 6
};

// Full throttle with bus 1 and with the best bus, no-lean with the best bus, the autopilot
// with bus 1 and with the best bus.
std::vector<ReportDriver> ReportDrivers();

struct LevelRun {
  enum class End { Complete, Time, Crash, Fall };
  End end = End::Time;
  float seconds = 0.0f;  // from the objective's OK to the finish, or to the failure
  float x = 0.0f;        // where the bus was then, metres along the course
};

struct ReportRow {
  std::string scene;
  std::string_view set;  // "loop", "stunt", "pipe"; empty for the free mode
  int number = 0;
  float limit = 0.0f;
  std::vector<LevelRun> runs;  // one per driver, in ReportDrivers() order
};

// Plays `scene` once with `driver` on a fresh game from `contentDir` (empty: the build's).
LevelRun PlayLevel(const std::string& scene, const ReportDriver& driver,
                   const std::filesystem::path& contentDir = {});

// Every level of the sets and the free mode (only `set`'s levels when not empty) with every
// driver. `progress` hears of
// each row as it is done.
std::vector<ReportRow> LevelReport(const std::filesystem::path& contentDir = {},
                                   std::string_view set = {},
                                   const std::function<void(const ReportRow&)>& progress = {});

// One table: level, limit, and per driver "done 31.2" or "time", "crash", "fall" with when
// and, for a failure, where ("crash 12.4 @96": a designer sees which piece did it).
std::string FormatReport(const std::vector<ReportRow>& rows);

// What the levels of each set must show on the report, as the difficulty grows along a set:
// the autopilot with the best bus finishes every level inside its limit, and its share of
// the limit rises from at most 0.5 on the first level to at least 0.75 on the last; holding
// the throttle finishes nothing after the second level; without the lean keys at least half
// the stunt set fails; at least two levels of a set's last third need a better bus than bus 1.
// One line per broken rule; none when the curve holds.
std::vector<std::string> CurveProblems(const std::vector<ReportRow>& rows);

// `busrace --level-report [--level-set SET]`: prints the table and what breaks the curve;
// 1 when something does, 2 when the content cannot be read.
int RunLevelReport(const std::filesystem::path& contentDir, std::string_view set);

}  // namespace app
