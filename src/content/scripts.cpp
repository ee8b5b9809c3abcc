#include "content/scripts.h"

#include "ads/scripts.h"
#include "audio/scripts.h"
#include "frontend/scripts.h"
#include "garage/scripts.h"
#include "levelscreens/scripts.h"
#include "race/scripts.h"

namespace content {

void RegisterScripts() {
  ads::RegisterScripts();
  audio::RegisterScripts();
  frontend::RegisterScripts();
  garage::RegisterScripts();
  levelscreens::RegisterScripts();
  race::RegisterScripts();
  RegisterSandboxScripts();
  RegisterRaceSceneScripts();
}

}  // namespace content
