#include "levelscreens/level_end_screens.h"

#include <fmt/format.h>

#include "audio/named_sounds.h"
#include "engine/engine.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "gamestate/cash.h"
#include "gamestate/catalogue.h"
#include "gamestate/saving.h"
#include "gamestate/scene_loading.h"
#include "progress/counters.h"
#include "progress/keys.h"

void GameCompleteScript::NextButtonClicked() {
  audio::PlayButtonClick();
  engine::Time::SetTimeScale(1.0f);
  // The dialog leads on once: a second press before the next level is up would step the
  // stored level again.
  if (leaving_) return;
  const gamestate::LevelSet* set =
      gamestate::TheCatalogue().SetOf(engine::Settings::GetInt(progress::kStunt));
  if (set == nullptr) return;
  const std::string key = progress::CurrentLevelKey(set->word);
  const int current = progress::ReadLevelCounter(key, 1);
  const int next = progress::SaturatingAdd(current, 1);
  const int unlocked = progress::ReadLevelCounter(progress::TotalLevelsKey(set->word),
                                                  progress::kTotalLevelsDefault);
  if (next > unlocked && next <= set->lastLevel()) {
    // A level that is still locked (its unlock could not be saved) is not opened: the stunt
    // menu is instead.
    leaving_ = true;
    gamestate::LoadNow("MainMenu");
    return;
  }
  // The bonus and the step to the next level are saved together: one without the other would
  // pay the bonus again or play a level under another's number. Not saved, the dialog stays.
  engine::SettingsStore::Change leaving;
  if (set->word == progress::kPipeSet && current == 1) {
    gamestate::AddToBalance(leaving, progress::kUserCash, kFirstPipeLevelBonus);
  }
  leaving.SetInt(key, next);
  if (!gamestate::SaveTogether(leaving)) return;
  leaving_ = true;
  // The level played leads to the next of its set, the set's last to the menu.
  if (const gamestate::Level* played = gamestate::PlayedLevel(*set, current)) {
    gamestate::LoadNow(played->next != nullptr ? played->next->scene : "MainMenu");
  } else {
    gamestate::LoadNow(next > set->lastLevel() ? std::string("MainMenu") : set->SceneOf(next));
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
