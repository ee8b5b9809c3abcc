#pragma once

#include "engine/script.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// Keeps the scene's level container at hand.
class LevelManagerScript : public engine::Script {
 public:
  engine::GameObject* LevelParent = nullptr;
  engine::Text* LevelText = nullptr;

 protected:
  void Start() override;
};
