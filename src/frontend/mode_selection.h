#pragma once

#include <string>
#include <vector>

#include "engine/routine.h"
#include "engine/script.h"
#include "engine/script_info.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

// The race setup panel. Its class-level fields are the race parameters: the setup screens
// write them and the race scene takes them over; they live for the run and are never stored.
class ModeSelection : public engine::Script {
 public:
  // What a scene file may set and press.
  static const engine::ScriptInfo& Info();

  static inline int trackNo = 0;  // counted from 1
  static inline int mode = 0;     // 1 quick race, 2 career, 3 tournament
  static inline int laps = 0;
  static inline int opponents = 0;
  static inline int levelReward = 0;
  static inline std::string raceType;
  static inline std::string difficulitylevel;

  // What choosing the quick race promises as its reward.
  static constexpr int kQuickRaceReward = 500;
  // What the race scene can hold: three lap times, seven opponent buses.
  static constexpr int kMaxLaps = 3;
  static constexpr int kMaxOpponents = 7;

  // Back to the state of a fresh run, for tests.
  static void ResetForTests();

  // Set in the scene.
  std::vector<engine::GameObject*> ModeButtons;
  engine::GameObject* previousPanel = nullptr;
  engine::GameObject* trackSelectionPanel = nullptr;
  engine::GameObject* raceTypePanel = nullptr;
  engine::GameObject* raceSpecPanel = nullptr;
  engine::GameObject* loadingPanel = nullptr;
  engine::GameObject* LevelSelectionPanel = nullptr;
  engine::GameObject* challengePanel = nullptr;
  engine::Text* LapCount = nullptr;
  engine::Text* AiCount = nullptr;
  engine::Text* Difficulity = nullptr;
  engine::Slider* loadingbar = nullptr;

  void ModeButtonClicked(int m_modeNo);
  void TrackSelectionButton(int m_trackNo);
  void RaceTypeButton(const std::string& m_racetype);
  void RaceNowButton();
  void BackButton();
  void OpenURL(const std::string& url);

 private:
  engine::Routine Wait();
};
