#include "content/scripts.h"

#include "ads/scripts.h"
#include "frontend/scripts.h"
#include "levelscreens/scripts.h"

namespace content {

void RegisterScripts() {
  ads::RegisterScripts();
  frontend::RegisterScripts();
  levelscreens::RegisterScripts();
  RegisterSandboxScripts();
}

}  // namespace content
