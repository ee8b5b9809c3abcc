#pragma once

#include "engine/script.h"
#include "engine/settings_store.h"
#include "progress/keys.h"

namespace vehicle {
class VehicleController;
}

// Keeps the stored "BusSpeed" that the speed dial reads up to date with the player's bus:
// a third of its speed in km/h, as the dial shows three times the stored value. The value is
// a live reading, so it stays in memory and costs no disk write per frame.
class BusSpeedRecorder : public engine::Script {
 public:
  vehicle::VehicleController* bus = nullptr;

  void Update() override;

 private:
  engine::SettingsStore::Slot busSpeed_{progress::kBusSpeed};
};
