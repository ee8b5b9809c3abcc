#include <benchmark/benchmark.h>

#include "app/game.h"
#include "bench/steady_frames.h"

namespace {

// One switch to the scene, from a game started at its own first scene, not the sandbox.
void LoadScene(benchmark::State& state, const char* scene) {
  app::GameOptions options;
  options.seed = 3;
  options.inMemorySettings = true;
  bench::TimeSceneLoads(state, options, scene);
}

void BM_LoadMainMenu(benchmark::State& state) {
  LoadScene(state, "Main Menu");
}
BENCHMARK(BM_LoadMainMenu)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LoadRaceScene(benchmark::State& state) {
  LoadScene(state, "mode1");
}
BENCHMARK(BM_LoadRaceScene)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
