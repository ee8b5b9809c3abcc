#pragma once

#include <string>

#include "engine/script.h"

// Hides its own object once a stored setting reads 1.
class OnEnableDisableDialogues : public engine::Script {
 public:
  // Set in the scene.
  std::string prefVariable;

 protected:
  void Update() override;
};
