/*
 * Hands the engine's registry the descriptions of the manager and the panel hooks.
 */
#include "ads/scripts.h"

#include "ads/ad_manager.h"
#include "ads/demo_ads.h"
#include "ads/on_enable_disable_button.h"
#include "ads/on_enable_disable_dialogues.h"
#include "ads/on_enable_disable_event_handler.h"
#include "ads/show_hide_rectangle_ads.h"
#include "engine/script_info.h"

namespace ads {

void RegisterScripts() {
  engine::ScriptRegistry::Add(AdManager::Info());
  // The hooks that panels carry.
  for (const engine::ScriptInfo* info :
       {&ShowHideRectangleAds::Info(), &DemoADS::Info(), &OnEnableDisableEventHandler::Info(),
        &OnEnableDisableButton::Info(), &OnEnableDisableDialogues::Info()}) {
    // The list holds pointers because its elements can't be references; they point at statics
    // inside each Info(), so they stay valid after the loop.
    engine::ScriptRegistry::Add(*info);
  }
}

}  // namespace ads
