#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "gamestate/catalogue.h"

// The data files of the race menu, read whole and checked before any scene object is made:
// a bad value throws content::DataError naming the file and the field.
namespace content {

using gamestate::CareerLevel;
using gamestate::MenuLinks;
using gamestate::ShowroomVehicle;
using gamestate::Tournament;

std::vector<CareerLevel> LoadCareer(int trackCount);  // career.json
std::vector<Tournament> LoadTournaments();            // tournaments.json
std::vector<ShowroomVehicle> LoadVehicles();          // vehicles.json
std::vector<std::string> LoadOpponentNames();         // opponents.json, identity order
MenuLinks LoadLinks();                                // links.json

// Everything "Main Menu" is made of.
using RaceMenuData = gamestate::RaceCatalogue;
RaceMenuData LoadRaceMenuData();

// How many tracks the race scene has (tracks.json, at least the six the tournament draws
// from); a track number above it has no track.
int RaceTrackCount();
// The most tracks tracks.json may list: the track panel has room for no more.
inline constexpr std::size_t kMostRaceTracks = 12;

}  // namespace content
