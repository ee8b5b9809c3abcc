/*
 * Puts the race setup and tournament standing, static fields that outlive scenes, back to their
 * values at program start.
 */
#include "gamestate/race_state.h"

namespace gamestate {

void RaceParameters::ResetForTests() {
  trackNo = 0;
  mode = 0;
  laps = 0;
  opponents = 0;
  levelReward = 0;
  raceType.clear();
  difficulitylevel.clear();
}

void TournamentState::ResetForTests() {
  inMatchIndex.fill(-1);
  challengestage = 0;
  first = 0;
  secnd = 0;
  thrd = 0;
  opponentbusIndex = 0;
}

}  // namespace gamestate
