// The platform views as a play script opens, checks and closes them.
#include <gtest/gtest.h>

#include <sstream>

#include "app/game.h"
#include "app/play_script.h"
#include "engine/platform.h"
#include "engine/settings.h"
#include "frontend/player_records.h"
#include "progress/keys.h"

namespace {

using Status = app::Outcome::Status;

// Runs one script player through opening, checking and closing a platform view. Ok means the
// command held, ExpectFailed that a check was false, and CannotRun that the command could not be
// carried out.
TEST(ViewCommands, ScriptsSeeTheOpenViewAndItsLinesAndCloseIt) {
  app::GameOptions options;
  options.startScene = "Sandbox";
  options.inMemorySettings = true;
  app::Game game{options};
  std::ostringstream out;
  auto player = game.MakePlayScript(out);
  frontend::InstallPlayerRecords();
  // The stored 2 shows up below as "1 / 10": for this set the stored number runs one ahead of the
  // levels completed.
  engine::Settings::SetInt(progress::TotalLevelsKey(progress::kPipeSet), 2);

  EXPECT_EQ(player->RunLine("expect view none").status, Status::Ok);
  EXPECT_EQ(player->RunLine("view close").status, Status::CannotRun);
  engine::PlayerViews::ShowAchievementsUI();
  EXPECT_EQ(player->RunLine("expect view achievements").status, Status::Ok);
  EXPECT_EQ(player->RunLine("expect view leaderboard").status, Status::ExpectFailed);
  const char* earned = R"x(expect view line "Pipe set: first level completed: 1 / 10 (earned)")x";
  EXPECT_EQ(player->RunLine(earned).status, Status::Ok);
  const char* notYet = R"x(expect view line "Pipe set completed: 1 / 10 (earned)")x";
  const app::Outcome unearned = player->RunLine(notYet);
  EXPECT_EQ(unearned.status, Status::ExpectFailed);
  // The failure message quotes the lines the view holds, split by " |". Finding that bar right
  // after "1 / 10" proves no "(earned)" mark follows.
  EXPECT_NE(unearned.message.find("Pipe set completed: 1 / 10 |"), std::string::npos)
      << unearned.message;
  EXPECT_EQ(player->RunLine("view close").status, Status::Ok);
  EXPECT_EQ(engine::PlayerViews::open(), engine::PlayerViews::View::None);
  EXPECT_EQ(player->RunLine("expect view sideways").status, Status::CannotRun);
}

}  // namespace
