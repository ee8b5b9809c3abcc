/*
 * Registers the on-foot mission's scripts with the engine.
 */
#include "missions/scripts.h"

#include "engine/script_info.h"
#include "missions/challan_position_script.h"
#include "missions/exit_car_script.h"
#include "missions/loose_bodies.h"
#include "missions/path_markers.h"
#include "missions/player_sit_in_car.h"

namespace missions {

void RegisterScripts() {
  // Pointers to the descriptions can be listed because each Info() returns a static object that
  // outlives the loop. A new mission script has to be added to this list.
  for (const engine::ScriptInfo* info :
       {&ExitCarScript::Info(), &PlayerSitInCar::Info(), &ChallanPositionScript::Info(),
        &CharacterAnimation::Info(), &CollisionDetection::Info(), &items::Info(),
        &TestScript::Info(), &movethearrow::Info()}) {
    engine::ScriptRegistry::Add(*info);
  }
}

}  // namespace missions
