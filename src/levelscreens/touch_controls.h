#pragma once

#include "engine/script.h"
#include "engine/script_info.h"

// The on-screen pedals and lean buttons of a level: a press holds its control until the
// same button is pressed again (the keys and play scripts set the same controls).
class TouchControls : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  void LeftButton();
  void RightButton();
  void RaceButton();
  void BrakeButton();
};

// The on-screen steering wheel: dragged sideways it leans the bus, let go it centres.
class SteeringWheel : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();
  static constexpr float kFullTurn = 120.0f;  // pixels of drag for a full lean

  void OnMouseDrag() override;
  void Update() override;

 private:
  float turn_ = 0.0f;
  bool held_ = false;
};
