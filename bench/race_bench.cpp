#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game.h"
#include "app/play_script.h"
#include "bench/alloc_counter.h"
#include "bench/race_start.h"
#include "bench/steady_frames.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "race/game_manager.h"
#include "vehicle/vehicle_controller.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kMaxBuses = 64;

// The game's data plus a bench track with a starting grid for 64 buses: a long straight
// along z behind the start, two buses a row. Written once to a folder of its own, removed
// at exit.
class BenchContent {
 public:
  BenchContent() {
    std::string pattern = (fs::temp_directory_path() / "busrace-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    dir_ = pattern;
    fs::copy(BUSRACE_CONTENT_DIR, dir_, fs::copy_options::recursive);

    nlohmann::json race = Read("race.json");
    auto& rivals = race["opponentBuses"];
    auto& spawns = race["grid"]["spawnPoints"];
    rivals = nlohmann::json::array();
    spawns = nlohmann::json::array();
    for (int k = 0; k < kMaxBuses - 1; ++k) {
      rivals.push_back({{"name", "Bench" + std::to_string(k + 1)}, {"maxSpeed", 170 + k % 7 * 5}});
      // The player starts at (-8, -15); the rest fill the rows behind, 20 m apart.
      const int slot = k + 1;
      spawns.push_back({slot % 2 == 0 ? -8 : 8, -15 - 20 * (slot / 2)});
    }
    Write("race.json", race);

    nlohmann::json tracks = Read("tracks.json");
    tracks["tracks"].push_back(
        {{"name", "Bench Straight"},
         {"opponentBuscheckpointTime", 500},
         {"points",
          {{0, 250},
           {-60, 420},
           {-420, 420},
           {-500, 320},
           {-500, -900},
           {-420, -1020},
           {-60, -1020},
           {0, -900},
           {0, -120}}},
         {"checkpoints", {{{"leg", 0}, {"at", 0.5}}, {{"leg", 4}, {"at", 0.5}}}},
         {"opponentcheckpoints", {{{"leg", 6}, {"at", 0.5}}}}});
    trackNo_ = static_cast<int>(tracks["tracks"].size());
    Write("tracks.json", tracks);
  }
  ~BenchContent() {
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  BenchContent(const BenchContent&) = delete;
  BenchContent& operator=(const BenchContent&) = delete;

  const fs::path& dir() const { return dir_; }
  int trackNo() const { return trackNo_; }  // 1-based, as the race parameters count

 private:
  nlohmann::json Read(const char* name) const {
    std::ifstream in(dir_ / name);
    return nlohmann::json::parse(in);
  }
  void Write(const char* name, const nlohmann::json& value) const {
    std::ofstream out(dir_ / name);
    out << value.dump(1);
  }

  fs::path dir_;
  int trackNo_ = 1;
};

const BenchContent& Bench() {
  static BenchContent content;
  return content;
}

app::GameOptions BenchOptions(bool benchContent = false) {
  app::GameOptions options;
  options.seed = 3;
  options.inMemorySettings = true;
  if (benchContent) {
    options.contentDir = Bench().dir();
    options.mostOpponentBuses = kMaxBuses - 1;
  }
  return options;
}

// Loads the race scene against `opponents` buses and lets the intro run out; the player's bus
// drives itself when `drive` is set.
GameManager* StartRace(app::Game& game, int laps, bool drive, int opponents = 7, int trackNo = 1) {
  gamestate::RaceSetup setup = bench::SevenRivals();
  setup.trackNo = trackNo;
  setup.opponents = opponents;
  setup.laps = laps;
  GameManager* gm = bench::LoadRace(game, setup, drive);
  if (gm == nullptr) return nullptr;
  game.engine().RunSeconds(5.3);
  return gm;
}

// Steps race frames, setting the race up again (untimed) before anyone could finish.
void TimeRaceFrames(benchmark::State& state, app::Game& game, int opponents, int trackNo) {
  GameManager* gm = nullptr;
  bench::TimeSteadyFrames(state, game.engine(), 60 * 40, [&] {
    gm = StartRace(game, 3, true, opponents, trackNo);
    if (gm == nullptr) return false;
    game.engine().RunFrames(120);  // labels, pools and contact lists have their storage
    return true;
  });
  if (gm != nullptr && !gm->isGameStarted) state.SkipWithError("the race was not running");
}

// One frame of a running race: eight buses driving and counting, the ranking, the clock, the
// labels, the markers and the effects.
void BM_RaceFrame7Opponents(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  app::Game game(BenchOptions());
  game.ForgetStartLog();  // as a run without a script: no copy of the log is kept
  TimeRaceFrames(state, game, 7, 1);
}
// Five runs; the aggregates include the median.
BENCHMARK(BM_RaceFrame7Opponents)->Repetitions(5)->ReportAggregatesOnly(true);

// A race frame by the number of buses on the bench track, the player's included; the
// summary at the end fits a line through the medians: the cost of a frame and of each bus.
void BM_RaceFrameBuses(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  const auto buses = static_cast<int>(state.range(0));
  app::Game game(BenchOptions(true));
  game.ForgetStartLog();  // as a run without a script: no copy of the log is kept
  TimeRaceFrames(state, game, buses - 1, Bench().trackNo());
  state.counters["buses"] = buses;
}
BENCHMARK(BM_RaceFrameBuses)
    ->ArgName("buses")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Arg(kMaxBuses)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// A whole three-lap race with seven opponents, from the scene load to the result panel,
// headless: how many times faster than real time it runs.
void BM_WholeThreeLapRace(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  app::Game game(BenchOptions());
  game.ForgetStartLog();  // as a run without a script: no copy of the log is kept
  double simulated = 0.0;
  double wall = 0.0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    const double start = engine::Time::unscaledTime();
    GameManager* gm = StartRace(game, 3, true);
    if (gm == nullptr || gm->resultpanel == nullptr) {
      state.SkipWithError("the race did not start");
      break;
    }
    // The panel by its reference: a search by name every frame would cost more than a bus.
    const engine::GameObject& result = *gm->resultpanel;
    for (int frame = 0; frame < 60 * 600 && !result.activeInHierarchy(); ++frame) {
      game.engine().Step(kFrame);
    }
    if (!result.activeInHierarchy()) state.SkipWithError("the race did not end");
    simulated += engine::Time::unscaledTime() - start;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  state.counters["race_seconds"] = simulated / static_cast<double>(state.iterations());
  state.counters["times_real_time"] = simulated / wall;
}
BENCHMARK(BM_WholeThreeLapRace)->Unit(benchmark::kMillisecond)->Iterations(3);

// The console output, then the cost per bus: a least-squares line through the medians of
// the frames by number of buses.
class PerBusReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.aggregate_name != "median") continue;
      auto buses = run.counters.find("buses");
      if (buses == run.counters.end()) continue;
      medians_[static_cast<int>(buses->second.value)] =
          run.GetAdjustedRealTime() * TimeFactor(run.time_unit);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (medians_.size() < 2) return;
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (auto [buses, micros] : medians_) {
      n += 1;
      sx += buses;
      sy += micros;
      sxx += static_cast<double>(buses) * buses;
      sxy += buses * micros;
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double fixed = (sy - slope * sx) / n;
    std::printf("race frame by buses (median, us):");
    for (auto [buses, micros] : medians_) std::printf(" %d:%.2f", buses, micros);
    std::printf("\nfitted: %.2f us a frame + %.3f us per bus\n", fixed, slope);
    std::fflush(stdout);
  }

 private:
  static double TimeFactor(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond:
        return 1e-3;
      case benchmark::kMicrosecond:
        return 1.0;
      case benchmark::kMillisecond:
        return 1e3;
      case benchmark::kSecond:
        return 1e6;
    }
    return 1.0;
  }
  std::map<int, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PerBusReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
