/*
 * Reads level counters and raises stored integers, with sums held at the int limits.
 */
#include "progress/counters.h"

#include <fmt/format.h>

#include "engine/log.h"
#include "engine/settings.h"

namespace progress {

int ReadLevelCounter(std::string_view key, int missing) {
  const int stored = engine::Settings::GetInt(key, missing);
  // `missing` passes through this check too: 0 for an absent key would log the error and return 1.
  if (stored >= 1) return stored;
  engine::Log::Error(fmt::format("Stored {} {} is out of range; level 1 is taken", key, stored));
  return 1;
}

int AddToStored(std::string_view key, int amount) {
  const int value = SaturatingAdd(engine::Settings::GetInt(key), amount);
  engine::Settings::SetInt(key, value);
  return value;
}

}  // namespace progress
