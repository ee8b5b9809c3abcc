#pragma once

#include <string>

#include "engine/script.h"
#include "engine/script_info.h"
#include "engine/ui.h"

// Switches the button on its object off for good once a stored setting reads 1.
class OnEnableDisableButton : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  // Set in the scene.
  std::string prefVariable;

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Button* button_ = nullptr;
};
