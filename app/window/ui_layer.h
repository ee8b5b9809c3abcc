#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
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

class SpeedMeter;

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
  engine::GameObject* parent = nullptr;  // the nearest parent with a rectangle
  Rect rect;
  Widgets widgets;
  engine::Button* owner = nullptr;  // its own button, or the button it sits on
  int depth = 0;
  bool panel = false;    // an image that holds other widgets: drawn opaque, as a card
  bool chosen = false;   // a button whose value is the one chosen on its panel
  int pedal = 0;         // a level's pedal: 1 the throttle, 2 the brake
  int environment = 0;   // an environment to choose: 1 day, 2 dusk, 3 night
  bool covered = false;  // under an opaque panel drawn later: neither seen nor pressed
  // A label's text as drawn: its rectangle after wrapping (and shrinking, if need be).
  Rect textRect;
  bool textFits = true;
  bool ownButton() const;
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
  void Layout(const engine::Engine& engine, const Rect& safe);
  void Draw(const Canvas& canvas);
  Hit HitAt(float x, float y) const;

  void SetHover(std::uint64_t id) { hoverId_ = id; }
  void SetPressed(std::uint64_t id) { pressedId_ = id; }
  std::uint64_t pressed() const { return pressedId_; }

  const std::vector<Placed>& placed() const { return placed_; }
  float scale() const { return scale_; }

 private:
  void Walk(engine::GameObject& o, engine::GameObject* parentObject, const Rect& parent,
            engine::Button* owner, int depth);
  void KeepButtonsApart();
  void DialogsOnTop();
  void MarkCovered();
  bool IsChosen(const engine::GameObject& button);
  void DrawOne(const Canvas& canvas, Placed& p);
  void DrawButton(const Canvas& canvas, const Placed& p);
  void DrawDial(const Canvas& canvas, const Rect& rc, const SpeedMeter& dial);

  // The label a button's value is compared with, found once per button.
  struct Choice {
    int family = -1;
    std::string argument;
    int number = -1;  // the argument as a whole number, when it is one
    const engine::Text* label = nullptr;
    int pedal = 0;        // the level's pedals: 1 the throttle, 2 the brake
    int environment = 0;  // the environment chooser's buttons: 1 day, 2 dusk, 3 night
  };
  std::unordered_map<std::uint64_t, Choice> choices_;
  std::vector<std::size_t> buttons_;                // scratch: indices of the buttons laid out
  std::vector<const engine::GameObject*> dialogs_;  // scratch: the dialogs up

  std::vector<Placed> placed_;
  float scale_ = 1.0f;
  std::uint64_t hoverId_ = 0;
  std::uint64_t pressedId_ = 0;
};

}  // namespace app::window
