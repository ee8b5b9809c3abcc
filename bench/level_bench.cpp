#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <box2d/box2d.h>
#include <fmt/format.h>

#include "app/game.h"
#include "bench/alloc_counter.h"
#include "bench/steady_frames.h"
#include "content/level_scene.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "gamestate/catalogue.h"
#include "levelscreens/best_run.h"
#include "progress/ghost_run.h"
#include "stuntphysics/bus.h"
#include "stuntphysics/controls.h"
#include "stuntphysics/world.h"

namespace {

using bench::kFrame;

// Opens a level, dismisses its objective and lets the autopilot drive.
void StartLevel(app::Game& game, const char* scene) {
  engine::SceneManager::LoadScene(scene);
  game.engine().RunFrames(2);
  engine::Find("OkButtonClicked")->GetComponent<engine::Button>()->Click();
  stunt::Controls::Player().autopilot = true;
}

// Fifty loose bodies in the bus's way: footballs and barriers that wait for a touch, standing
// on the course's ground as the levels place theirs.
void AddLooseBodies(engine::Engine& e, int count) {
  const content::LevelScene& level = *content::LevelScene::current;
  stunt::World& world = *level.world;
  for (int i = 0; i < count; ++i) {
    engine::GameObject& o = e.CreateObject(fmt::format("loose{}", i));
    const bool ball = i % 2 == 0;
    o.tag = ball ? "football" : "barrier";
    const float x = 12.0f + 0.9f * static_cast<float>(i);
    const float ground = level.course.HeightAt(x).value_or(0.0f);
    o.transform().SetPosition({x, ground + (ball ? 0.35f : 0.6f), 0.0f});
    o.AddComponent<engine::Rigidbody>().isKinematic = true;
    if (ball) {
      stunt::AddCircle(o, 0.35f);
    } else {
      stunt::AddBox(o, {0.4f, 1.2f});
    }
    stunt::BodyOptions options;
    options.releaseOnTouch = true;
    options.restitution = ball ? 0.6f : 0.0f;
    world.Add(o, options);
  }
}

// One frame of the free mode with the bus driving through 50 loose bodies, most of them
// knocked flying: the world step, the trigger hooks, the clock and the crash watch.
void BM_LevelFrame50LooseBodies(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  app::Game game(bench::HeadlessOptions());
  game.ForgetStartLog();  // as a run without a script: no copy of the log is kept
  bench::TimeSteadyFrames(state, game.engine(), 60 * 8, [&] {
    StartLevel(game, "CityStuntMode");
    AddLooseBodies(game.engine(), 50);
    game.engine().RunFrames(150);  // into the bodies; contact lists have their storage
    return true;
  });
}
BENCHMARK(BM_LevelFrame50LooseBodies)->Repetitions(5)->ReportAggregatesOnly(true);

// The same world's physics step with the game around it (a fixed step of the level: the
// world's sync, the trigger hooks, the clock, the crash watch, the bus's controls) over Box2D
// stepping that world alone, in one run: what the game adds to the physics. Each step the game
// takes is followed by one Box2D step alone, so both are timed on the same world as it goes;
// timing Box2D only after the game's steps would time a world that has had longer to settle.
void BM_GameFrameOverRawStep(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  engine::Log::SetEchoToStderr(false);
  app::Game game(bench::HeadlessOptions());
  game.ForgetStartLog();
  double ratio = 0.0;
  double ownWork = 0.0;
  double stepsInGame = 0.0;
  for (auto _ : state) {
    StartLevel(game, "CityStuntMode");
    AddLooseBodies(game.engine(), 50);
    game.engine().RunFrames(150);
    stunt::World& world = *content::LevelScene::current->world;
    constexpr std::uint64_t kSteps = 300;
    const std::uint64_t before = world.steps();
    std::uint64_t rawSteps = 0;
    Clock::duration gameTime{};
    Clock::duration rawTime{};
    // Box2D's own clock of its steps, in the game's frames and alone.
    double gameSteps = 0.0;
    double aloneSteps = 0.0;
    while (world.steps() < before + kSteps) {
      const std::uint64_t stepsBefore = world.steps();
      auto begin = Clock::now();
      game.engine().Step(kFrame);
      gameTime += Clock::now() - begin;
      // A frame takes one fixed step, now and then none or two; the profile holds the last.
      gameSteps +=
          world.box2d().GetProfile().step * static_cast<double>(world.steps() - stepsBefore);
      for (; rawSteps < world.steps() - before; ++rawSteps) {
        begin = Clock::now();
        world.box2d().Step(static_cast<float>(engine::Time::fixedDeltaTime()), 8, 3);
        rawTime += Clock::now() - begin;
        aloneSteps += world.box2d().GetProfile().step;
      }
    }
    // Frames without a fixed step count too: they are part of what the game costs.
    const double raw = std::chrono::duration<double>(rawTime).count();
    ratio = std::chrono::duration<double>(gameTime).count() / raw;
    ownWork = (std::chrono::duration<double>(gameTime).count() - gameSteps / 1000.0) / raw;
    stepsInGame = gameSteps / aloneSteps;
  }
  state.counters["game_over_raw"] = ratio;
  std::printf("game frame / raw Box2D step: %.2f\n", ratio);
  // Where it goes: the game's own work around the step, and Box2D's step itself, which costs
  // more in the game's frames than alone: the bus's controls change on the game's steps only,
  // and the bodies the bus pushes leave their broad-phase boxes on those steps.
  std::printf("  the game's own work / raw Box2D step: %.3f\n", ownWork);
  std::printf("  Box2D's step in the game / alone: %.3f\n", stepsInGame);
}
BENCHMARK(BM_GameFrameOverRawStep)->Unit(benchmark::kMillisecond)->Iterations(3);

// The hardest loop level, from the objective's OK to the complete dialog, headless, with the
// best bus (bus 1 does not get round its giant loop): how many times faster than real time it
// runs.
void BM_WholeLevel(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  app::Game game(bench::HeadlessOptions());
  game.ForgetStartLog();  // as a run without a script: no copy of the log is kept
  engine::Settings::SetInt("SelectedBus", 6);
  double simulated = 0.0;
  double wall = 0.0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    const double start = engine::Time::unscaledTime();
    StartLevel(game, "Levelloop13");
    engine::GameObject* complete = nullptr;
    for (int frame = 0; frame < 60 * 120 && complete == nullptr; ++frame) {
      game.engine().Step(kFrame);
      complete = engine::Find("GameCompleteDialog");
    }
    if (complete == nullptr) state.SkipWithError("the level did not end");
    simulated += engine::Time::unscaledTime() - start;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  state.counters["level_seconds"] = simulated / static_cast<double>(state.iterations());
  state.counters["times_real_time"] = simulated / wall;
}
BENCHMARK(BM_WholeLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

// Plays `scene` to its complete dialog with the autopilot, so that its run is kept as the best
// (the store is in memory). True when the level was completed and a ghost is stored.
bool KeepABestRun(app::Game& game, const std::string& scene) {
  StartLevel(game, scene.c_str());
  engine::GameObject* complete = nullptr;
  for (int frame = 0; frame < 60 * 120 && complete == nullptr; ++frame) {
    game.engine().Step(kFrame);
    complete = engine::Find("GameCompleteDialog");
  }
  stunt::Controls::Player().autopilot = false;
  const std::vector<std::uint8_t>* ghost = engine::Settings::GetRecord(scene);
  return complete != nullptr && ghost != nullptr && !ghost->empty();
}

// A frame of the hardest loop level with the ghost of an earlier run replayed beside the bus
// (1) and with no run of the level kept (0): what the replay adds to a frame, headless. The
// window's drawing of it is not in this figure.
void BM_LevelFrameGhost(benchmark::State& state) {
  const bool ghosted = state.range(0) != 0;
  engine::Log::SetEchoToStderr(false);
  app::Game game(bench::HeadlessOptions());
  game.ForgetStartLog();
  engine::Settings::SetInt("SelectedBus", 6);
  if (ghosted && !KeepABestRun(game, "Levelloop13")) {
    state.SkipWithError("no best run was kept");
    return;
  }
  bench::TimeSteadyFrames(state, game.engine(), 60 * 8, [&] {
    StartLevel(game, "Levelloop13");
    game.engine().RunFrames(30);
    const GhostRider* ghost = content::LevelScene::current->ghost;
    return ghost != nullptr && ghost->shown() == ghosted;
  });
  state.SetLabel(ghosted ? "with the ghost" : "without the ghost");
}
BENCHMARK(BM_LevelFrameGhost)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The stored size of a ghost: the level with the longest limit driven by bus 6, and the
// slowest run the autopilot finishes (bus 1 in Levelstunt5). Prints the figures once.
void GhostSize(benchmark::State& state, const std::string& scene, int bus) {
  engine::Log::SetEchoToStderr(false);
  app::Game game(bench::HeadlessOptions());
  game.ForgetStartLog();
  engine::Settings::SetInt("SelectedBus", bus);
  std::string level = scene;
  if (level.empty()) {
    float longest = 0.0f;
    for (const gamestate::LevelSet& set : gamestate::TheCatalogue().sets) {
      for (const gamestate::Level& l : set.levels) {
        if (l.LevelTime > longest) {
          longest = l.LevelTime;
          level = l.scene;
        }
      }
    }
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    if (!KeepABestRun(game, level)) {
      state.SkipWithError("no best run was kept");
      return;
    }
    bytes = engine::Settings::GetRecord(level)->size();
  }
  const auto run = progress::DecodeGhost(*engine::Settings::GetRecord(level));
  if (!run) {
    state.SkipWithError("the stored ghost does not read back");
    return;
  }
  const float limit = gamestate::TheCatalogue().LevelOf(level)->LevelTime;
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["poses"] = static_cast<double>(run->poses.size());
  state.counters["bytes_per_pose"] =
      static_cast<double>(bytes) / static_cast<double>(run->poses.size());
  std::printf("ghost of %s (bus %d, limit %.0f s): %.2f s, %zu poses, %zu bytes (%.1f a pose)\n",
              level.c_str(), bus, static_cast<double>(limit), static_cast<double>(run->seconds),
              run->poses.size(), bytes,
              static_cast<double>(bytes) / static_cast<double>(run->poses.size()));
}
BENCHMARK_CAPTURE(GhostSize, longest_limit, std::string(), 6)->Iterations(1);
BENCHMARK_CAPTURE(GhostSize, slowest_run, std::string("Levelstunt5"), 1)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
