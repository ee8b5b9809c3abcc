#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gamestate/race_state.h"

namespace gamestate {

// Every race is run in this scene, whatever its mode.
inline constexpr std::string_view kRaceScene = "mode1";

// One race as the setup screens choose it: the race parameters the race scene takes over,
// and the player's bus from the showroom.
struct RaceSetup {
  int trackNo = 1;  // counted from 1
  int mode = RaceParameters::kQuickRace;
  int laps = 1;
  int opponents = 1;
  int levelReward = RaceParameters::kQuickRaceReward;
  std::string raceType = "circuit";
  std::string difficulty = "Easy";
  // Stored "SelectedVehicle", counted from 1; none leaves the stored choice as it is.
  std::optional<int> vehicle = 1;

  // The race parameters as they stand; the stored bus is left out.
  static RaceSetup Current();
};

// Writes the race parameters, and the stored bus when the setup names one.
void WriteRaceSetup(const RaceSetup& setup);

// Writes the setup and loads the race scene, which comes up at the start of the next frame.
// False (and a log line) when the build has no race scene.
bool LoadRace(const RaceSetup& setup);

}  // namespace gamestate
