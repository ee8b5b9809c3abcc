#pragma once

namespace app {

class PlayScript;

// The platform views in play scripts:
//   view close                                 the player closes the open view
//   expect view achievements|leaderboard|none  which view is open
//   expect view line "TEXT"                    a line of the open view reads "title: value"
//                                              (achievements: "... (earned)" when earned)
void AddViewCommands(PlayScript& script);

}  // namespace app
