#pragma once

#include "engine/script.h"

// Shows a medium rectangle while its panel is open.
class ShowHideRectangleAds : public engine::Script {
 protected:
  void OnEnable() override;
  void OnDisable() override;
};
