/*
 * Fills the script registry with the front end's controllers, so that a scene file can name them.
 * The description each Info() returns lists the fields and handlers a scene may refer to.
 */
#include "frontend/scripts.h"

#include "engine/script_info.h"
#include "frontend/challenge_mode_script.h"
#include "frontend/level_selection.h"
#include "frontend/main_menu_script.h"
#include "frontend/mode_selection.h"
#include "frontend/opponentselection_script.h"
#include "frontend/race_spec_controls.h"
#include "frontend/splash.h"
#include "frontend/stunt_menu_scripts.h"

namespace frontend {

void RegisterScripts() {
  engine::ScriptRegistry::Add(Splash::Info());
  engine::ScriptRegistry::Add(MainMenuScript::Info());
  engine::ScriptRegistry::Add(ModeSelection::Info());
  engine::ScriptRegistry::Add(RaceSpecControls::Info());
  engine::ScriptRegistry::Add(LevelSelection::Info());
  engine::ScriptRegistry::Add(challengeModeScript::Info());
  engine::ScriptRegistry::Add(opponentselectionScript::Info());
  // Does more than register the stunt menus: it also installs the player records.
  RegisterStuntMenuScripts();
}

}  // namespace frontend
