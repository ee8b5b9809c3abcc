/*
 * Lets a play script close the open platform view and check which view is open or what its lines
 * say. Both handlers go by the word "view", one as a command and one as an expectation, and both
 * work on the state PlayerViews holds. A malformed request ends in CannotRun, a well-formed check
 * that does not hold in Failed.
 */
#include "app/view_commands.h"

#include <string>

#include <fmt/format.h>

#include "app/play_script.h"
#include "engine/platform.h"

namespace app {
namespace {

using engine::PlayerViews;

// A line as a script names it: the title, the value, and whether it was earned.
std::string LineText(const engine::RecordLine& line, bool achievements) {
  std::string text = fmt::format("{}: {}", line.title, line.value);
  if (achievements && line.achieved) text += " (earned)";
  return text;
}

Outcome ExpectView(const Words& w) {
  if (w.size() == 1) {
    const std::string_view open = PlayerViews::Name(PlayerViews::open());
    if (w[0] == open) return Outcome::Ok();
    if (w[0] != "achievements" && w[0] != "leaderboard" && w[0] != "none") {
      return Outcome::CannotRun("usage: expect view achievements|leaderboard|none");
    }
    return Outcome::Failed(fmt::format("view {} is open", open));
  }
  if (w.size() == 2 && w[0] == "line") {
    const bool achievements = PlayerViews::open() == PlayerViews::View::Achievements;
    std::string seen;
    for (const engine::RecordLine& line : PlayerViews::lines()) {
      // The whole text has to match. Title Wins with value 3 reads "Wins: 3", and "Wins: 3
      // (earned)" if achieved while the achievements view is open.
      std::string text = LineText(line, achievements);
      if (text == w[1]) return Outcome::Ok();
      seen += (seen.empty() ? "" : " | ") + text;
    }
    return Outcome::Failed(seen.empty() ? "no view open" : seen);
  }
  return Outcome::CannotRun(
      "usage: expect view achievements|leaderboard|none, expect view line \"TEXT\"");
}

Outcome View(const Words& w) {
  if (w.size() != 1 || w[0] != "close") return Outcome::CannotRun("usage: view close");
  if (PlayerViews::open() == PlayerViews::View::None) {
    return Outcome::CannotRun("no view is open");
  }
  PlayerViews::Close();
  return Outcome::Ok();
}

}  // namespace

void AddViewCommands(PlayScript& script) {
  script.AddCommand("view", View);
  script.AddExpectation("view", ExpectView);
}

}  // namespace app
