#pragma once

#include "engine/script.h"
#include "race/car_pointer_script.h"

namespace engine {
class GameObject;
}

// The map marker of one opponent, with the bus's name over it.
class AiCarPointerScript : public engine::Script {
 public:
  static constexpr float kHeight = -251.8441f;
  engine::GameObject* SelectedCar = nullptr;
  int OpponentCarNo = 0;  // which opponent this marker follows

 protected:
  void Start() override;
  void Update() override;

 private:
  MapMarkerPose pose_;
};
