#pragma once

#include <filesystem>

#include "engine/scene.h"

namespace content {

// Fills the build list with every scene of the game, in build order.
void RegisterScenes(engine::BuildList& list, const std::filesystem::path& contentDir);

// A small scene of labels, a button and a loading bar, for trying the engine and the runner.
void BuildSandbox(engine::Engine& engine);

}  // namespace content
