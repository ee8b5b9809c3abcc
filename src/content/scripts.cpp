/*
 * Gathers the controller registrations of content and of each game library into one call, which
 * RegisterScenes makes before it adds a scene, so that scene files can name those controllers when
 * built.
 */
#include "content/scripts.h"

#include "ads/scripts.h"
#include "audio/scripts.h"
#include "editordebug/vector_drawings.h"
#include "frontend/scripts.h"
#include "garage/scripts.h"
#include "levelscreens/scripts.h"
#include "missions/scripts.h"
#include "race/scripts.h"

namespace content {

void RegisterScripts() {
  ads::RegisterScripts();
  audio::RegisterScripts();
  frontend::RegisterScripts();
  garage::RegisterScripts();
  levelscreens::RegisterScripts();
  race::RegisterScripts();
  missions::RegisterScripts();
  editordebug::RegisterScripts();
  RegisterSandboxScripts();
  RegisterRaceSceneScripts();
  RegisterEditorDrawingScripts();
}

}  // namespace content
