#include "garage/bus_spcifications.h"

#include <algorithm>

#include "vehicle/vehicle_controller.h"

namespace {

// A rating of 1 to 100 as a factor on the vehicle layer's defaults: 50 keeps them.
float RatingFactor(int rating) {
  return 0.5f + static_cast<float>(std::clamp(rating, 1, busSpcifications::kMaxRating)) / 100.0f;
}

}  // namespace

void busSpcifications::ApplyTo(vehicle::VehicleController& bus) const {
  const vehicle::Handling defaults;
  bus.maxSpeed = static_cast<float>(speed);
  bus.handling.acceleration = defaults.acceleration * RatingFactor(acceleration);
  bus.handling.lateralGrip = defaults.lateralGrip * RatingFactor(handling);
}
