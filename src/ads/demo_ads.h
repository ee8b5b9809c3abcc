#pragma once

#include "engine/script.h"

// A test panel: each button runs one of the manager's operations.
class DemoADS : public engine::Script {
 public:
  void RequestBannerAd();
  void RequestInterstial();
  void ShowInterstial();
  void RequestRewarded();
  void ShowRewarded();
  void ShowRecatngle();
};
