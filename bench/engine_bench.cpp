#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/script.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace {

// A typical controller: reads a stored value, moves its object, rewrites its label and
// keeps a routine ticking every frame, as the race clock does.
class Busy : public engine::Script {
 public:
  engine::Text* label = nullptr;
  int ticks = 0;

  void Start() override { StartCoroutine(Tick()); }
  void Update() override {
    int cash = engine::Settings::GetInt("TotalEarning");
    transform().Translate({0.0f, 0.0f, engine::Time::deltaTime()});
    label->Format("{} {}", cash, ticks);
  }

 private:
  engine::Routine Tick() {
    while (true) {
      ++ticks;
      co_await engine::NextFrame{};
    }
  }
};

void BuildBusyScene(engine::Engine& e) {
  for (int i = 0; i < 100; ++i) {
    engine::GameObject& o = e.CreateObject("bus");
    o.transform().SetPosition({static_cast<float>(i) * 10.0f, 0.0f, 0.0f});
    auto& script = o.AddComponent<Busy>();
    script.label = &o.AddComponent<engine::Text>();
    auto& trigger = o.AddComponent<engine::SphereCollider>();
    trigger.isTrigger = true;
    o.AddComponent<engine::Rigidbody>().isKinematic = true;
  }
}

// One frame of a scene of 100 objects with 100 scripts, with its heap allocations.
void BM_EngineFrame100Scripts(benchmark::State& state) {
  engine::Engine engine;
  engine.buildList().Add("busy", BuildBusyScene);
  engine.RequestLoad(0);
  engine.RunFrames(120);  // warm: labels, pools and contact lists have their storage
  std::uint64_t frames = 0;
  bench::AllocationScope scope;
  for (auto _ : state) {
    engine.Step(1.0 / 60.0);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(scope.Count()) / static_cast<double>(frames);
}
BENCHMARK(BM_EngineFrame100Scripts);

}  // namespace

BENCHMARK_MAIN();
