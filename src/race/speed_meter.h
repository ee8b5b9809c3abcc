#pragma once

#include "engine/math.h"
#include "engine/script.h"
#include "engine/script_info.h"
#include "engine/settings_store.h"
#include "progress/keys.h"
#include "race/label_text.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

// The speed dial: a number and a needle, from the stored bus speed.
class SpeedMeter : public engine::Script {
 public:
  // What a scene file may set and press.
  static const engine::ScriptInfo& Info();

  float BusSpeed = 0.0f;
  float minSpeed = 0.0f;
  float maxSpeed = 100.0f;
  float minangle = 75.0f;
  float maxAngle = -160.0f;
  float finalAngle = 0.0f;
  engine::Text* busSpeedText = nullptr;
  engine::Transform* needle = nullptr;

 protected:
  void Update() override;

 private:
  engine::SettingsStore::Slot busSpeed_{progress::kBusSpeed};
  NumbersLabel<long long> speedShown_;
  // The needle's last angle and the turn it gave, while nothing else turned the needle.
  bool needleKnown_ = false;
  float needleAngle_ = 0.0f;
  engine::quat needleTurn_ = engine::kIdentity;
};
