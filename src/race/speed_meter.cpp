/*
 * Reads the stored bus speed each frame, turns it into a bounded display value and drives a number
 * label and a needle from it. Both outputs are cached: the label is formatted only for a new whole
 * number, and the needle is set only when its angle or rotation differs.
 */
#include "race/speed_meter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/settings.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "progress/keys.h"
#include "race/label_text.h"

void SpeedMeter::Update() {
  // The stored reading is untrusted: what is not a number reads 0, and the dial has five
  // digits.
  constexpr float kMostShown = 99999.0f;
  BusSpeed = std::abs(engine::Settings::GetFloat(busSpeed_) * 3.0f);
  // The NaN test comes first because std::min would pass a NaN on, and casting that to an integer
  // is undefined; infinity is cut to kMostShown.
  BusSpeed = std::isnan(BusSpeed) ? 0.0f : std::min(BusSpeed, kMostShown);
  if (busSpeedText != nullptr) {
    speedShown_.Show(*busSpeedText, FMT_COMPILE("{}"), static_cast<long long>(BusSpeed));
  }
  // With the default limits a stored -20 reads 60 and gives 60 / 100 * -160 * 0.5 = -48 degrees.
  finalAngle = BusSpeed / maxSpeed * maxAngle * 0.5f;
  if (needle != nullptr) {
    // The same angle gives the same turn: set again only when the angle or the needle changed.
    const engine::quat turn = needle->localRotation();
    const bool same =
        needleKnown_ &&
        std::bit_cast<std::uint32_t>(finalAngle) == std::bit_cast<std::uint32_t>(needleAngle_) &&
        std::memcmp(&needleTurn_, &turn, sizeof turn) == 0;
    if (!same) {
      needle->SetLocalEulerAngles({0.0f, 0.0f, finalAngle});
      needleAngle_ = finalAngle;
      // Read back rather than computed, so the next frame compares with exactly what the transform
      // returns.
      needleTurn_ = needle->localRotation();
      needleKnown_ = true;
    }
  }
}

const engine::ScriptInfo& SpeedMeter::Info() {
  static const engine::ScriptInfo info = engine::DescribeScript<SpeedMeter>("SpeedMeter")
                                             .Field("busSpeedText", &SpeedMeter::busSpeedText)
                                             .Field("needle", &SpeedMeter::needle)
                                             .Field("minSpeed", &SpeedMeter::minSpeed)
                                             .Field("maxSpeed", &SpeedMeter::maxSpeed)
                                             .Field("minangle", &SpeedMeter::minangle)
                                             .Field("maxAngle", &SpeedMeter::maxAngle)
                                             .Done();
  return info;
}
