/*
 * Builds the lines of the achievements and leaderboard views from the stored settings and the
 * level catalogue. The views are given functions rather than finished lists, so each call reads
 * the settings afresh. Both lists count levels through Completed, which keeps their figures in
 * agreement.
 */
#include "frontend/player_records.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include <fmt/format.h>

#include "engine/settings.h"
#include "gamestate/catalogue.h"
#include "progress/keys.h"

namespace frontend {
namespace {

// "Loop" for the loop set: the records name a set by its word.
std::string Title(const gamestate::LevelSet& set) {
  std::string title(set.word);
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  if (!title.empty())
    title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
  return title;
}

// Levels of a set completed: one fewer than the unlocked ones, which can run one past the end.
int Completed(const gamestate::LevelSet& set) {
  const int unlocked =
      engine::Settings::GetInt(progress::TotalLevelsKey(set.word), progress::kTotalLevelsDefault);
  // In a set of 10 levels, a counter of 11 gives 10 and a counter of 1 gives 0; the lower bound
  // keeps a stored 0 from giving -1.
  return std::clamp(unlocked - 1, 0, set.lastLevel());
}

int BusesBought() {
  int bought = 0;
  // Bus 1 is not counted, so the result runs from 0 to 5; the "/ 5" line in AchievementLines
  // relies on this range.
  for (int bus = 2; bus <= 6; ++bus) {
    if (engine::Settings::GetInt(progress::BusStatusKey(bus)) == 1) ++bought;
  }
  return bought;
}

}  // namespace

std::vector<engine::RecordLine> AchievementLines() {
  std::vector<engine::RecordLine> lines;
  for (const gamestate::LevelSet& set : gamestate::TheCatalogue().sets) {
    const int done = Completed(set);
    const std::string progress = fmt::format("{} / {}", done, set.lastLevel());
    // Both lines of a set share one progress text: at 3 of 10 each reads "3 / 10", but only the
    // first has its flag set.
    lines.push_back(
        {fmt::format("{} set: first level completed", Title(set)), progress, done >= 1});
    lines.push_back(
        {fmt::format("{} set completed", Title(set)), progress, done >= set.lastLevel()});
  }
  const int bought = BusesBought();
  // The count is capped for display, so three bought buses read "1 / 1" and not "3 / 1".
  lines.push_back(
      {"A second bus in the garage", fmt::format("{} / 1", std::min(bought, 1)), bought >= 1});
  lines.push_back({"Every bus in the garage", fmt::format("{} / 5", bought), bought >= 5});
  return lines;
}

std::vector<engine::RecordLine> BestResultLines() {
  std::vector<engine::RecordLine> lines;
  for (const gamestate::LevelSet& set : gamestate::TheCatalogue().sets) {
    // The flag stays false in this list, as its lines carry a figure with no goal to reach.
    lines.push_back(
        {fmt::format("{} levels completed", Title(set)), fmt::format("{}", Completed(set)), false});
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
