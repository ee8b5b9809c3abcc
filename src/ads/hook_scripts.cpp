/*
 * Describes the panel scripts to the engine, so that a scene file can name them, set their fields
 * and wire buttons to their handlers. Each description is built on the first call of its Info()
 * and kept in a function-local static, so later calls return the same object.
 */
#include "ads/demo_ads.h"
#include "ads/on_enable_disable_button.h"
#include "ads/on_enable_disable_dialogues.h"
#include "ads/on_enable_disable_event_handler.h"
#include "ads/show_hide_rectangle_ads.h"
#include "engine/script_info.h"

const engine::ScriptInfo& ShowHideRectangleAds::Info() {
  // Neither fields nor handlers are listed: the script acts only through its enable and disable
  // hooks.
  static const engine::ScriptInfo info =
      engine::DescribeScript<ShowHideRectangleAds>("ShowHideRectangleAds").Done();
  return info;
}

const engine::ScriptInfo& DemoADS::Info() {
  // The quoted names are plain strings that the compiler can't check against the scenes, so their
  // spelling has to stay as the scenes use it, even if a method is renamed.
  static const engine::ScriptInfo info =
      engine::DescribeScript<DemoADS>("DemoADS")
          .Handler("RequestBannerAd", &DemoADS::RequestBannerAd)
          .Handler("RequestInterstial", &DemoADS::RequestInterstial)
          .Handler("ShowInterstial", &DemoADS::ShowInterstial)
          .Handler("RequestRewarded", &DemoADS::RequestRewarded)
          .Handler("ShowRewarded", &DemoADS::ShowRewarded)
          .Handler("ShowRecatngle", &DemoADS::ShowRecatngle)
          .Done();
  return info;
}

const engine::ScriptInfo& OnEnableDisableEventHandler::Info() {
  // The two GameEvent members are not described here, so their listeners are added from code.
  static const engine::ScriptInfo info =
      engine::DescribeScript<OnEnableDisableEventHandler>("OnEnableDisableEventHandler")
          .Field("counter", &OnEnableDisableEventHandler::counter)
          .Field("dialogue", &OnEnableDisableEventHandler::dialogue)
          .Handler("RegisterDesignEvent", &OnEnableDisableEventHandler::RegisterDesignEvent)
          .Done();
  return info;
}

const engine::ScriptInfo& OnEnableDisableButton::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<OnEnableDisableButton>("OnEnableDisableButton")
          .Field("prefVariable", &OnEnableDisableButton::prefVariable)
          .Done();
  return info;
}

const engine::ScriptInfo& OnEnableDisableDialogues::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<OnEnableDisableDialogues>("OnEnableDisableDialogues")
          .Field("prefVariable", &OnEnableDisableDialogues::prefVariable)
          .Done();
  return info;
}
