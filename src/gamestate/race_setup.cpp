#include "gamestate/race_setup.h"

#include "engine/scene.h"
#include "engine/settings.h"
#include "progress/keys.h"

namespace gamestate {

RaceSetup RaceSetup::Current() {
  return {.trackNo = RaceParameters::trackNo,
          .mode = RaceParameters::mode,
          .laps = RaceParameters::laps,
          .opponents = RaceParameters::opponents,
          .levelReward = RaceParameters::levelReward,
          .raceType = RaceParameters::raceType,
          .difficulty = RaceParameters::difficulitylevel,
          .vehicle = std::nullopt};
}

void WriteRaceSetup(const RaceSetup& setup) {
  RaceParameters::trackNo = setup.trackNo;
  RaceParameters::mode = setup.mode;
  RaceParameters::laps = setup.laps;
  RaceParameters::opponents = setup.opponents;
  RaceParameters::levelReward = setup.levelReward;
  RaceParameters::raceType = setup.raceType;
  RaceParameters::difficulitylevel = setup.difficulty;
  if (setup.vehicle) engine::Settings::SetInt(progress::kSelectedVehicle, *setup.vehicle);
}

bool LoadRace(const RaceSetup& setup) {
  WriteRaceSetup(setup);
  return engine::SceneManager::LoadScene(kRaceScene);
}

}  // namespace gamestate
