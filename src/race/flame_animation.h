#pragma once

#include <string>

#include "engine/routine.h"
#include "engine/script.h"
#include "engine/script_info.h"

namespace engine {
class Image;
}

// Four flame pictures in turn, then a beat with the flame off.
class FlameAnimation : public engine::Script {
 public:
  // What a scene file may set and press.
  static const engine::ScriptInfo& Info();

  std::string flame1, flame2, flame3, flame4;
  engine::Image* Flame = nullptr;
  float time = 0.03f;

 protected:
  void Start() override;

 private:
  engine::Routine Flaming();
};
