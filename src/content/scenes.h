#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/scene.h"
#include "gamestate/race_state.h"

namespace content {

// Fills the build list with every scene of the game, in build order. A race's data may list
// up to `mostOpponentBuses` rivals: the game's seven, more only for a benchmark's grid.
void RegisterScenes(engine::BuildList& list, const std::filesystem::path& contentDir,
                    std::size_t mostOpponentBuses = gamestate::RaceParameters::kMaxOpponents);

// Builders of the scenes, one per scene name (see scenes.cpp for the build order).
void BuildBootstrap(engine::Engine& engine);  // build position 0
void BuildSplash(engine::Engine& engine);     // build position 1
void BuildRaceMenu(engine::Engine& engine);   // "Main Menu": the race screens' menus
void BuildRace(engine::Engine& engine);       // "mode1": the race
// "EditorDrawing": the vector drawings of the editor view (F3), from its file.
engine::SceneBuilder EditorDrawingScene();
// Reads every data file the race screens use, throwing DataError at the first bad value.
void CheckRaceData();
// How many rivals the race data may list from now on (see RegisterScenes).
void SetMostOpponentBuses(std::size_t buses);

}  // namespace content
