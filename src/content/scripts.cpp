#include "content/scripts.h"

#include "ads/scripts.h"
#include "frontend/scripts.h"

namespace content {

void RegisterScripts() {
  ads::RegisterScripts();
  frontend::RegisterScripts();
  RegisterSandboxScripts();
}

}  // namespace content
