/*
 * Builds the text lines for the platform's achievements and leaderboard views from stored
 * progress. Both lists walk the same table of level sets through Completed, so they agree on how
 * many levels are done. Nothing is cached; each call reads the settings again.
 */
#include "frontend/player_records.h"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "engine/settings.h"
#include "frontend/level_grids.h"
#include "progress/keys.h"

namespace frontend {
namespace {

struct LevelSet {
  std::string_view key;
  std::string_view title;
  int levels;
};
// Each row adds two achievement lines and one result line, in this order.
constexpr LevelSet kSets[] = {{progress::kLoopSet, "Loop", LevelSelectionScript::kLevels},
                              {progress::kStuntSet, "Stunt", LevelSelectionstunts::kLevels},
                              {progress::kPipeSet, "Pipe", LevelSelectionPipe::kLevels}};

// Levels of a set completed: one fewer than the unlocked ones, which can run one past the end.
int Completed(const LevelSet& set) {
  const int unlocked =
      engine::Settings::GetInt(progress::TotalLevelsKey(set.key), progress::kTotalLevelsDefault);
  // For a set of 10 levels, a stored 11 gives 10 and a stored 1 gives 0; a stored 0 also gives 0
  // instead of -1.
  return std::clamp(unlocked - 1, 0, set.levels);
}

// Counts buses 2 to 6, five in all; bus 1 is left out. The 5 in the "Every bus" line depends on
// this range.
int BusesBought() {
  int bought = 0;
  for (int bus = 2; bus <= 6; ++bus) {
    if (engine::Settings::GetInt(progress::BusStatusKey(bus)) == 1) ++bought;
  }
  return bought;
}

}  // namespace

std::vector<engine::RecordLine> AchievementLines() {
  std::vector<engine::RecordLine> lines;
  for (const LevelSet& set : kSets) {
    const int done = Completed(set);
    const std::string progress = fmt::format("{} / {}", done, set.levels);
    // Both lines share one progress text: with 3 of 10 done each reads "3 / 10", but only the
    // first is achieved.
    lines.push_back({fmt::format("{} set: first level completed", set.title), progress, done >= 1});
    lines.push_back({fmt::format("{} set completed", set.title), progress, done >= set.levels});
  }
  const int bought = BusesBought();
  // Capped at 1, so owning three buses reads "1 / 1" and not "3 / 1".
  lines.push_back(
      {"A second bus in the garage", fmt::format("{} / 1", std::min(bought, 1)), bought >= 1});
  lines.push_back({"Every bus in the garage", fmt::format("{} / 5", bought), bought >= 5});
  return lines;
}

std::vector<engine::RecordLine> BestResultLines() {
  std::vector<engine::RecordLine> lines;
  for (const LevelSet& set : kSets) {
    // Results are plain figures with nothing to achieve, so the last value is false throughout.
    lines.push_back(
        {fmt::format("{} levels completed", set.title), fmt::format("{}", Completed(set)), false});
  }
  lines.push_back(
      {"Stunt cash", fmt::format("{}", engine::Settings::GetInt(progress::kUserCash)), false});
  lines.push_back(
      {"Race cash", fmt::format("{}", engine::Settings::GetInt(progress::kTotalEarning)), false});
  return lines;
}

void InstallPlayerRecords() {
  engine::PlayerViews::SetAchievementsSource(&AchievementLines);
  engine::PlayerViews::SetLeaderboardSource(&BestResultLines);
}

}  // namespace frontend
