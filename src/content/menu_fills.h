#pragma once

#include "content/race_menu_data.h"
#include "content/scene_file.h"

// The parts of the race screens' panels that come from the data files, for the scene files
// that hold those panels ("Main Menu" and the race scene).
namespace content {

// showroomCars, trackButtons, lapButtons, opponentButtons, careerLevels, tournamentButtons
// and bracketSlots, made from `data` (which must outlive the scene build).
Fills RaceMenuFills(const RaceMenuData& data);

}  // namespace content
