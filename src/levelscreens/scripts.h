#pragma once

namespace levelscreens {

// Adds the level screens' controllers a scene file may name to the registry.
void RegisterScripts();

}  // namespace levelscreens
