#pragma once

#include "engine/script.h"

// The fixed splash: preloads the full-screen advertisements, keeps the screen awake and
// opens "Main Menu" at once 3 seconds after its first frame.
class SplashController : public engine::Script {
 public:
  static constexpr double kDelaySeconds = 3.0;

  void LoadSplash();

  const engine::MethodTable& NamedMethods() const override;

 protected:
  void Start() override;
};
