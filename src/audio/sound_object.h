#pragma once

#include <string>

#include "engine/script.h"

namespace engine {
struct ScriptInfo;
}

// Makes its object a named sound object: an audio source with one preset clip, which the
// screens start by the object's name ("buttonclick").
class SoundObject : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  // Set in the scene.
  std::string clip = "click";
  float seconds = 0.2f;

 protected:
  void Awake() override;
};
