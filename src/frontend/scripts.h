#pragma once

namespace frontend {

// Adds the front end's controllers a scene file may name to the registry.
void RegisterScripts();

}  // namespace frontend
