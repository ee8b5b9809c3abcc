#pragma once

#include <string_view>

#include "engine/scene.h"

// The stunt levels' menus, from their scene files: "MainMenu", "ModeSelection",
// "levelstypeselection" (with the level list), the three level grids, "Environment Selection"
// and the bus garage "BusSelection".
namespace content {

// The build-list entry of one of them: its scene file, then its C++ part.
engine::SceneBuilder StuntMenuScene(std::string_view name);
// The scene names above, in build order.
inline constexpr const char* kStuntMenuScenes[] = {
    "MainMenu",           "ModeSelection",        "levelstypeselection",
    "LevelSelectionLoop", "LevelSelectionStunt",  "LevelSelectionPipe",
    "BusSelection",       "Environment Selection"};

}  // namespace content
