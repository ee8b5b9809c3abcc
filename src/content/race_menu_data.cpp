/*
 * Reads the race menu's JSON files into plain structs, one loader to a file. Each loader opens its
 * file, checks the length of its list where it has one, then checks values field by field through
 * DataFile, passing along the place of the entry so an error can name it. LoadRaceMenuData runs
 * them all, and the track count it reads first becomes a limit for the career.
 */
#include "content/race_menu_data.h"

#include "frontend/level_selection.h"
#include "gamestate/race_state.h"

#include <algorithm>

#include <fmt/format.h>

#include "content/data_file.h"
#include "engine/platform.h"

namespace content {
namespace {

// Shared ceiling for fees, rewards and prices. It leaves room in a 32-bit int to add up more than
// 200 such amounts without overflow.
constexpr int kMaxCash = 10'000'000;
// Taken from the race's own parameters, so a career level cannot ask for more than those allow.
constexpr int kMaxLaps = gamestate::RaceParameters::kMaxLaps;
constexpr int kMaxOpponents = gamestate::RaceParameters::kMaxOpponents;
// What the race menu has room for.
constexpr std::size_t kMaxTournaments = 8;
constexpr std::size_t kMaxVehicles = 12;

// A new race type has to be added to this list before career.json can use it.
std::string RaceType(const DataFile& data, const nlohmann::json& entry, std::string_view at) {
  return data.OneOf(entry, at, "raceType", {"circuit", "knockout", "elimination", "checkpoint"});
}

// Career levels and tournaments share these three words.
std::string Difficulty(const DataFile& data, const nlohmann::json& entry, std::string_view at) {
  return data.OneOf(entry, at, "difficulty", {"Easy", "Medium", "Hard"});
}

DataFile Open(std::string_view file) {
  return DataFile::Load(ContentDir() / file);
}

// Text yields the string and the second test narrows it to a web address, so another kind of link
// fails while loading rather than when a button is pressed.
std::string Link(const DataFile& data, std::string_view field) {
  std::string url = data.Text(data.root(), "", field);
  if (!engine::Application::IsWebLink(url)) data.Fail("", field, "is not an http or https link");
  return url;
}

}  // namespace

// Only the length of the list is used; the entries themselves are not looked at here.
int RaceTrackCount() {
  DataFile data = Open("tracks.json");
  return static_cast<int>(data.Array(data.root(), "", "tracks",
                                     gamestate::TournamentState::kTournamentTracks, kMostRaceTracks)
                              .size());
}

// `trackCount` bounds each level's track: with 6 tracks, a level naming track 7 is refused.
std::vector<CareerLevel> LoadCareer(int trackCount) {
  DataFile data = Open("career.json");
  // The same constant is both minimum and maximum, so the file must list exactly that many levels.
  const auto& list =
      data.Array(data.root(), "", "levels", LevelSelection::kLevels, LevelSelection::kLevels);
  std::vector<CareerLevel> levels;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string at = DataFile::Item("", "levels", i);
    const auto& entry = list[i];
    CareerLevel level;
    level.raceType = RaceType(data, entry, at);
    level.laps = data.Int(entry, at, "laps", 1, kMaxLaps);
    level.opponents = data.Int(entry, at, "opponents", 1, kMaxOpponents);
    level.bestTime = data.Text(entry, at, "bestTime");
    level.reward = data.Int(entry, at, "reward", 0, kMaxCash);
    level.track = data.Int(entry, at, "track", 1, trackCount);
    level.difficulty = Difficulty(data, entry, at);
    levels.push_back(std::move(level));
  }
  return levels;
}

std::vector<Tournament> LoadTournaments() {
  DataFile data = Open("tournaments.json");
  const auto& list = data.Array(data.root(), "", "tournaments", 4, kMaxTournaments);
  std::vector<Tournament> tournaments;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string at = DataFile::Item("", "tournaments", i);
    Tournament t;
    t.fee = data.Int(list[i], at, "fee", 0, kMaxCash);
    t.reward = data.Int(list[i], at, "reward", 0, kMaxCash);
    t.difficulty = Difficulty(data, list[i], at);
    tournaments.push_back(std::move(t));
  }
  return tournaments;
}

std::vector<ShowroomVehicle> LoadVehicles() {
  DataFile data = Open("vehicles.json");
  const auto& list = data.Array(data.root(), "", "vehicles", 1, kMaxVehicles);
  std::vector<ShowroomVehicle> vehicles;
  // Carries the names read so far from one Name call to the next; it is not part of the result.
  std::vector<std::string> names;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string at = DataFile::Item("", "vehicles", i);
    ShowroomVehicle v;
    v.name = data.Name(data.Field(list[i], at, "name"), at, "name", names);
    v.speed = data.Int(list[i], at, "speed", 60, 400);
    v.acceleration = data.Int(list[i], at, "acceleration", 1, 100);
    v.handling = data.Int(list[i], at, "handling", 1, 100);
    v.price = data.Int(list[i], at, "price", 0, kMaxCash);
    // Only the first entry is held to 0; later vehicles may cost 0 as well, up to the ceiling.
    if (i == 0 && v.price != 0) data.Fail(at, "price", "must be 0: the first vehicle is free");
    vehicles.push_back(std::move(v));
  }
  return vehicles;
}

std::vector<std::string> LoadOpponentNames() {
  DataFile data = Open("opponents.json");
  // Exactly one name for each identity: a name's index is the identity it stands for, so neither a
  // shorter nor a longer list will do.
  const auto& list = data.Array(data.root(), "", "names", gamestate::TournamentState::kIdentities,
                                gamestate::TournamentState::kIdentities);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string field = DataFile::Item("", "names", i);
    // Called for its effect on `names`: the returned string is dropped, and the list it was handed
    // is what this function returns.
    data.Name(list[i], "", field, names);
  }
  return names;
}

MenuLinks LoadLinks() {
  DataFile data = Open("links.json");
  // Filled by position, store before publisher. Both are strings, so swapping them, or the fields
  // of MenuLinks, would still compile.
  return {Link(data, "store"), Link(data, "publisher")};
}

RaceMenuData LoadRaceMenuData() {
  RaceMenuData menu;
  // Has to come before LoadCareer, which would otherwise get the default of 0 and have no valid
  // track number. If any loader throws, the half-filled menu is discarded and the caller receives
  // nothing.
  menu.trackCount = RaceTrackCount();
  menu.career = LoadCareer(menu.trackCount);
  menu.tournaments = LoadTournaments();
  menu.vehicles = LoadVehicles();
  menu.opponentNames = LoadOpponentNames();
  menu.links = LoadLinks();
  return menu;
}

}  // namespace content
