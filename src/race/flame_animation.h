#pragma once

#include <string>

#include "engine/routine.h"
#include "engine/script.h"

namespace engine {
class Image;
}

// Four flame pictures in turn, then a beat with the flame off.
class FlameAnimation : public engine::Script {
 public:
  std::string flame1, flame2, flame3, flame4;
  engine::Image* Flame = nullptr;
  float time = 0.03f;

 protected:
  void Start() override;

 private:
  engine::Routine Flaming();
};
