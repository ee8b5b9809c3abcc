/*
 * Performs the read, the clamped add and the write of a counter in one call.
 */
#include "progress/counters.h"

#include "engine/settings.h"

namespace progress {

int AddToStored(std::string_view key, int amount) {
  const int value = SaturatingAdd(engine::Settings::GetInt(key), amount);
  engine::Settings::SetInt(key, value);
  return value;
}

}  // namespace progress
