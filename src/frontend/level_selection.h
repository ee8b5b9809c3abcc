#pragma once

#include <string>
#include <vector>

#include "engine/routine.h"
#include "engine/script.h"
#include "engine/script_info.h"
#include "frontend/reward_listener.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

class levelSpec;

// The career panel: one level at a time, paged in a ring, locked above the stored unlock
// count; an unlocked level starts the race behind the progress bar.
class LevelSelection : public engine::Script {
 public:
  // What a scene file may set and press.
  static const engine::ScriptInfo& Info();

  static constexpr int kLevels = 15;
  static inline int selectedLevel = 0;
  static void ResetForTests();

  // Set in the scene. Entry i is level i + 1; child 1 of its panel is the lock overlay.
  std::vector<levelSpec*> levelSpecification;
  engine::Slider* loadingbar = nullptr;
  engine::Text* loadingPercentageText = nullptr;
  engine::GameObject* lockLevelPanel = nullptr;
  engine::GameObject* levelSelectionPanel = nullptr;
  engine::GameObject* previousPanel = nullptr;
  engine::GameObject* loading = nullptr;
  float timeToLoad = 1.0f;

  int levelNum = 1;  // the level shown, from 1

  void NextLevelButton();
  void PreviousLevelButton();
  void LoadLevel();
  void Selectlevel();
  void NextButtonFunction();
  void OkButtonClick();
  void WatchVideoButton();
  void Unlocklevelbutton();
  void BackButton();
  void DoLoadingAnimation(engine::GameObject* panel);
  void OpenURL(const std::string& url);
  void UnlockLevel();

  int unlockLevelNumForTests() const { return unlockLevelNum; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int levels() const { return static_cast<int>(levelSpecification.size()); }
  engine::GameObject* LevelPanel(int level) const;
  void ShowOnly(int level);
  void unlockLevels(int count);
  bool locked() const { return unlockLevelNum < levelNum; }
  engine::Routine WaitForLoading(engine::GameObject* panel);
  engine::Routine Wait();

  int unlockLevelNum = 1;
  frontend::RewardListener reward_;
};
