#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// The data files of the race menu, read whole and checked before any scene object is made:
// a bad value throws content::DataError naming the file and the field.
namespace content {

struct CareerLevel {
  std::string raceType;  // "circuit", "knockout", "elimination" or "checkpoint"
  int laps = 1;          // 1 to 3
  int opponents = 1;     // 1 to 7
  std::string bestTime;  // shown only
  int reward = 0;
  int track = 1;  // from 1
  std::string difficulty;
};

struct Tournament {
  int fee = 0;
  int reward = 0;
  std::string difficulty;
};

// A vehicle of the showroom, in the order the race's buses must follow.
struct ShowroomVehicle {
  std::string name;
  int speed = 0;  // top speed, km/h
  int acceleration = 0;
  int handling = 0;
  int price = 0;  // the first vehicle is free
};

struct MenuLinks {
  std::string store;      // the game's store page: rate us
  std::string publisher;  // the publisher's page: more games
};

std::vector<CareerLevel> LoadCareer(int trackCount);  // career.json
std::vector<Tournament> LoadTournaments();            // tournaments.json
std::vector<ShowroomVehicle> LoadVehicles();          // vehicles.json
std::vector<std::string> LoadOpponentNames();         // opponents.json, identity order
MenuLinks LoadLinks();                                // links.json

// Everything "Main Menu" is made of.
struct RaceMenuData {
  int trackCount = 0;
  std::vector<CareerLevel> career;
  std::vector<Tournament> tournaments;
  std::vector<ShowroomVehicle> vehicles;
  std::vector<std::string> opponentNames;
  MenuLinks links;
};
RaceMenuData LoadRaceMenuData();

// How many tracks the race scene has (tracks.json, at least the six the tournament draws
// from); a track number above it has no track.
int RaceTrackCount();
// The most tracks tracks.json may list: the track panel has room for no more.
inline constexpr std::size_t kMostRaceTracks = 12;

}  // namespace content
