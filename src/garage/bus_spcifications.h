#pragma once

#include "engine/component.h"

namespace vehicle {
class VehicleController;
}

// What a showroom vehicle offers, shown on the showroom's sliders and driven in the race.
class busSpcifications : public engine::Component {
 public:
  int speed = 0;         // top speed, km/h
  int acceleration = 0;  // 1 to 100
  int handling = 0;      // 1 to 100

  static constexpr int kMaxSpeed = 400;
  static constexpr int kMaxRating = 100;

  // Gives the bus these figures: the top speed as they read, a rating of 50 the vehicle
  // layer's usual pull and grip, 100 half as much again.
  void ApplyTo(vehicle::VehicleController& bus) const;
};
