#pragma once

namespace app {

class PlayScript;

// `race KEY=VALUE ...` sets the race parameters as the setup screens would; `drive on|off`
// lets the player's bus follow the track's route by itself.
void AddRaceCommands(PlayScript& script);

}  // namespace app
