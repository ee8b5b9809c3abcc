/*
 * Adds the descriptions of four showroom scripts to the registry, then lets
 * RegisterBusGarageScripts add those of the bus garage. Each Info() builds its description once,
 * on its first call.
 */
#include "garage/scripts.h"

#include "engine/script_info.h"
#include "garage/bus_garage_scripts.h"
#include "garage/button_rotate.h"
#include "garage/camerarotator.h"
#include "garage/car_selection_script.h"
#include "garage/rotate_game_object_with_click.h"

namespace garage {

void RegisterScripts() {
  engine::ScriptRegistry::Add(CarSelectionScript::Info());
  engine::ScriptRegistry::Add(camerarotator::Info());
  engine::ScriptRegistry::Add(buttonRotate::Info());
  engine::ScriptRegistry::Add(RotateGameObjectWithClick::Info());
  RegisterBusGarageScripts();
}

}  // namespace garage
