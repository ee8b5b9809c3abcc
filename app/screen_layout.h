#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "adsdk/network.h"

namespace engine {
class Button;
class Engine;
class GameObject;
class Image;
class Script;
class Slider;
class Text;
}  // namespace engine

namespace app {

// A rectangle in window pixels, y growing downwards.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  // Sharing more than a sliver: edges that touch, or meet within rounding, do not overlap.
  bool Overlaps(const Rect& o) const {
    constexpr float e = 0.01f;
    return x + e < o.x + o.w && o.x + e < x + w && y + e < o.y + o.h && o.y + e < y + h;
  }
  // Inside `o`, allowing half a pixel for rounding.
  bool Inside(const Rect& o) const {
    return x >= o.x - 0.5f && y >= o.y - 0.5f && x + w <= o.x + o.w + 0.5f &&
           y + h <= o.y + o.h + 0.5f;
  }
  float cx() const { return x + w * 0.5f; }
  float cy() const { return y + h * 0.5f; }
  float right() const { return x + w; }
  float bottom() const { return y + h; }
};

// The screens are made for this reference screen, turned as the window is: a portrait
// window lays them out on 720 x 1280.
constexpr float kReferenceLong = 1280.0f;
constexpr float kReferenceShort = 720.0f;
// Window pixels per reference pixel for an area of that size in a window turned so: one at
// 1280 x 720 and at 720 x 1280.
float ReferenceScale(float width, float height, bool portrait);

// Where a banner or rectangle view sits in a window of that size. Its size is in
// density-independent units of one reference pixel of the window, so one unit is one pixel
// at 720 pixels of height; an adaptive banner takes the window's whole width.
Rect AdViewRect(const adsdk::VisibleView& view, int width, int height);
// The banner and rectangle views the network shows now.
std::vector<adsdk::VisibleView> ShowingViews();

// The widgets of one UI object.
struct Widgets {
  engine::Image* image = nullptr;
  engine::Button* button = nullptr;
  engine::Slider* slider = nullptr;
  engine::Text* text = nullptr;
  engine::Script* script = nullptr;
  bool asksForRectangle = false;  // the panel shows a medium rectangle while open
};
Widgets WidgetsOf(const engine::GameObject& o);

// One UI object where this frame lays it out, in drawing order (parents first).
struct Placed {
  engine::GameObject* object = nullptr;
  engine::GameObject* parent = nullptr;  // the nearest parent with a rectangle
  Rect rect;
  Rect content;  // where its children are laid out: its rectangle, or beside the rectangle ad
  Widgets widgets;
  engine::Button* owner = nullptr;  // its own button, or the button it sits on
  int depth = 0;
  float scale = 1.0f;        // window pixels per reference pixel where it stands
  bool panel = false;        // an image that holds other widgets: drawn opaque, as a card
  bool chosen = false;       // a button whose value is the one chosen on its panel
  bool wholeScreen = false;  // fills the safe area: a menu or a dialog, not a card
  int pedal = 0;             // a level's pedal: 1 the throttle, 2 the brake
  int environment = 0;       // an environment to choose: 1 day, 2 dusk, 3 night
  bool covered = false;      // under an opaque panel drawn later: neither seen nor pressed
  // A label's text as drawn: its rectangle after wrapping (and shrinking, if need be).
  Rect textRect;
  bool textFits = true;
  bool ownButton() const;
};

// The UI objects of the scene laid out for a window: anchored inside the safe area that no
// banner covers, and a panel that asks for a rectangle keeps its content beside the
// rectangle's place, reserved whether or not the advertisement has arrived yet.
class ScreenLayout {
 public:
  struct Hit {
    engine::GameObject* top = nullptr;  // the topmost control or image under the pointer
    engine::Button* button = nullptr;
    engine::Script* script = nullptr;  // the top object's own script
  };

  void Layout(const engine::Engine& engine, int width, int height,
              const std::vector<adsdk::VisibleView>& views);
  Hit HitAt(float x, float y) const;

  std::vector<Placed>& placed() { return placed_; }
  const std::vector<Placed>& placed() const { return placed_; }
  const Placed* Find(const engine::GameObject& o) const;
  // Window pixels per reference pixel of the safe area.
  float scale() const { return scale_; }
  Rect screen() const { return screen_; }
  Rect safeArea() const { return safe_; }
  bool portrait() const { return portrait_; }
  const std::vector<Rect>& adRects() const { return adRects_; }
  // Why `o` is not fully in view and free to use (off the window, under an advertisement
  // or under a panel drawn over it); empty when it is.
  std::string Covering(const engine::GameObject& o) const;

 private:
  void Walk(engine::GameObject& o, engine::GameObject* parentObject, const Rect& parent,
            float scale, const Rect& bounds, engine::Button* owner, int depth, const Rect* forced);
  void StackRows(const engine::GameObject& o, const Rect& inner, float scale);
  void KeepButtonsApart();
  void DialogsOnTop();
  void MarkCovered();
  bool IsChosen(const engine::GameObject& button);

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
  // Rectangles of buttons a portrait panel stacks, for the children of the objects being laid
  // out (a stack: each level of the walk adds its own and drops them when done).
  std::vector<std::pair<const engine::GameObject*, Rect>> stacked_;
  std::vector<Rect> adRects_;
  Rect screen_;
  Rect safe_;
  Rect beside_;  // the part of the safe area clear of the rectangle's place
  float scale_ = 1.0f;
  float besideScale_ = 1.0f;
  bool portrait_ = false;
};

}  // namespace app
