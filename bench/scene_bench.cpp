#include <benchmark/benchmark.h>

#include "app/game.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace {

// One switch to the scene: the old scene goes, the new one is built and woken.
void LoadScene(benchmark::State& state, const char* scene) {
  engine::Log::SetEchoToStderr(false);
  app::GameOptions options;
  options.seed = 3;
  options.inMemorySettings = true;
  app::Game game(options);
  game.ForgetStartLog();  // as a run without a script: no copy of the log is kept
  for (auto _ : state) {
    engine::SceneManager::LoadScene(scene);
    game.engine().Step(1.0 / 60.0);
    benchmark::DoNotOptimize(game.engine().objects().size());
  }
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
