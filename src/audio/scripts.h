#pragma once

namespace audio {

// Adds this library's controllers a scene file may name to the registry.
void RegisterScripts();

}  // namespace audio
