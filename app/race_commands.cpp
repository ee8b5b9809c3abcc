/*
 * Gives play scripts two verbs for races: one edits the stored race setup, the other switches the
 * player's bus to driving by itself. Both check their words before changing anything and answer
 * CannotRun with a reason, which ends the script early. The handlers keep no state of their own;
 * they work on the current setup and on the GameManager instance.
 */
#include "app/race_commands.h"

#include <charconv>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "app/play_script.h"
#include "gamestate/race_setup.h"
#include "race/game_manager.h"
#include "race/trackinfo.h"
#include "vehicle/vehicle_controller.h"

namespace app {
namespace {

// The whole text must be a number: "12x", "+3" and an empty text are refused.
bool ParseInt(std::string_view text, int& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

// Ties a script key to the setup member it fills; both bounds are allowed values.
struct IntParameter {
  std::string_view key;
  int gamestate::RaceSetup::*field;
  int min;
  int max;
};

Outcome Race(const Words& w) {
  if (w.empty()) return Outcome::CannotRun("usage: race KEY=VALUE ...");
  using Setup = gamestate::RaceSetup;
  const IntParameter numbers[] = {
      {"trackNo", &Setup::trackNo, 1, 99},
      {"mode", &Setup::mode, 1, 3},
      {"laps", &Setup::laps, 1, gamestate::RaceParameters::kMaxLaps},
      {"opponents", &Setup::opponents, 0, gamestate::RaceParameters::kMaxOpponents},
      {"levelReward", &Setup::levelReward, 0, 100000000},
  };
  // The words change a copy of the race as it stands, which is written only when every word
  // is good.
  Setup setup = Setup::Current();
  for (const std::string& word : w) {
    // Splits at the first equals sign, so a value may contain another; "=5" has no key and is
    // refused.
    const auto eq = word.find('=');
    if (eq == std::string::npos || eq == 0) {
      return Outcome::CannotRun(fmt::format("\"{}\" is not KEY=VALUE", word));
    }
    const std::string_view key = std::string_view(word).substr(0, eq);
    const std::string_view value = std::string_view(word).substr(eq + 1);
    // These two are texts, taken as given and kept out of the number table.
    if (key == "raceType" || key == "difficulitylevel") {
      (key == "raceType" ? setup.raceType : setup.difficulty) = value;
      continue;
    }
    const IntParameter* found = nullptr;
    for (const IntParameter& p : numbers) {
      if (p.key == key) found = &p;
    }
    if (found == nullptr) {
      return Outcome::CannotRun(fmt::format(
          "unknown race parameter \"{}\" (trackNo mode laps opponents levelReward raceType "
          "difficulitylevel)",
          key));
    }
    int number = 0;
    if (!ParseInt(value, number) || number < found->min || number > found->max) {
      return Outcome::CannotRun(
          fmt::format("{} must be a whole number from {} to {}", key, found->min, found->max));
    }
    // A repeated key overwrites the earlier one: "laps=2 laps=3" leaves 3.
    setup.*found->field = number;
  }
  gamestate::WriteRaceSetup(setup);
  return Outcome::Ok();
}

}  // namespace

Outcome RaceDrive(const Words& w) {
  if (w.size() != 1 || (w[0] != "on" && w[0] != "off")) {
    return Outcome::CannotRun("usage: drive on|off");
  }
  GameManager* gm = GameManager::instance;
  // Must come first, since the bus and the track are read from the manager below.
  if (gm == nullptr || !gm->ready()) return Outcome::CannotRun("no race is running");
  vehicle::VehicleController* bus = gm->playerBus();
  bus->autoDrive = w[0] == "on";
  // The route is set for "off" too; only the autoDrive flag differs between the two words.
  bus->route = gm->tracks[gm->trackNo]->trackWayPoints;
  return Outcome::Ok();
}

void AddRaceCommands(PlayScript& script) {
  script.AddCommand("race", Race);
  script.AddCommand("drive", RaceDrive);
}

}  // namespace app
