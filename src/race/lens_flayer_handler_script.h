#pragma once

#include "engine/routine.h"
#include "engine/script.h"

namespace engine {
class LensFlare;
}

// The blue and red roof lights: two flashes each in turn, one second a cycle.
class LensFlayerHandlerScript : public engine::Script {
 public:
  engine::LensFlare* car1BL = nullptr;
  engine::LensFlare* car1RL = nullptr;

 protected:
  void Start() override;

 private:
  engine::Routine blueLight();
  engine::Routine redLight();
};
