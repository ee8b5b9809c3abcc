#pragma once

#include <string_view>
#include <vector>

#include "engine/routine.h"
#include "engine/script.h"

namespace engine {
class Button;
class GameObject;
struct ScriptInfo;
}  // namespace engine
namespace gamestate {
struct LevelSet;
}

// A grid of the level buttons of one level set: the unlocked levels without their lock, the
// pick stored as the set's current level, then on to the bus garage. How many levels the set
// has is the catalogue's to say; the scene repeats a button and a lock per level.
class LevelGrid : public engine::Script {
 public:
  engine::GameObject* loading = nullptr;  // set in the scene

  void LevelButtonClicked(int level);  // the level's 0-based index
  void BackButtonClicked();
  void SelectButtonClicked();
  void showAd();

  // The lock overlays, one per level in level order (the children of "Locks").
  const std::vector<engine::GameObject*>& locks() const { return locks_; }
  int selectedLevel() const { return selectedLevel_; }

 protected:
  explicit LevelGrid(std::string_view set) : set_(set) {}
  void Start() override;

  template <class T>
  static engine::ScriptInfo Describe(const char* className);

 private:
  // Each finished level's card shows its best time.
  void ShowBestTimes(const gamestate::LevelSet* set);
  engine::Routine LoadBusSelection();
  engine::Routine LoadMainMenu();

  std::string_view set_;  // the set's word in its keys and in the catalogue
  std::vector<engine::GameObject*> locks_;
  int selectedLevel_ = 0;
};

// The loop set's grid, on "LevelSelectionLoop".
class LevelSelectionScript : public LevelGrid {
 public:
  LevelSelectionScript();
  static const engine::ScriptInfo& Info();
};

// The stunt set's grid, on "LevelSelectionStunt".
class LevelSelectionstunts : public LevelGrid {
 public:
  LevelSelectionstunts();
  static const engine::ScriptInfo& Info();
};

// The pipe set's grid, on "LevelSelectionPipe".
class LevelSelectionPipe : public LevelGrid {
 public:
  LevelSelectionPipe();
  static const engine::ScriptInfo& Info();
};

// A lock over a level button: while the lock shows, its button cannot be pressed.
class LockOverlay : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  engine::Button* button = nullptr;  // set in the scene

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// A scrolling list of levels that leads to the environment chooser.
class LevelSelectionScriptScroll : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  void LevelButtonClicked(int level);  // 0-based
  void BackButtonClicked();
  // Shows the list: it sits on a panel of the set chooser, opened by a button beside the sets.
  void ShowList();

 protected:
  void Start() override;
};
