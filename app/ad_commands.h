#pragma once

namespace app {

class PlayScript;

// `ad ...`, `clock +HOURS` and `expect ad ...`: drive and read the simulated advertising
// network of the run.
void AddAdCommands(PlayScript& script);

}  // namespace app
