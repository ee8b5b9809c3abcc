/*
 * Writes the player's choices on the race settings panel into text labels, which ModeSelection
 * later reads back when the race starts. The labels are the only link between the two scripts, so
 * both must point at the same ones.
 */
#include "frontend/race_spec_controls.h"

#include "engine/ui.h"
#include "frontend/mode_selection.h"
#include "frontend/screen_common.h"

void RaceSpecControls::LapsButton(int laps) {
  frontend::BrowseCue();
  // The cue has already sounded by now, so a refused value is still heard but leaves the label
  // unchanged.
  if (laps < 1 || laps > ModeSelection::kMaxLaps || LapCount == nullptr) return;
  LapCount->Format("{}", laps);
}

void RaceSpecControls::OpponentsButton(int opponents) {
  frontend::BrowseCue();
  if (opponents < 1 || opponents > ModeSelection::kMaxOpponents || AiCount == nullptr) return;
  AiCount->Format("{}", opponents);
}

void RaceSpecControls::DifficultyButton(const std::string& difficulty) {
  frontend::BrowseCue();
  if (Difficulity == nullptr) return;
  // The match is exact and case-sensitive: "Hard" is written, while "hard" leaves the earlier
  // choice standing.
  if (difficulty == "Easy" || difficulty == "Medium" || difficulty == "Hard") {
    Difficulity->SetText(difficulty);
  }
}

const engine::ScriptInfo& RaceSpecControls::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<RaceSpecControls>("RaceSpecControls")
          .Field("LapCount", &RaceSpecControls::LapCount)
          .Field("AiCount", &RaceSpecControls::AiCount)
          .Field("Difficulity", &RaceSpecControls::Difficulity)
          .Handler("LapsButton", &RaceSpecControls::LapsButton)
          .Handler("OpponentsButton", &RaceSpecControls::OpponentsButton)
          .Handler("DifficultyButton", &RaceSpecControls::DifficultyButton)
          .Done();
  return info;
}
