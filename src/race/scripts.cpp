/*
 * Hands the descriptions returned by four Info() functions to the script registry; another
 * controller that scene files should name needs its own line here.
 */
#include "race/scripts.h"

#include "engine/script_info.h"
#include "race/flame_animation.h"
#include "race/game_manager.h"
#include "race/level_manager_script.h"
#include "race/speed_meter.h"

namespace race {

void RegisterScripts() {
  engine::ScriptRegistry::Add(GameManager::Info());
  engine::ScriptRegistry::Add(LevelManagerScript::Info());
  engine::ScriptRegistry::Add(SpeedMeter::Info());
  engine::ScriptRegistry::Add(FlameAnimation::Info());
}

}  // namespace race
