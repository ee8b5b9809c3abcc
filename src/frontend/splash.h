#pragma once

#include <string>

#include "engine/script.h"
#include "engine/script_info.h"

namespace engine {
class Slider;
}

// The splash with a progress bar: preloads the full-screen advertisements, keeps the screen
// awake and, `timetoLoad` seconds after its first frame, loads `sceneToLoad` behind the bar.
class Splash : public engine::Script {
 public:
  std::string sceneToLoad;
  float timetoLoad = 3.0f;
  engine::Slider* loadingBar = nullptr;

  void LoadSplash();

  static const engine::ScriptInfo& Info();
  const engine::MethodTable& NamedMethods() const override;

 protected:
  void Start() override;
};
