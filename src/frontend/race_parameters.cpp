/*
 * Clears the class-level race and tournament state; undrawn slots become -1 because 0 is a real
 * identity.
 */
#include "frontend/mode_selection.h"
#include "frontend/opponentselection_script.h"

void ModeSelection::ResetForTests() {
  trackNo = 0;
  mode = 0;
  laps = 0;
  opponents = 0;
  levelReward = 0;
  raceType.clear();
  difficulitylevel.clear();
}

void opponentselectionScript::ResetForTests() {
  inMatchIndex.fill(-1);
  challengestage = 0;
  first = 0;
  secnd = 0;
  thrd = 0;
  opponentbusIndex = 0;
}
