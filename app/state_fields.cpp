/*
 * Registers a fixed set of static game fields with a play script, each under a "Class.field" name
 * and paired with a callback that formats the value as text. The callbacks hold references or
 * names, not copies, so a script sees what a field holds when the callback runs, not what it held
 * at registration.
 */
#include "app/state_fields.h"

#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "ads/ad_manager.h"
#include "app/play_script.h"
#include "frontend/level_selection.h"
#include "frontend/mode_selection.h"
#include "frontend/opponentselection_script.h"
#include "garage/car_selection_script.h"

namespace app {
namespace {

template <class T>
std::function<std::string()> Reads(const T& field) {
  // The capture is by reference, so the field must outlive the returned function. The static
  // members passed below do; a local or a temporary would leave the callback reading a dead
  // object.
  return [&field] { return fmt::format("{}", field); };
}

}  // namespace

void AddStateFields(PlayScript& script) {
  script.AddField("ModeSelection.trackNo", Reads(ModeSelection::trackNo));
  script.AddField("ModeSelection.mode", Reads(ModeSelection::mode));
  script.AddField("ModeSelection.laps", Reads(ModeSelection::laps));
  script.AddField("ModeSelection.opponents", Reads(ModeSelection::opponents));
  script.AddField("ModeSelection.levelReward", Reads(ModeSelection::levelReward));
  script.AddField("ModeSelection.raceType", Reads(ModeSelection::raceType));
  script.AddField("ModeSelection.difficulitylevel", Reads(ModeSelection::difficulitylevel));
  // Joined by hand because fmt's own range format would add brackets. Entries -1, -1 and 2 read
  // "-1,-1,2".
  script.AddField("opponentselectionScript.inMatchIndex", [] {
    return fmt::format("{}", fmt::join(opponentselectionScript::inMatchIndex, ","));
  });
  script.AddField("opponentselectionScript.challengestage",
                  Reads(opponentselectionScript::challengestage));
  script.AddField("opponentselectionScript.first", Reads(opponentselectionScript::first));
  script.AddField("opponentselectionScript.secnd", Reads(opponentselectionScript::secnd));
  script.AddField("opponentselectionScript.thrd", Reads(opponentselectionScript::thrd));
  script.AddField("opponentselectionScript.opponentbusIndex",
                  Reads(opponentselectionScript::opponentbusIndex));
  script.AddField("AdManager.consent", Reads(AdManager::consent));  // "true" or "false"
  script.AddField("LevelSelection.selectedLevel", Reads(LevelSelection::selectedLevel));
  script.AddField("CarSelectionScript.vehicleIndex", Reads(CarSelectionScript::vehicleIndex));
}

}  // namespace app
