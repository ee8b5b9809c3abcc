/*
 * Provides the ways a screen can move on: asynchronous loads with or without a bar, a delayed
 * load, immediate loads and a panel switch within the scene. The coroutines take their strings and
 * LoadingDisplay by value, so the copies live in the coroutine frame and survive the waits; a
 * reference could dangle by then.
 */
#include "gamestate/scene_loading.h"

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/gameobject.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace gamestate {

// The cast cuts off the fraction: 0.5 gives 56, and 0.9 gives 100.8, cut to 100. A progress of 1
// gives 112.
int ProgressBarValue(float progress) {
  return static_cast<int>(progress * 112.0f);
}

engine::Routine ProgressBarLoad(std::string scene, engine::Slider* bar, bool resumeGameTime) {
  if (resumeGameTime) engine::Time::SetTimeScale(1.0f);
  std::shared_ptr<engine::AsyncOperation> load = engine::SceneManager::LoadSceneAsync(scene);
  if (!load) co_return;  // not in the build list; the scene manager has said so
  load->allowSceneActivation = true;
  while (!load->isDone()) {
    if (bar != nullptr) bar->SetValue(static_cast<float>(ProgressBarValue(load->progress())));
    co_await engine::NextFrame{};
  }
}

// The number is not rounded, so a bar at 12.5 reads " 12.5 %".
std::string PercentageLabel(float barValue) {
  return fmt::format(" {} %", barValue);
}

engine::Routine TimedPanelSwitch(LoadingDisplay display, engine::GameObject* toActivate) {
  if (display.bar != nullptr) {
    if (display.barFromZero) display.bar->SetValue(0.0f);
    engine::TweenSliderValue(*display.bar, display.bar->maxValue(), display.timeToLoad, true);
  }
  // The wait runs even without a bar. The label is written after it, to read the value the bar has
  // reached and not the one it started from.
  co_await engine::WaitForSeconds{display.timeToLoad};
  if (display.percentage != nullptr && display.bar != nullptr) {
    display.percentage->SetText(PercentageLabel(display.bar->value()));
  }
  if (toActivate != nullptr) toActivate->SetActive(true);
  // Hiding the screen may end this routine's owner; the rest of this step still runs.
  if (display.screen != nullptr) display.screen->SetActive(false);
  if (display.panel != nullptr) display.panel->SetActive(false);
}

engine::Routine QuickSceneLoad(std::string scene) {
  if (auto load = engine::SceneManager::LoadSceneAsync(scene)) load->allowSceneActivation = true;
  // The await also makes this function a coroutine; without one it could not return a Routine this
  // way.
  co_await engine::NextFrame{};
}

engine::Routine DelayedLoad(std::string scene, double seconds, LoadManner manner,
                            engine::GameObject* hideFirst) {
  co_await engine::WaitForSeconds{seconds};
  if (hideFirst != nullptr) hideFirst->SetActive(false);
  if (manner == LoadManner::AtOnce) {
    LoadNow(scene);
  } else if (auto load = engine::SceneManager::LoadSceneAsync(scene)) {
    load->allowSceneActivation = true;
  }
}

bool LoadNow(std::string_view scene) {
  return engine::SceneManager::LoadScene(scene);
}

bool LoadNow(int buildIndex) {
  return engine::SceneManager::LoadScene(buildIndex);
}

bool ReloadCurrentScene() {
  return engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex);
}

std::string RaceSceneName(int mode) {
  return fmt::format("mode{}", mode);
}

}  // namespace gamestate
