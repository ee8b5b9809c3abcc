#pragma once

#include <string>
#include <vector>

#include "engine/script.h"
#include "engine/script_info.h"
#include "gamestate/race_state.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// One tournament on offer.
struct tornamentInfo {
  int cashToBepartOfTornament = 0;  // entry fee
  int rewardCash = 0;
  std::string difficulityLevel;
};

// The tournament panel: lists the tournaments, checks and takes the entry fee and sets the
// race parameters that hold for every stage.
class challengeModeScript : public engine::Script {
 public:
  // What a scene file may set and press.
  static const engine::ScriptInfo& Info();

  // The tournament races are drawn from the first six tracks.
  static constexpr int kTournamentTracks = gamestate::TournamentState::kTournamentTracks;

  // Set in the scene.
  std::vector<tornamentInfo> tornament;
  // Child 0 is the entry confirmation, child 1 the stage-1 bracket.
  engine::GameObject* tornamentHierarchyPanel = nullptr;
  engine::GameObject* noEnoughcashPanel = nullptr;
  engine::Text* coinsText = nullptr;

  void challengeButton(int tornamentNo);
  void TournamentYesButton();

  int tournamentNoForTests() const { return tournamentNo; }

 protected:
  void OnEnable() override;

 private:
  int tournamentNo = 0;
};
