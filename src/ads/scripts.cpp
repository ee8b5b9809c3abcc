#include "ads/scripts.h"

#include "ads/ad_manager.h"
#include "engine/script_info.h"

namespace ads {

void RegisterScripts() {
  engine::ScriptRegistry::Add(AdManager::Info());
}

}  // namespace ads
