#pragma once

#include "app/game.h"
#include "engine/engine.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "frontend/mode_selection.h"
#include "progress/keys.h"
#include "race/game_manager.h"
#include "race/trackinfo.h"
#include "vehicle/vehicle_controller.h"

namespace bench {

// What the setup screens would have chosen for a race.
struct RaceSetup {
  int trackNo = 1;
  int opponents = 7;
  int laps = 3;
  const char* raceType = "circuit";
  const char* difficulty = "Medium";
  int bus = 6;  // the player's bus in the showroom
};

// Loads the race scene as `setup` says and presses Go; the player's bus drives itself when
// `drive` is set. nullptr when the race is not ready to start.
inline GameManager* LoadRace(app::Game& game, const RaceSetup& setup, bool drive) {
  ModeSelection::trackNo = setup.trackNo;
  ModeSelection::mode = 1;
  ModeSelection::laps = setup.laps;
  ModeSelection::opponents = setup.opponents;
  ModeSelection::levelReward = 500;
  ModeSelection::raceType = setup.raceType;
  ModeSelection::difficulitylevel = setup.difficulty;
  engine::Settings::SetInt(progress::kSelectedVehicle, setup.bus);
  engine::SceneManager::LoadScene("mode1");
  game.engine().RunFrames(2);
  GameManager* gm = GameManager::instance;
  if (gm == nullptr || !gm->ready()) return nullptr;
  engine::Find("GoButton")->GetComponent<engine::Button>()->Click();
  if (drive) {
    gm->playerBus()->autoDrive = true;
    gm->playerBus()->route = gm->tracks[gm->trackNo]->trackWayPoints;
  }
  return gm;
}

}  // namespace bench
