#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/game.h"
#include "bench/alloc_counter.h"
#include "bench/steady_frames.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace {

using bench::kFrame;

// One switch to a stunt screen: its scene file read and built, its C++ part, the bindings.
void LoadScene(benchmark::State& state, const char* scene) {
  bench::TimeSceneLoads(state, bench::HeadlessOptions(), scene);
}

void BM_LoadStuntMenu(benchmark::State& state) {
  LoadScene(state, "MainMenu");
}
BENCHMARK(BM_LoadStuntMenu)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LoadLoopGrid(benchmark::State& state) {
  LoadScene(state, "LevelSelectionLoop");
}
BENCHMARK(BM_LoadLoopGrid)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LoadGarage(benchmark::State& state) {
  LoadScene(state, "BusSelection");
}
BENCHMARK(BM_LoadGarage)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A steady frame of the garage (cash label rewritten, arrows kept, six buses turning) and of
// the stunt menu (its picture cycle waiting): no heap allocation is the goal.
void SteadyFrame(benchmark::State& state, const char* scene) {
  engine::Log::SetEchoToStderr(false);
  app::Game game(bench::HeadlessOptions());
  game.ForgetStartLog();  // as a run without a script: no copy of the log is kept
  engine::SceneManager::LoadScene(scene);
  game.engine().RunFrames(120);
  std::uint64_t allocations = 0;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    bench::AllocationScope scope;
    game.engine().Step(kFrame);
    allocations += scope.Count();
    ++frames;
  }
  if (game.engine().activeScene().name != scene) state.SkipWithError("left the scene");
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames);
}

void BM_GarageFrame(benchmark::State& state) {
  SteadyFrame(state, "BusSelection");
}
BENCHMARK(BM_GarageFrame)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StuntMenuFrame(benchmark::State& state) {
  SteadyFrame(state, "MainMenu");
}
BENCHMARK(BM_StuntMenuFrame)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
