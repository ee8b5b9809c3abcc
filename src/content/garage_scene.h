#pragma once

#include <vector>

#include "content/garage_data.h"

namespace engine {
class GameObject;
}  // namespace engine
class BusSelectionScriptNew;

namespace content {

class SceneBuild;

// The garage's procedural part: the six buses on the turntable ("Bus1".."Bus6", prefab
// GarageBus), one information panel each ("busInfo1".."busInfo6", prefab GarageBusInfo), and
// the prices of buses 2 to 6 on the garage screen. Runs after the scene's tree and before its
// bindings.
void PlaceGarageBuses(SceneBuild& build, engine::GameObject& turntable,
                      engine::GameObject& infoPanels, BusSelectionScriptNew& garage,
                      const std::vector<GarageBus>& buses);

}  // namespace content
