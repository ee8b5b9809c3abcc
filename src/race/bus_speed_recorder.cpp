/*
 * Publishes the scaled speed on each update; with no bus nothing is written.
 */
#include "race/bus_speed_recorder.h"

#include "engine/settings.h"
#include "progress/keys.h"
#include "vehicle/vehicle_controller.h"

void BusSpeedRecorder::Update() {
  if (bus != nullptr) engine::Settings::SetLiveFloat(busSpeed_, bus->speedKmh() / 3.0f);
}
