/*
 * Registers the garage screen and the script that turns an object on display.
 */
#include "garage/bus_garage_scripts.h"

#include "engine/script_info.h"
#include "garage/bus_selection_script_new.h"

namespace garage {

void RegisterBusGarageScripts() {
  engine::ScriptRegistry::Add(BusSelectionScriptNew::Info());
  engine::ScriptRegistry::Add(BusRotation::Info());
}

}  // namespace garage
