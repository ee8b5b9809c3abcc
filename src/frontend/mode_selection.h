#pragma once

#include <string>
#include <vector>

#include "engine/routine.h"
#include "engine/script.h"
#include "engine/script_info.h"
#include "gamestate/race_state.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

// The race setup panel. Its class-level fields are the race parameters (trackNo, mode, laps,
// opponents, levelReward, raceType, difficulitylevel, ResetForTests): the setup screens write
// them and the race scene takes them over; they live for the run and are never stored.
class ModeSelection : public engine::Script, public gamestate::RaceParameters {
 public:
  // What a scene file may set and press.
  static const engine::ScriptInfo& Info();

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
