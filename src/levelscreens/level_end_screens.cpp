/*
 * Carries out the buttons of the level-complete and level-failed dialogs. Next finds the stored
 * level set, moves its current level on by one and loads the scene named by prefix and number, or
 * the main menu after the last level. The other buttons reload the level or go to the menu. Each
 * handler sets the global time scale to 1 before loading, so a stopped clock is not carried into
 * the next scene.
 */
#include "levelscreens/level_end_screens.h"

#include <fmt/format.h>

#include "audio/named_sounds.h"
#include "engine/engine.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "gamestate/cash.h"
#include "gamestate/scene_loading.h"
#include "progress/counters.h"
#include "progress/keys.h"

namespace {

constexpr LevelSet kSets[] = {
    {1, progress::kLoopSet, "Levelloop", 13},
    {2, progress::kStuntSet, "Levelstunt", 12},
    {3, progress::kPipeSet, "Levelpipe", 10},
};

}  // namespace

// The result points into the constant table: it stays valid for the whole run and is not the
// caller's to free.
const LevelSet* LevelSetOf(int stunt) {
  for (const LevelSet& s : kSets) {
    if (s.stunt == stunt) return &s;
  }
  return nullptr;
}

void GameCompleteScript::NextButtonClicked() {
  audio::PlayButtonClick();
  engine::Time::SetTimeScale(1.0f);
  const LevelSet* set = LevelSetOf(engine::Settings::GetInt(progress::kStunt));
  if (set == nullptr) return;
  const std::string key = progress::CurrentLevelKey(set->word);
  // Tested before the level number is moved on, since level 1 would already read 2 afterwards. The
  // amount comes on top of the reward from ShowGameComplete.
  if (set->stunt == 3 && engine::Settings::GetInt(key, 1) == 1) {
    gamestate::AddToBalance(progress::kUserCash, 1000);
  }
  const int next = progress::SaturatingAdd(engine::Settings::GetInt(key, 1), 1);
  engine::Settings::SetInt(key, next);
  // The number is stored even past the end. In the loop set, level 4 leads to "Levelloop5", while
  // level 13 stores 14 and goes to the menu.
  if (next > set->lastLevel) {
    gamestate::LoadNow("MainMenu");
  } else {
    gamestate::LoadNow(fmt::format("{}{}", set->scenePrefix, next));
  }
}

void GameCompleteScript::HomeButtonClicked() {
  if (loading != nullptr) loading->SetActive(true);
  audio::PlayButtonClick();
  engine::Time::SetTimeScale(1.0f);
  // The wait runs as a coroutine, so this handler returns at once and the loading panel stays up
  // for two seconds before the menu loads.
  StartCoroutine(wait());
}

engine::Routine GameCompleteScript::wait() {
  co_await engine::WaitForSeconds{2.0};
  if (loading != nullptr) loading->SetActive(false);
  gamestate::LoadNow("MainMenu");
}

void GameFailScript::RestartButtonClicked() {
  engine::Time::SetTimeScale(1.0f);
  audio::PlayButtonClick();
  gamestate::ReloadCurrentScene();
}

void GameFailScript::HomeButtonClicked() {
  audio::PlayButtonClick();
  engine::Time::SetTimeScale(1.0f);
  gamestate::LoadNow("MainMenu");
}

const engine::ScriptInfo& GameCompleteScript::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<GameCompleteScript>("GameCompleteScript")
          .Field("loading", &GameCompleteScript::loading)
          .Handler("NextButtonClicked", &GameCompleteScript::NextButtonClicked)
          .Handler("HomeButtonClicked", &GameCompleteScript::HomeButtonClicked)
          .Done();
  return info;
}

const engine::ScriptInfo& GameFailScript::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<GameFailScript>("GameFailScript")
          .Handler("RestartButtonClicked", &GameFailScript::RestartButtonClicked)
          .Handler("HomeButtonClicked", &GameFailScript::HomeButtonClicked)
          .Done();
  return info;
}
