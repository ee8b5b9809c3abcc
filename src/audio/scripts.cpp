/*
 * Hands the cue player's description, AddTo included, to the script registry.
 */
#include "audio/scripts.h"

#include "audio/audio_script.h"
#include "engine/script_info.h"

namespace audio {

void RegisterScripts() {
  engine::ScriptRegistry::Add(AudioScript::Info());
}

}  // namespace audio
