/*
 * Looks up the object named "Levels" at start, replacing any earlier value of LevelParent, and
 * describes the script's two fields for scene files.
 */
#include "race/level_manager_script.h"
#include "engine/ui.h"

#include "engine/engine.h"

void LevelManagerScript::Start() {
  LevelParent = engine::Find("Levels");
}

const engine::ScriptInfo& LevelManagerScript::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<LevelManagerScript>("LevelManagerScript")
          .Field("LevelParent", &LevelManagerScript::LevelParent)
          .Field("LevelText", &LevelManagerScript::LevelText)
          .Done();
  return info;
}
