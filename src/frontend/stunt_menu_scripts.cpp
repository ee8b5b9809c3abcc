/*
 * Registers the stunt menus' controllers and the sound object, then installs the player records.
 * The loop collects the addresses of the descriptions the Info() functions return by reference, so
 * a new controller needs just one more entry in the list.
 */
#include "frontend/stunt_menu_scripts.h"

#include "audio/sound_object.h"
#include "engine/script_info.h"
#include "frontend/level_grids.h"
#include "frontend/main_menu_script_new.h"
#include "frontend/player_records.h"
#include "frontend/stunt_mode_screens.h"

namespace frontend {

void RegisterStuntMenuScripts() {
  for (const engine::ScriptInfo* info :
       {&MainMenuScriptNew::Info(), &MainMenuAnimationScript::Info(), &ModeSelectionScript::Info(),
        &Environmentselection::Info(), &EnvironmentHandler::Info(), &LevelSelectionScript::Info(),
        &LevelSelectionstunts::Info(), &LevelSelectionPipe::Info(), &LockOverlay::Info(),
        &LevelSelectionScriptScroll::Info(), &SoundObject::Info()}) {
    engine::ScriptRegistry::Add(*info);
  }
  InstallPlayerRecords();
}

}  // namespace frontend
