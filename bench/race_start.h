#pragma once

#include "app/game.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "gamestate/race_setup.h"
#include "race/game_manager.h"
#include "race/trackinfo.h"
#include "vehicle/vehicle_controller.h"

namespace bench {

// The race the benches time unless they say otherwise: three laps against seven rivals.
inline gamestate::RaceSetup SevenRivals() {
  return {.trackNo = 1, .laps = 3, .opponents = 7, .difficulty = "Medium", .vehicle = 6};
}

// Loads the race of `setup` and presses Go; the player's bus drives itself when `drive` is
// set. nullptr when the race is not ready to start.
inline GameManager* LoadRace(app::Game& game, const gamestate::RaceSetup& setup, bool drive) {
  if (!gamestate::LoadRace(setup)) return nullptr;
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
