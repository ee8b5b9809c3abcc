#pragma once

#include "engine/script.h"
#include "engine/script_info.h"

namespace engine {
class GameObject;
class Renderer;
}  // namespace engine

// A button that reveals a path.
class TestScript : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  engine::GameObject* path = nullptr;

  void buttonClicked();
};

// Scrolls the arrow texture of a strip along it, so the strip points the way.
class movethearrow : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  engine::GameObject* quadGameObject = nullptr;
  float scrollSpeed = -0.5f;  // texture widths per second of game time

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Renderer* quadRenderer = nullptr;
};
