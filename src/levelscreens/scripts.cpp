/*
 * Gives the script registry the descriptions of the level screens' scripts, each fetched through
 * its class's static Info().
 */
#include "levelscreens/scripts.h"

#include "levelscreens/best_run.h"
#include "levelscreens/gameplay_script.h"
#include "levelscreens/level_end_screens.h"
#include "levelscreens/pause_menu_script.h"
#include "levelscreens/touch_controls.h"

namespace levelscreens {

void RegisterScripts() {
  // This Info() builds its table of fields and handlers on the first call and returns the same
  // static object on later ones.
  engine::ScriptRegistry::Add(GameplayScript::Info());
  engine::ScriptRegistry::Add(PauseMenuScript::Info());
  engine::ScriptRegistry::Add(ObjectiveDialogScript::Info());
  engine::ScriptRegistry::Add(guide::Info());
  engine::ScriptRegistry::Add(GameCompleteScript::Info());
  engine::ScriptRegistry::Add(GameFailScript::Info());
  engine::ScriptRegistry::Add(TouchControls::Info());
  engine::ScriptRegistry::Add(SteeringWheel::Info());
  engine::ScriptRegistry::Add(GhostSwitch::Info());
}

}  // namespace levelscreens
