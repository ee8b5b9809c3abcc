#pragma once

#include <string>

#include "audio/named_sounds.h"
#include "engine/script.h"

namespace engine {
struct ScriptInfo;
}

// Makes its object a named sound object: an audio source with one preset clip, which the
// screens start by the object's name ("buttonclick").
class SoundObject : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  // Set in the scene; without them, the click.
  std::string clip{audio::kClickClip};
  float seconds = audio::kClickSeconds;

 protected:
  void Awake() override;
};
