/*
 * Formats best times and reads them from the settings, where the time has a key derived from the
 * scene and the ghost's bytes are filed under the scene name itself.
 */
#include "progress/best_time.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/settings.h"
#include "progress/ghost_run.h"
#include "progress/keys.h"

namespace progress {

std::string BestTimeText(float seconds, bool isNew) {
  // Rounding to tenths comes before the split, so a carry reaches the minutes: 59.96 s gives 600
  // tenths and reads 1:00.0, not 0:60.0.
  const long tenths = std::lround(std::max(0.0f, seconds) * 10.0f);
  return fmt::format("{}{}:{:02}.{}", isNew ? "New best " : "Best ", tenths / 600,
                     (tenths % 600) / 10, tenths % 10);
}

std::optional<float> StoredBestTime(std::string_view scene) {
  const std::string key = BestTimeKey(scene);
  if (!engine::Settings::HasKey(key)) return std::nullopt;
  return engine::Settings::GetFloat(key);
}

std::optional<float> StandingBestTime(std::string_view scene, std::uint64_t course) {
  const std::optional<float> best = StoredBestTime(scene);
  if (!best) return std::nullopt;
  const std::vector<std::uint8_t>* bytes = engine::Settings::GetRecord(scene);
  if (bytes == nullptr) return std::nullopt;
  const std::optional<GhostRun> run = DecodeGhost(*bytes);
  if (!run || run->course != course) return std::nullopt;
  return best;
}

}  // namespace progress
