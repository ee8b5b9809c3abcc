#pragma once

#include "engine/script.h"
#include "engine/script_info.h"

// A test panel: each button runs one of the manager's operations.
class DemoADS : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  void RequestBannerAd();
  void RequestInterstial();
  void ShowInterstial();
  void RequestRewarded();
  void ShowRewarded();
  void ShowRecatngle();
};
