#pragma once

// Adds the panels' advertising and dialog hooks to the controllers a scene file may name.
namespace ads {
void RegisterHookScripts();
}
