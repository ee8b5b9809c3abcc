#pragma once

#include <cstdint>

#include <benchmark/benchmark.h>

#include "app/game.h"
#include "bench/alloc_counter.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace bench {

constexpr double kFrame = 1.0 / 60.0;

// A headless game with settings in memory, starting at the sandbox.
inline app::GameOptions HeadlessOptions() {
  app::GameOptions options;
  options.seed = 3;
  options.inMemorySettings = true;
  options.startScene = "Sandbox";
  return options;
}

// Times one switch to `scene` per iteration: the old scene goes, the new one is built and woken.
inline void TimeSceneLoads(benchmark::State& state, const app::GameOptions& options,
                           const char* scene) {
  engine::Log::SetEchoToStderr(false);
  app::Game game(options);
  game.ForgetStartLog();  // as a run without a script: no copy of the log is kept
  for (auto _ : state) {
    engine::SceneManager::LoadScene(scene);
    game.engine().Step(kFrame);
    benchmark::DoNotOptimize(game.engine().objects().size());
  }
}

// Times one frame per iteration and counts its heap allocations ("allocs_per_frame"); those
// the advertising service's thread makes meanwhile are counted apart
// ("other_thread_allocs_per_frame"): a banner it refreshes writes its status lines. Every
// `framesPerRun` frames `restart()` sets the run up again, untimed; false stops with an error.
template <class Restart>
void TimeSteadyFrames(benchmark::State& state, engine::Engine& engine, int framesPerRun,
                      Restart restart) {
  int frames = framesPerRun;
  std::uint64_t allocations = 0;
  std::uint64_t otherThreads = 0;
  std::uint64_t measured = 0;
  for (auto _ : state) {
    if (frames == framesPerRun) {
      state.PauseTiming();
      const bool ready = restart();
      frames = 0;
      state.ResumeTiming();
      if (!ready) {
        state.SkipWithError("the run did not start");
        return;
      }
    }
    AllocationScope scope;
    engine.Step(kFrame);
    allocations += scope.Count();
    otherThreads += scope.OtherThreads();
    ++measured;
    ++frames;
  }
  if (measured > 0) {
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(measured);
    state.counters["other_thread_allocs_per_frame"] =
        static_cast<double>(otherThreads) / static_cast<double>(measured);
  }
}

}  // namespace bench
