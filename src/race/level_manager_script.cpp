#include "race/level_manager_script.h"

#include "engine/engine.h"

void LevelManagerScript::Start() {
  LevelParent = engine::Find("Levels");
}
