#pragma once

// Adds the on-foot mission's controllers to those a scene file may name.
namespace missions {
void RegisterScripts();
}
