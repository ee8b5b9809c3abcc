#pragma once

#include "content/race_menu_data.h"
#include "content/scene_file.h"

// The parts of the race screens' panels that are made from the data files and wired into their
// controllers, for the scene files that hold those panels ("Main Menu" and the race scene).
// Rows that only stand in a line (tracks, laps, opponents, cups) are the files' own repeats.
namespace content {

// showroomCars, careerLevels and bracketSlots, made from `data` (which must outlive the scene
// build).
Fills RaceMenuFills(const RaceMenuData& data);

}  // namespace content
