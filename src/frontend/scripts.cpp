#include "frontend/scripts.h"

#include "engine/script_info.h"
#include "frontend/splash.h"

namespace frontend {

void RegisterScripts() {
  engine::ScriptRegistry::Add(Splash::Info());
}

}  // namespace frontend
