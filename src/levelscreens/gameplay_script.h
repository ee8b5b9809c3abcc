#pragma once

#include <string>
#include <vector>

#include "engine/script.h"
#include "engine/script_info.h"
#include "engine/settings_store.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
class RunRecorder;

// The play screen of a timed level: the bus chosen in the garage, the countdown clock, and
// the level's end, failed or completed (reward, unlock, end dialog).
class GameplayScript : public engine::Script {
 public:
  // What a scene file may set and which of its buttons call what.
  static const engine::ScriptInfo& Info();

  engine::GameObject* Controls = nullptr;
  // 0 and 1 the left and right steering buttons, 2 the steering wheel, then any others.
  std::vector<engine::GameObject*> GameButtons;
  engine::Text* TimeText = nullptr;
  float LevelTime = 90.0f;
  engine::GameObject* GameCompleteDialog = nullptr;
  engine::GameObject* GameFailDialog = nullptr;
  engine::Text* RewardText = nullptr;
  engine::GameObject* completeText = nullptr;
  engine::GameObject* pausedialouge = nullptr;
  engine::Button* nitrobutton = nullptr;
  std::vector<engine::GameObject*> Bike;  // indexed by the stored bus number
  bool nitroCheck = false;
  // The complete dialog's best time of the level; empty in the free mode.
  engine::Text* BestTimeText = nullptr;
  // The run being driven, set when the level is built; none in the free mode.
  RunRecorder* recorder = nullptr;

  ~GameplayScript() override;

  static GameplayScript* instance;
  static bool isGameStarted;
  static bool isGameComplete;
  static void ResetStatics();

  void HideGameButtons();
  void ShowGameButtons();
  void ShowGameComplete();
  void ShowGameOver();
  void ShowAdGameComplete();
  void ShowAdGamefail();
  void pausebuttonclicked();
  void NitroButtonClickedDown() {}
  void NitroButtonClickedUp() {}
  void ShowAd() {}

  float currentTimeLeft() const { return currentTime; }
  // The clock's form: whole minutes, " : " or " : 0", whole seconds ("2 : 05").
  static std::string ToMinuteSeconds(float seconds);

  const engine::MethodTable& NamedMethods() const override;
  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;

 private:
  void SetNitroShown(bool shown);
  // A run that finished inside the limit faster than the stored best becomes the best, with its
  // ghost: added to `change`, true when it is.
  bool AddBestRun(engine::SettingsStore::Change& change);
  // The complete dialog's best time: the new one, or the one that stands.
  void ShowBestTime(bool isNew);
  float currentTime = 0.0f;
  bool ending_ = false;  // a finish or a crash has decided the level; its dialog is due
};
