#pragma once

namespace ads {

// Adds the advertising controllers a scene file may name to the registry.
void RegisterScripts();

}  // namespace ads
