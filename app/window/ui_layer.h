#pragma once

#include <cstdint>
#include <vector>

#include "app/window/canvas.h"
#include "app/window/draw_types.h"

namespace engine {
class Button;
class Engine;
class GameObject;
class Image;
class Script;
class Slider;
class Text;
}  // namespace engine

namespace app::window {

// The widgets of one UI object.
struct Widgets {
  engine::Image* image = nullptr;
  engine::Button* button = nullptr;
  engine::Slider* slider = nullptr;
  engine::Text* text = nullptr;
  engine::Script* script = nullptr;
};
Widgets WidgetsOf(const engine::GameObject& o);

// One UI object where this frame lays it out, in drawing order (parents first).
struct Placed {
  engine::GameObject* object = nullptr;
  Rect rect;
  Widgets widgets;
  engine::Button* owner = nullptr;  // its own button, or the button it sits on
  int depth = 0;
};

// The UI objects of the scene, laid out in the safe area and drawn over the world.
class UiLayer {
 public:
  struct Hit {
    engine::GameObject* top = nullptr;  // the topmost control or image under the pointer
    engine::Button* button = nullptr;
    engine::Script* script = nullptr;  // the top object's own script
  };

  // Lays every active UI object out; the reference screen is fitted into `safe`.
  void Layout(const engine::Engine& engine, const Canvas& canvas, const Rect& safe);
  void Draw(const Canvas& canvas);
  Hit HitAt(float x, float y) const;

  void SetHover(std::uint64_t id) { hoverId_ = id; }
  void SetPressed(std::uint64_t id) { pressedId_ = id; }
  std::uint64_t pressed() const { return pressedId_; }

  const std::vector<Placed>& placed() const { return placed_; }
  float scale() const { return scale_; }

 private:
  void Walk(engine::GameObject& o, const Rect& parent, engine::Button* owner, int depth);
  void DrawOne(const Canvas& canvas, const Placed& p);

  std::vector<Placed> placed_;
  float scale_ = 1.0f;
  std::uint64_t hoverId_ = 0;
  std::uint64_t pressedId_ = 0;
};

}  // namespace app::window
