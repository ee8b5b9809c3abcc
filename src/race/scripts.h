#pragma once

namespace race {

// Adds the race's controllers a scene file may name to the registry.
void RegisterScripts();

}  // namespace race
