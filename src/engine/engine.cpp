#include "engine/engine.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/tween.h"

namespace engine {
namespace {

Engine* current = nullptr;

}  // namespace

void Time::SetTimeScale(float scale) {
  timeScale_ = std::max(0.0f, scale);
}

void Time::Reset() {
  timeScale_ = 1.0f;
  deltaTime_ = 0.0f;
  unscaledDeltaTime_ = 0.0f;
  time_ = 0.0;
  unscaledTime_ = 0.0;
  frameCount_ = 0;
}

Engine::Engine(EngineOptions options)
    : options_(options),
      scenes_(options.asyncLoadFrames),
      objects_(*this, scheduler_, physics_),
      previous_(current) {
  physics_.grid().Watch(objects_);
  current = this;
  Time::Reset();
  Random::InitState(options_.seed);
  Input::Reset();
}

Engine::~Engine() {
  // Objects go without their hooks: the run is over. Routines first, as they may hold them.
  scheduler_.DestroyRoutines();
  objects_.Clear();
  current = previous_;
}

Engine& Engine::Get() {
  return *current;
}
Engine* Engine::Current() {
  return current;
}

void Engine::SwitchScene(int buildIndex) {
  objects_.DestroyScene();
  // Routines whose owner went with the old scene may still sit in the list as dead entries.
  scheduler_.DropStoppedRoutines();
  scenes_.Enter(buildIndex);
  objects_.BuildScene([this, buildIndex] { scenes_.buildList().BuilderAt(buildIndex)(*this); });
}

void Engine::Step(double frameSeconds) {
  Engine* outer = current;
  current = this;
  if (covered()) {
    CoveredFrame(frameSeconds);
    current = outer;
    return;
  }
  Input::BeginFrame();
  ++Time::frameCount_;
  Time::unscaledDeltaTime_ = static_cast<float>(frameSeconds);
  Time::deltaTime_ = static_cast<float>(frameSeconds * Time::timeScale_);
  Time::unscaledTime_ += frameSeconds;
  const double scaled = frameSeconds * static_cast<double>(Time::timeScale_);
  Time::time_ += scaled;

  // 1. Scene switch.
  if (const int due = scenes_.Due(); due >= 0) {
    SwitchScene(due);
    scenes_.Entered();
  }

  // 2. Start, once, before a script's first Update.
  objects_.RunStarts();

  // 3. Physics in fixed steps of scaled time.
  physics_.Accumulate(scaled);
  float frameDelta = Time::deltaTime_;
  const double fixed = Time::fixedDeltaTime();
  while (Time::timeScale_ > 0.0f && physics_.TakeStep(fixed)) {
    Time::deltaTime_ = static_cast<float>(fixed);
    PhysicsStep();
  }
  Time::deltaTime_ = frameDelta;

  // 4. Update, then the drag of the object under the pointer, then tweens.
  objects_.ForEachTicking(Script::kUpdate, [](Script& s) { s.Update(); });
  if (GameObject* drag = Input::dragTarget(); drag != nullptr && drag->activeInHierarchy()) {
    for (auto& c : drag->components()) {
      Script* s = c->asScript();
      if (s != nullptr && s->isActiveAndEnabled()) s->OnMouseDrag();
    }
  }
  scheduler_.RunTweens();

  // 5. Routines, then delayed calls.
  scheduler_.RunRoutines();
  scheduler_.RunInvokes();

  // 6. LateUpdate.
  objects_.ForEachTicking(Script::kLateUpdate, [](Script& s) { s.LateUpdate(); });

  // 7. The device's services (the advertising service drains its main-thread queue here).
  services_.Run();

  // 8. Debug drawing.
  if (drawGizmos) {
    Gizmos::Clear();
    for (Script* s : objects_.scripts()) {
      if (s != nullptr && s->isActiveAndEnabled()) s->OnDrawGizmos();
    }
  }

  objects_.EndFrame();
  current = outer;
}

void Engine::PhysicsStep() {
  objects_.ForEachTicking(Script::kFixedUpdate, [](Script& s) { s.FixedUpdate(); });
  physics_.Move(Time::fixedDeltaTime());
  physics_.Contacts(objects_.structureStamp());
}

// The game stands still under a full-screen advertisement, as on a phone where the
// advertisement's screen covers the game's: the device's clock and services go on.
void Engine::CoveredFrame(double frameSeconds) {
  Time::unscaledDeltaTime_ = static_cast<float>(frameSeconds);
  Time::deltaTime_ = 0.0f;
  Time::unscaledTime_ += frameSeconds;
  services_.Run();
  objects_.EndFrame();
}

void Engine::RunFrames(int frames, double frameSeconds) {
  for (int i = 0; i < frames; ++i) Step(frameSeconds);
}

void Engine::RunSeconds(double seconds, double frameSeconds) {
  // The small deduction keeps a quotient a hair above a whole number from costing an extra frame.
  // A real remainder still counts: 0.05 seconds at 0.02 a frame gives 3 frames.
  auto frames = static_cast<int>(std::ceil(seconds / frameSeconds - 1e-6));
  RunFrames(frames, frameSeconds);
}

// ---------------------------------------------------------------------------------------------
// Scene loading and tweens on the running engine

std::uint64_t TweenSliderValue(Slider& slider, float to, float seconds, bool snapping) {
  return Engine::Get().scheduler().AddSliderTween(slider, to, seconds, snapping);
}

std::uint64_t TweenText(Text& text, std::string to, float seconds, bool scrambleDigits) {
  return Engine::Get().scheduler().AddTextTween(text, std::move(to), seconds, scrambleDigits);
}

void KillTween(std::uint64_t id) {
  Engine::Get().scheduler().KillTween(id);
}

bool IsTweening(std::uint64_t id) {
  return Engine::Get().scheduler().IsTweening(id);
}

namespace {

int IndexOrReport(std::string_view name) {
  int index = Engine::Get().buildList().IndexOf(name);
  if (index < 0) {
    Log::Error(fmt::format("Scene '{}' cannot be loaded: it is not in the build list", name));
  }
  return index;
}

}  // namespace

bool SceneManager::LoadScene(std::string_view name) {
  int index = IndexOrReport(name);
  return index >= 0 && Engine::Get().RequestLoad(index);
}

bool SceneManager::LoadScene(int buildIndex) {
  return Engine::Get().RequestLoad(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  int index = IndexOrReport(name);
  return index >= 0 ? Engine::Get().RequestLoadAsync(index) : nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  return Engine::Get().RequestLoadAsync(buildIndex);
}

const SceneInfo& SceneManager::GetActiveScene() {
  return Engine::Get().activeScene();
}

int SceneManager::sceneCountInBuildSettings() {
  return Engine::Get().buildList().size();
}

}  // namespace engine
