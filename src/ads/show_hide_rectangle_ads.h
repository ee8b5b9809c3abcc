#pragma once

#include "engine/script.h"
#include "engine/script_info.h"

// Shows a medium rectangle while its panel is open.
class ShowHideRectangleAds : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
