/*
 * Drives the level choosing screens: on start a grid reads its set's unlock counter, switches off
 * that many locks and fills in the best times, and a press stores the chosen level under the set's
 * key before a coroutine loads the next scene. The concrete grids differ only in the set word they
 * pass up and the class name they register. LockOverlay follows its lock's active state, so the
 * locks a grid shows or hides decide which buttons can be pressed. The scrolling list shares none
 * of this: it writes one fixed key and loads without a coroutine.
 */
#include "frontend/level_grids.h"

#include <algorithm>

#include "audio/named_sounds.h"
#include "engine/engine.h"
#include "engine/gameobject.h"
#include "engine/log.h"
#include "engine/script_info.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "frontend/scene_loading.h"
#include "frontend/screen_common.h"
#include "gamestate/catalogue.h"
#include "progress/best_time.h"
#include "progress/counters.h"
#include "progress/keys.h"

namespace {
constexpr std::string_view kLocksObject = "Locks";
constexpr std::string_view kLoadingObject = "Loading";
constexpr std::string_view kLevelsObject = "Levels";
constexpr std::string_view kBestTimeLabel = "BestTimeText";
}  // namespace

// Registers the shared members under the concrete type T, so each grid has its own info while a
// scene file binds the same names on all of them.
template <class T>
engine::ScriptInfo LevelGrid::Describe(const char* className) {
  return engine::DescribeScript<T>(className)
      .Field("loading", &LevelGrid::loading)
      .Handler("LevelButtonClicked", &LevelGrid::LevelButtonClicked)
      .Handler("BackButtonClicked", &LevelGrid::BackButtonClicked)
      .Handler("SelectButtonClicked", &LevelGrid::SelectButtonClicked)
      .Handler("showAd", &LevelGrid::showAd)
      .Done();
}

void LevelGrid::Start() {
  engine::Time::SetTimeScale(1.0f);
  const int unlocked =
      progress::ReadLevelCounter(progress::TotalLevelsKey(set_), progress::kTotalLevelsDefault);
  // The counter is 1-based and this index 0-based: with 4 levels unlocked it is 3, while the key
  // below gets 4.
  selectedLevel_ = unlocked - 1;
  // Until the player picks another, the highest unlocked level is the one to play.
  engine::Settings::SetInt(progress::CurrentLevelKey(set_), unlocked);

  const gamestate::LevelSet* set = gamestate::TheCatalogue().SetNamed(set_);
  // A set the catalogue does not know counts as 0 levels: no lock is collected and the scene's
  // locks stay as they were.
  const int levels = set != nullptr ? set->lastLevel() : 0;
  locks_.clear();
  if (engine::GameObject* parent = engine::Find(kLocksObject)) {
    for (engine::Transform* child : parent->transform().children()) {
      if (static_cast<int>(locks_.size()) == levels) break;
      locks_.push_back(&child->gameObject());
    }
  } else {
    engine::Log::Error("The level grid has no \"Locks\" object: every level shows unlocked");
  }
  // Every collected lock goes on before the open ones go off, so the result does not depend on how
  // the scene was saved. With 10 locks and 4 unlocked, indices 0 to 3 are hidden; a counter of 11
  // is held to 10, which keeps the index in range.
  for (engine::GameObject* lock : locks_) lock->SetActive(true);
  const int open = std::clamp(unlocked, 0, static_cast<int>(locks_.size()));
  for (int i = 0; i < open; ++i) locks_[static_cast<std::size_t>(i)]->SetActive(false);
  ShowBestTimes(set);
}

void LevelGrid::ShowBestTimes(const gamestate::LevelSet* set) {
  engine::GameObject* buttons = engine::Find(kLevelsObject);
  if (set == nullptr || buttons == nullptr) return;
  const auto& cards = buttons->transform().children();
  // Cards and levels are paired by position, so the children of "Levels" must stand in level
  // order; the shorter list ends the loop.
  for (std::size_t i = 0; i < cards.size() && i < set->levels.size(); ++i) {
    engine::Transform* label = cards[i]->Find(kBestTimeLabel);
    auto* text = label != nullptr ? label->gameObject().GetComponent<engine::Text>() : nullptr;
    if (text == nullptr) continue;
    const gamestate::Level& level = set->levels[i];
    const std::optional<float> best =
        progress::StandingBestTime(level.scene, gamestate::CourseFingerprint(level));
    // Without a standing time the label is emptied, so no text from the scene is left on the card.
    text->SetText(best ? progress::BestTimeText(*best, false) : std::string());
  }
}

void LevelGrid::LevelButtonClicked(int level) {
  audio::PlayButtonClick();
  // Index 4 is stored as level 5, before the scene change begins.
  engine::Settings::SetInt(progress::CurrentLevelKey(set_), level + 1);
  frontend::Show(loading);
  StartCoroutine(LoadBusSelection());
}

void LevelGrid::BackButtonClicked() {
  audio::PlayButtonClick();
  StartCoroutine(LoadMainMenu());
}

void LevelGrid::SelectButtonClicked() {
  audio::PlayButtonClick();
}

void LevelGrid::showAd() {}

// Not a coroutine itself: it passes on the routine QuickSceneLoad returns, for StartCoroutine to
// run.
engine::Routine LevelGrid::LoadBusSelection() {
  return frontend::QuickSceneLoad("BusSelection");
}
engine::Routine LevelGrid::LoadMainMenu() {
  return frontend::QuickSceneLoad("MainMenu");
}

// The base keeps only a string_view, so the word given here must outlive the grid.
LevelSelectionScript::LevelSelectionScript() : LevelGrid(progress::kLoopSet) {}
const engine::ScriptInfo& LevelSelectionScript::Info() {
  static const engine::ScriptInfo info = Describe<LevelSelectionScript>("LevelSelectionScript");
  return info;
}

LevelSelectionstunts::LevelSelectionstunts() : LevelGrid(progress::kStuntSet) {}
const engine::ScriptInfo& LevelSelectionstunts::Info() {
  static const engine::ScriptInfo info = Describe<LevelSelectionstunts>("LevelSelectionstunts");
  return info;
}

LevelSelectionPipe::LevelSelectionPipe() : LevelGrid(progress::kPipeSet) {}
const engine::ScriptInfo& LevelSelectionPipe::Info() {
  static const engine::ScriptInfo info = Describe<LevelSelectionPipe>("LevelSelectionPipe");
  return info;
}

// ---------------------------------------------------------------------------------------

const engine::ScriptInfo& LockOverlay::Info() {
  static const engine::ScriptInfo info = engine::DescribeScript<LockOverlay>("LockOverlay")
                                             .Field("button", &LockOverlay::button)
                                             .Done();
  return info;
}

void LockOverlay::OnEnable() {
  if (button != nullptr) button->interactable = false;
}

// Gives the button back whatever its state was before the lock showed.
void LockOverlay::OnDisable() {
  if (button != nullptr) button->interactable = true;
}

// ---------------------------------------------------------------------------------------

const engine::ScriptInfo& LevelSelectionScriptScroll::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<LevelSelectionScriptScroll>("LevelSelectionScriptScroll")
          .Handler("LevelButtonClicked", &LevelSelectionScriptScroll::LevelButtonClicked)
          .Handler("BackButtonClicked", &LevelSelectionScriptScroll::BackButtonClicked)
          .Handler("ShowList", &LevelSelectionScriptScroll::ShowList)
          .Done();
  return info;
}

void LevelSelectionScriptScroll::Start() {
  engine::Time::SetTimeScale(1.0f);
}

void LevelSelectionScriptScroll::LevelButtonClicked(int level) {
  audio::PlayButtonClick();
  engine::Settings::SetInt(progress::kCurrentLevel, level + 1);
  // "Loading" is usually hidden, so it is looked for among the inactive objects too.
  std::vector<engine::GameObject*> found;
  engine::Engine::Get().FindAll(kLoadingObject, found, true);
  // Only the first match is shown, and the scene loads even when there is none.
  if (!found.empty()) found.front()->SetActive(true);
  frontend::LoadNow("Environment Selection");
}

void LevelSelectionScriptScroll::ShowList() {
  audio::PlayButtonClick();
  // The script sits on the object it switches on, so this handler has to be reachable while that
  // object is inactive.
  gameObject().SetActive(true);
}

void LevelSelectionScriptScroll::BackButtonClicked() {
  audio::PlayButtonClick();
  frontend::LoadNow("MainMenu");
}
