#include "race/speed_meter.h"

#include <cmath>

#include "engine/settings.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "progress/keys.h"

void SpeedMeter::Update() {
  BusSpeed = std::abs(engine::Settings::GetFloat(progress::kBusSpeed) * 3.0f);
  if (busSpeedText != nullptr) busSpeedText->Format("{}", static_cast<long long>(BusSpeed));
  finalAngle = BusSpeed / maxSpeed * maxAngle * 0.5f;
  if (needle != nullptr) needle->SetLocalEulerAngles({0.0f, 0.0f, finalAngle});
}
