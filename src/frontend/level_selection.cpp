/*
 * Pages through the career levels and starts the one shown. Enabling the panel repairs the stored
 * unlock count, copies it to unlockLevelNum and returns to level 1; locked() compares that copy
 * with levelNum, so code that changes the stored count must refresh the copy too. LoadLevel turns
 * the shown level's labels into race parameters, then NextButtonFunction makes the final lock
 * check and starts the loading coroutine. A reward comes back through the listener to UnlockLevel,
 * which opens one more level. The visible panel and levelNum must change together, since levelNum
 * decides what is started.
 */
#include "frontend/level_selection.h"

#include <fmt/format.h>

#include "ads/ad_manager.h"
#include "engine/gameobject.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "frontend/level_spec.h"
#include "frontend/mode_selection.h"
#include "frontend/scene_loading.h"
#include "frontend/screen_common.h"
#include "progress/counters.h"
#include "progress/keys.h"

void LevelSelection::ResetForTests() {
  selectedLevel = 0;
}

void LevelSelection::OnEnable() {
  reward_.Listen([this] { UnlockLevel(); });
  // The first level is always open: a count below 1 (never stored, or not by this game) is
  // taken as a first run.
  if (const int stored = engine::Settings::GetInt(progress::kUnlockedLevel); stored < 1) {
    if (stored != 0) {
      engine::Log::Error(
          fmt::format("Stored UnlockedLevel {} is out of range; level 1 is open", stored));
    }
    engine::Settings::SetInt(progress::kUnlockedLevel, 1);
  }
  // Read back after the repair above, so the count is at least 1 and locked() is false for level
  // 1.
  unlockLevelNum = engine::Settings::GetInt(progress::kUnlockedLevel);
  levelNum = 1;
  // The panel on display follows the level that Play would start.
  ShowOnly(levelNum);
  unlockLevels(unlockLevelNum);
}

void LevelSelection::OnDisable() {
  // Pairs with Listen in OnEnable, whose callback holds a pointer to this object.
  reward_.Stop();
}

// Levels count from 1 and entries from 0, so level 15 is entry 14. A number outside the list, or
// an empty entry, gives nullptr, which ShowOnly and unlockLevels pass over.
engine::GameObject* LevelSelection::LevelPanel(int level) const {
  if (level < 1 || level > levels() || levelSpecification[level - 1] == nullptr) return nullptr;
  return &levelSpecification[level - 1]->gameObject();
}

void LevelSelection::ShowOnly(int level) {
  for (int i = 1; i <= levels(); ++i) {
    if (engine::GameObject* panel = LevelPanel(i)) panel->SetActive(i == level);
  }
}

// Only hides locks and never puts one back, so a smaller count than last time changes nothing on
// screen. A count of 3 opens panels 1 to 3, and one above the list stops at its end. The lock is
// child 1, so a panel with fewer than two children is skipped.
void LevelSelection::unlockLevels(int count) {
  for (int i = 1; i <= count && i <= levels(); ++i) {
    engine::GameObject* panel = LevelPanel(i);
    if (panel != nullptr && panel->transform().childCount() > 1) {
      panel->transform().GetChild(1).gameObject().SetActive(false);
    }
  }
}

void LevelSelection::NextLevelButton() {
  frontend::ClickCue();
  const int last = levels();
  // The ring closes here: with 15 levels, going on from 15 leads to 1. The old panel is hidden
  // while levelNum still names it.
  if (levelNum == last) {
    frontend::Hide(LevelPanel(last));
    levelNum = 1;
    frontend::Show(LevelPanel(levelNum));
  } else if (levelNum < last) {
    frontend::Hide(LevelPanel(levelNum));
    ++levelNum;
    frontend::Show(LevelPanel(levelNum));
  }
}

void LevelSelection::PreviousLevelButton() {
  frontend::ClickCue();
  // The ring the other way: in a list of 15, going back from 1 leads to 15.
  if (levelNum == 1) {
    frontend::Hide(LevelPanel(1));
    levelNum = levels();
    frontend::Show(LevelPanel(levelNum));
  } else if (levelNum >= 2) {
    frontend::Hide(LevelPanel(levelNum));
    --levelNum;
    frontend::Show(LevelPanel(levelNum));
  }
}

void LevelSelection::LoadLevel() {
  engine::Settings::SetInt(progress::kLevelNumber, levelNum);
  levelSpec* record =
      levelNum >= 1 && levelNum <= levels() ? levelSpecification[levelNum - 1] : nullptr;
  // A number outside the list or an empty entry ends the press here, before any race parameter is
  // touched.
  if (record == nullptr) return;
  // A missing label gives the same empty result as one that cannot be read, so both end in the
  // refusal below.
  auto number = [](const engine::Text* label) {
    return label != nullptr ? frontend::ParseWholeNumber(label->text) : std::nullopt;
  };
  std::optional<int> lapCount = number(record->racelap);
  std::optional<int> opponentCount = number(record->opponentBuses);
  std::optional<int> reward = number(record->raceRewards);
  // All three are read before anything is written, so a bad label changes nothing.
  if (!lapCount || !opponentCount || !reward || record->raceType == nullptr) {
    engine::Log::Error(
        fmt::format("Level {} cannot be started: its laps, opponents and reward "
                    "must be whole numbers",
                    levelNum));
    return;
  }
  ModeSelection::raceType = record->raceType->text;
  ModeSelection::laps = *lapCount;
  ModeSelection::opponents = *opponentCount;
  ModeSelection::trackNo = record->trackno;
  ModeSelection::difficulitylevel = record->difficulityLevel;
  ModeSelection::levelReward = *reward;
  engine::Settings::SetInt(progress::kLevelReward, *reward);
  if (locked()) {
    frontend::Show(lockLevelPanel);
  } else {
    frontend::Hide(lockLevelPanel);
  }
  // Called for a locked level too: it checks the lock itself and returns before the load.
  NextButtonFunction();
}

void LevelSelection::Selectlevel() {
  if (locked()) {
    frontend::Show(lockLevelPanel);
  } else {
    frontend::Hide(lockLevelPanel);
  }
  NextButtonFunction();
}

void LevelSelection::NextButtonFunction() {
  frontend::ClickCue();
  // This check is what holds the race back: an unlockLevelNum of 3 lets level 3 through and stops
  // level 4.
  if (locked()) {
    frontend::Show(lockLevelPanel);
    return;
  }
  frontend::Show(loading);
  StartCoroutine(Wait());
}

engine::Routine LevelSelection::Wait() {
  return frontend::ProgressBarLoad("mode1", loadingbar);
}

void LevelSelection::OkButtonClick() {
  frontend::ClickCue();
  frontend::Hide(lockLevelPanel);
}

void LevelSelection::WatchVideoButton() {
  frontend::ClickCue();
  // The press itself unlocks nothing; the level opens when the listener set in OnEnable calls
  // UnlockLevel. With no ad manager there is only the click.
  if (AdManager* ads = AdManager::Instance()) ads->ShowRewardedAd();
}

void LevelSelection::UnlockLevel() {
  int unlocked = engine::Settings::GetInt(progress::kUnlockedLevel);
  // The last level is the ceiling: a stored 14 becomes 15, and 15 stays as it is.
  if (unlocked > kLevels - 1) return;
  engine::Settings::SetInt(progress::kUnlockedLevel, unlocked + 1);
  // Back to level 1 before ShowOnly, so that levelNum and the panel on display agree.
  levelNum = 1;
  unlockLevelNum = unlocked + 1;
  ShowOnly(levelNum);
  unlockLevels(unlockLevelNum);
}

void LevelSelection::Unlocklevelbutton() {
  frontend::ClickCue();
  // The copy is updated along with the stored count, so locked() uses the new value without the
  // panel being enabled again.
  unlockLevelNum = progress::AddToStored(progress::kUnlockedLevel, 1);
  engine::Settings::SetInt(progress::kUnlockLevelAdd, 1);
}

void LevelSelection::BackButton() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial();
  frontend::ClickCue();
  frontend::Show(loading);
  StartCoroutine(WaitForLoading(previousPanel));
}

void LevelSelection::DoLoadingAnimation(engine::GameObject* panel) {
  StartCoroutine(WaitForLoading(panel));
}

engine::Routine LevelSelection::WaitForLoading(engine::GameObject* panel) {
  return frontend::TimedPanelSwitch(
      {&gameObject(), loading, loadingbar, loadingPercentageText, timeToLoad, false}, panel);
}

void LevelSelection::OpenURL(const std::string& url) {
  frontend::ClickCue();
  engine::Application::OpenURL(url);
}

const engine::ScriptInfo& LevelSelection::Info() {
  // Built on the first call and shared by later ones. The strings are the names a scene file goes
  // by, so a member renamed in the code should keep its string here.
  static const engine::ScriptInfo info =
      engine::DescribeScript<LevelSelection>("LevelSelection")
          .Field("loadingbar", &LevelSelection::loadingbar)
          .Field("loadingPercentageText", &LevelSelection::loadingPercentageText)
          .Field("lockLevelPanel", &LevelSelection::lockLevelPanel)
          .Field("levelSelectionPanel", &LevelSelection::levelSelectionPanel)
          .Field("previousPanel", &LevelSelection::previousPanel)
          .Field("loading", &LevelSelection::loading)
          .Field("timeToLoad", &LevelSelection::timeToLoad)
          .Handler("NextLevelButton", &LevelSelection::NextLevelButton)
          .Handler("PreviousLevelButton", &LevelSelection::PreviousLevelButton)
          .Handler("LoadLevel", &LevelSelection::LoadLevel)
          .Handler("OkButtonClick", &LevelSelection::OkButtonClick)
          .Handler("WatchVideoButton", &LevelSelection::WatchVideoButton)
          .Handler("Unlocklevelbutton", &LevelSelection::Unlocklevelbutton)
          .Handler("BackButton", &LevelSelection::BackButton)
          .Handler("OpenURL", &LevelSelection::OpenURL)
          .Done();
  return info;
}
