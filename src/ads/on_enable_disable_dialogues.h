#pragma once

#include <string>

#include "engine/script.h"
#include "engine/script_info.h"

// Hides its own object once a stored setting reads 1.
class OnEnableDisableDialogues : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  // Set in the scene.
  std::string prefVariable;

 protected:
  void Update() override;
};
