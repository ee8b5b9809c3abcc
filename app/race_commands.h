#pragma once

#include "app/play_script.h"

namespace app {

class PlayScript;

// `drive on|off` in a race.
Outcome RaceDrive(const Words& w);

// `race KEY=VALUE ...` sets the race parameters as the setup screens would (the keys not
// given keep their values; the scene is loaded by `load mode1`); `drive on|off` lets the
// player's bus follow the track's route by itself.
void AddRaceCommands(PlayScript& script);

}  // namespace app
