#include "app/window/ui_layer.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/gameobject.h"
#include "engine/script.h"
#include "engine/transform.h"
#include "engine/ui.h"

namespace app::window {
namespace {

// The UI is laid out for this screen and scaled uniformly into the safe area.
constexpr float kReferenceWidth = 1280.0f;
constexpr float kReferenceHeight = 720.0f;

constexpr SDL_Color kButtonColour{44, 92, 168, 255};
constexpr SDL_Color kBarBack{58, 62, 72, 255};
constexpr SDL_Color kBarFill{86, 190, 96, 255};

Rect Place(const engine::UIRect& ui, const Rect& parent, float scale) {
  const float w = ui.size.x * scale, h = ui.size.y * scale;
  const float cx = parent.x + ui.anchor.x * parent.w + ui.offset.x * scale;
  const float cy = parent.y + ui.anchor.y * parent.h + ui.offset.y * scale;
  return {cx - w * 0.5f, cy - h * 0.5f, w, h};
}

}  // namespace

Widgets WidgetsOf(const engine::GameObject& o) {
  Widgets w;
  for (const auto& owned : o.components()) {
    engine::Component* c = owned.get();
    if (auto* t = dynamic_cast<engine::Text*>(c)) {
      if (w.text == nullptr && dynamic_cast<engine::Text3D*>(t) == nullptr) w.text = t;
    } else if (auto* b = dynamic_cast<engine::Button*>(c)) {
      if (w.button == nullptr) w.button = b;
    } else if (auto* i = dynamic_cast<engine::Image*>(c)) {
      if (w.image == nullptr) w.image = i;
    } else if (auto* s = dynamic_cast<engine::Slider*>(c)) {
      if (w.slider == nullptr) w.slider = s;
    } else if (auto* sc = dynamic_cast<engine::Script*>(c)) {
      if (w.script == nullptr) w.script = sc;
    }
  }
  return w;
}

void UiLayer::Layout(const engine::Engine& engine, const Canvas& /*canvas*/, const Rect& safe) {
  placed_.clear();
  scale_ = std::min(safe.w / kReferenceWidth, safe.h / kReferenceHeight);
  for (const auto& o : engine.objects()) {
    if (o->transform().parent() == nullptr && o->activeInHierarchy()) Walk(*o, safe, nullptr, 0);
  }
}

// Parents before their children; an object without a rectangle passes its parent's on.
void UiLayer::Walk(engine::GameObject& o, const Rect& parent, engine::Button* owner, int depth) {
  Rect rc = parent;
  if (const auto* ui = o.GetComponent<engine::UIRect>()) {
    rc = Place(*ui, parent, scale_);
    Placed p{&o, rc, WidgetsOf(o), owner, depth};
    if (p.widgets.button != nullptr && p.widgets.button->isActiveAndEnabled()) {
      owner = p.widgets.button;
      p.owner = owner;
    }
    placed_.push_back(p);
  }
  for (engine::Transform* child : o.transform().children()) {
    engine::GameObject& g = child->gameObject();
    if (g.activeInHierarchy()) Walk(g, rc, owner, depth + 1);
  }
}

void UiLayer::Draw(const Canvas& canvas) {
  for (const Placed& p : placed_) DrawOne(canvas, p);
}

void UiLayer::DrawOne(const Canvas& canvas, const Placed& p) {
  const Widgets& w = p.widgets;
  const Rect& rc = p.rect;
  Painter& paint = *canvas.paint;
  const bool live =
      w.button == nullptr || !w.button->isActiveAndEnabled() || w.button->interactable;
  if (w.button != nullptr && w.button->isActiveAndEnabled()) {
    SDL_Color c =
        w.image != nullptr && w.image->isActiveAndEnabled() ? ToSdl(w.image->color) : kButtonColour;
    if (!live) {
      c = Greyed(c);
    } else if (p.object->id() == hoverId_) {
      c = Scaled(c, pressedId_ == p.object->id() ? 0.8f : 1.18f);
    }
    const float radius = std::min(rc.h * 0.25f, 12.0f * scale_);
    paint.FillRounded({rc.x, rc.y + 2.0f * scale_, rc.w, rc.h}, radius, Scaled(c, 0.55f));
    paint.FillRounded(rc, radius, c);
  } else if (w.image != nullptr && w.image->isActiveAndEnabled()) {
    paint.Fill(rc, ToSdl(w.image->color));
  }
  if (w.slider != nullptr && w.slider->isActiveAndEnabled()) {
    const float range = w.slider->maxValue() - w.slider->minValue();
    const float fraction =
        range > 0.0f ? std::clamp((w.slider->value() - w.slider->minValue()) / range, 0.0f, 1.0f)
                     : 0.0f;
    const float radius = rc.h * 0.5f;
    paint.FillRounded(rc, radius, kBarBack);
    if (fraction > 0.0f) {
      paint.FillRounded({rc.x, rc.y, std::max(rc.w * fraction, std::min(rc.h, rc.w)), rc.h}, radius,
                        kBarFill);
    }
  }
  if (w.text != nullptr && w.text->isActiveAndEnabled()) {
    canvas.Label(w.text->text, canvas.FontPixels(w.text->fontSize),
                 ToSdl(w.text->color, live ? 1.0f : 0.6f), rc.cx(), rc.cy());
  }
}

// The last drawn control or visible image under the pointer is on top; it takes the press,
// for its own button or that of the button it belongs to.
UiLayer::Hit UiLayer::HitAt(float x, float y) const {
  Hit hit;
  for (const Placed& p : placed_) {
    const Widgets& w = p.widgets;
    const bool visibleImage =
        w.image != nullptr && w.image->isActiveAndEnabled() && w.image->color.a > 0.01f;
    const bool ownButton = w.button != nullptr && w.button->isActiveAndEnabled();
    if ((visibleImage || ownButton || w.slider != nullptr) && p.rect.Contains(x, y)) {
      hit.top = p.object;
      hit.button = p.owner;
      hit.script = w.script;
    }
  }
  return hit;
}

}  // namespace app::window
