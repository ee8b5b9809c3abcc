#pragma once

#include "engine/script.h"
#include "engine/script_info.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// Keeps the scene's level container at hand.
class LevelManagerScript : public engine::Script {
 public:
  // What a scene file may set and press.
  static const engine::ScriptInfo& Info();

  engine::GameObject* LevelParent = nullptr;
  engine::Text* LevelText = nullptr;

 protected:
  void Start() override;
};
