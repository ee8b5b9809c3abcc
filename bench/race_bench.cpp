#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/game.h"
#include "app/play_script.h"
#include "bench/alloc_counter.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "frontend/mode_selection.h"
#include "progress/keys.h"
#include "race/game_manager.h"
#include "race/trackinfo.h"
#include "vehicle/vehicle_controller.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

app::GameOptions BenchOptions() {
  app::GameOptions options;
  options.seed = 3;
  options.inMemorySettings = true;
  return options;
}

// Loads the race scene with seven opponents and lets the intro run out; the player's bus
// drives itself when `drive` is set.
GameManager* StartRace(app::Game& game, int laps, bool drive) {
  ModeSelection::trackNo = 1;
  ModeSelection::mode = 1;
  ModeSelection::laps = laps;
  ModeSelection::opponents = 7;
  ModeSelection::levelReward = 500;
  ModeSelection::raceType = "circuit";
  ModeSelection::difficulitylevel = "Medium";
  engine::Settings::SetInt(progress::kSelectedVehicle, 6);
  engine::SceneManager::LoadScene("mode1");
  game.engine().RunFrames(2);
  GameManager* gm = GameManager::instance;
  if (gm == nullptr) return nullptr;
  engine::Find("GoButton")->GetComponent<engine::Button>()->Click();
  if (drive) {
    gm->playerBus()->autoDrive = true;
    gm->playerBus()->route = gm->tracks[gm->trackNo]->trackWayPoints;
  }
  game.engine().RunSeconds(5.3);
  return gm;
}

// One frame of a running race: eight buses driving and counting, the ranking, the clock, the
// labels, the markers and the effects. The race is set up again before anyone could finish.
void BM_RaceFrame7Opponents(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  app::Game game(BenchOptions());
  constexpr int kFramesPerRace = 60 * 40;
  GameManager* gm = nullptr;
  int frames = kFramesPerRace;
  std::uint64_t allocations = 0;
  std::uint64_t measured = 0;
  for (auto _ : state) {
    if (frames == kFramesPerRace) {
      state.PauseTiming();
      gm = StartRace(game, 3, true);
      game.engine().RunFrames(120);  // labels, pools and contact lists have their storage
      frames = 0;
      state.ResumeTiming();
    }
    bench::AllocationScope scope;
    game.engine().Step(kFrame);
    allocations += scope.Count();
    ++measured;
    ++frames;
  }
  if (gm == nullptr || !gm->isGameStarted) state.SkipWithError("the race was not running");
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(measured);
}
// Five runs; the aggregates include the median.
BENCHMARK(BM_RaceFrame7Opponents)->Repetitions(5)->ReportAggregatesOnly(true);

// A whole three-lap race with seven opponents, from Go to the result panel, headless: how many
// times faster than real time it runs.
void BM_WholeThreeLapRace(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  app::Game game(BenchOptions());
  double simulated = 0.0;
  double wall = 0.0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    const double start = engine::Time::unscaledTime();
    StartRace(game, 3, true);
    engine::GameObject* result = nullptr;
    for (int frame = 0; frame < 60 * 600 && result == nullptr; ++frame) {
      game.engine().Step(kFrame);
      result = engine::Find("resultpanel");
    }
    if (result == nullptr) state.SkipWithError("the race did not end");
    simulated += engine::Time::unscaledTime() - start;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  state.counters["race_seconds"] = simulated / static_cast<double>(state.iterations());
  state.counters["times_real_time"] = simulated / wall;
}
BENCHMARK(BM_WholeThreeLapRace)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
