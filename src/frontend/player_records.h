#pragma once

#include <vector>

#include "engine/platform.h"

// What the platform's achievements and leaderboard views list for this game: read from the
// stored progress each time a view opens, so nothing has to be reported to the platform.
namespace frontend {

std::vector<engine::RecordLine> AchievementLines();
std::vector<engine::RecordLine> BestResultLines();
// Makes the platform's two views read the lines above.
void InstallPlayerRecords();

}  // namespace frontend
