#include "content/scripts.h"

namespace content {

void RegisterScripts() {
  RegisterSandboxScripts();
}

}  // namespace content
