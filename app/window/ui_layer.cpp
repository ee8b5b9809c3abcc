#include "app/window/ui_layer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "app/level_view.h"
#include "app/window/pictures.h"
#include "app/window/stunt_pictures.h"
#include "engine/engine.h"
#include "engine/gameobject.h"
#include "engine/script.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "frontend/mode_selection.h"
#include "race/speed_meter.h"
#include "stuntphysics/bus.h"
#include "stuntphysics/controls.h"

namespace app::window {
namespace {

// The UI is laid out for this screen and scaled uniformly into the safe area.
constexpr float kReferenceWidth = 1280.0f;
constexpr float kReferenceHeight = 720.0f;
// Reference pixels kept between two buttons side by side, and between a dialog's edge and
// its buttons.
constexpr float kButtonGap = 8.0f;
constexpr float kDialogMargin = 6.0f;

constexpr SDL_Color kButtonColour{44, 104, 196, 255};
constexpr SDL_Color kChosenRing{255, 204, 64, 255};
constexpr SDL_Color kBarBack{40, 44, 54, 255};
constexpr SDL_Color kBarFill{86, 196, 104, 255};

Rect Place(const engine::UIRect& ui, const Rect& parent, float scale) {
  const float w = ui.size.x * scale, h = ui.size.y * scale;
  const float cx = parent.x + ui.anchor.x * parent.w + ui.offset.x * scale;
  const float cy = parent.y + ui.anchor.y * parent.h + ui.offset.y * scale;
  return {cx - w * 0.5f, cy - h * 0.5f, w, h};
}

bool Live(const engine::Behaviour* b) {
  return b != nullptr && b->isActiveAndEnabled();
}

// Button families whose argument is one value of a choice, and where the chosen value is
// kept: the race parameters, or the label of the panel that shows it.
struct Family {
  std::string_view name;
  std::string_view label;  // a sibling label showing the choice; empty: the race parameters
};
constexpr std::array<Family, 5> kFamilies = {{{"TrackSelectionButton", ""},
                                              {"RaceTypeButton", ""},
                                              {"LapsButton", "LapCount"},
                                              {"OpponentsButton", "AiCount"},
                                              {"DifficultyButton", "Difficulity"}}};

}  // namespace

bool Placed::ownButton() const {
  return Live(widgets.button);
}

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

void UiLayer::Layout(const engine::Engine& engine, const Rect& safe) {
  placed_.clear();
  scale_ = std::min(safe.w / kReferenceWidth, safe.h / kReferenceHeight);
  for (const auto& o : engine.objects()) {
    if (o->transform().parent() == nullptr && o->activeInHierarchy()) {
      Walk(*o, nullptr, safe, nullptr, 0);
    }
  }
  KeepButtonsApart();
  DialogsOnTop();
  MarkCovered();
  // Buttons of scenes gone since: their choices go too, now and then.
  if (choices_.size() > 2 * buttons_.size() + 32) {
    std::erase_if(choices_, [this](const auto& entry) {
      return std::none_of(buttons_.begin(), buttons_.end(),
                          [&](std::size_t i) { return placed_[i].object->id() == entry.first; });
    });
  }
}

// Parents before their children; an object without a rectangle passes its parent's on.
void UiLayer::Walk(engine::GameObject& o, engine::GameObject* parentObject, const Rect& parent,
                   engine::Button* owner, int depth) {
  Rect rc = parent;
  if (const auto* ui = o.GetComponent<engine::UIRect>()) {
    rc = Place(*ui, parent, scale_);
    Placed p{};
    p.object = &o;
    p.parent = parentObject;
    p.rect = rc;
    p.widgets = WidgetsOf(o);
    p.owner = owner;
    p.depth = depth;
    if (p.ownButton()) {
      owner = p.widgets.button;
      p.owner = owner;
      p.chosen = IsChosen(o);
      const Choice& choice = choices_[o.id()];
      p.pedal = choice.pedal;
      p.environment = choice.environment;
    }
    if (Live(p.widgets.image) && !p.ownButton() && p.widgets.image->sprite.empty()) {
      for (engine::Transform* child : o.transform().children()) {
        if (child->gameObject().activeInHierarchy()) {
          p.panel = true;
          break;
        }
      }
    }
    placed_.push_back(p);
    parentObject = &o;
  }
  for (engine::Transform* child : o.transform().children()) {
    engine::GameObject& g = child->gameObject();
    if (g.activeInHierarchy()) Walk(g, parentObject, rc, owner, depth + 1);
  }
}

// Buttons side by side on one panel keep a gap, and a dialog's buttons stay inside it.
void UiLayer::KeepButtonsApart() {
  const float gap = kButtonGap * scale_;
  const float margin = kDialogMargin * scale_;
  std::vector<std::size_t>& buttons = buttons_;
  buttons.clear();
  for (std::size_t i = 0; i < placed_.size(); ++i) {
    if (placed_[i].ownButton()) buttons.push_back(i);
  }
  for (std::size_t bi = 0; bi < buttons.size(); ++bi) {
    Placed& a = placed_[buttons[bi]];
    for (std::size_t bj = bi + 1; bj < buttons.size(); ++bj) {
      Placed& b = placed_[buttons[bj]];
      if (a.parent != b.parent) continue;
      Rect ea{a.rect.x - gap * 0.5f, a.rect.y - gap * 0.5f, a.rect.w + gap, a.rect.h + gap};
      if (!ea.Overlaps(b.rect)) continue;
      // Give way along the axis where they overlap least; each gives half.
      const float overX =
          std::min(a.rect.right(), b.rect.right()) - std::max(a.rect.x, b.rect.x) + gap;
      const float overY =
          std::min(a.rect.bottom(), b.rect.bottom()) - std::max(a.rect.y, b.rect.y) + gap;
      Rect& left = a.rect.cx() <= b.rect.cx() ? a.rect : b.rect;
      Rect& right = &left == &a.rect ? b.rect : a.rect;
      Rect& top = a.rect.cy() <= b.rect.cy() ? a.rect : b.rect;
      Rect& bottom = &top == &a.rect ? b.rect : a.rect;
      if (overX <= overY) {
        const float cut = overX * 0.5f;
        left.w = std::max(left.w - cut, 4.0f);
        right.x += cut;
        right.w = std::max(right.w - cut, 4.0f);
      } else {
        const float cut = overY * 0.5f;
        top.h = std::max(top.h - cut, 4.0f);
        bottom.y += cut;
        bottom.h = std::max(bottom.h - cut, 4.0f);
      }
    }
  }
  // Inside the dialog or panel that holds them.
  for (std::size_t i : buttons) {
    Placed& b = placed_[i];
    if (b.parent == nullptr) continue;
    const Placed* holder = nullptr;
    for (std::size_t k = i; k-- > 0;) {
      if (placed_[k].object == b.parent) {
        holder = &placed_[k];
        break;
      }
    }
    if (holder == nullptr || !holder->panel) continue;
    const Rect inner{holder->rect.x + margin, holder->rect.y + margin, holder->rect.w - 2 * margin,
                     holder->rect.h - 2 * margin};
    Rect& r = b.rect;
    r.w = std::min(r.w, inner.w);
    r.h = std::min(r.h, inner.h);
    r.x = std::clamp(r.x, inner.x, inner.right() - r.w);
    r.y = std::clamp(r.y, inner.y, inner.bottom() - r.h);
  }
}

// A panel over the whole screen is a dialog: it goes over everything shown beside it (the
// controls and labels made after it too), with what it holds.
void UiLayer::DialogsOnTop() {
  std::vector<const engine::GameObject*>& dialogs = dialogs_;
  dialogs.clear();
  for (const Placed& p : placed_) {
    if (p.panel && p.rect.w >= 1200.0f * scale_ && p.rect.h >= 680.0f * scale_) {
      dialogs.push_back(p.object);
    }
  }
  for (const engine::GameObject* dialog : dialogs) {
    std::size_t at = 0;
    while (at < placed_.size() && placed_[at].object != dialog) ++at;
    std::size_t end = at + 1;
    while (end < placed_.size() && placed_[end].depth > placed_[at].depth) ++end;
    std::rotate(placed_.begin() + static_cast<std::ptrdiff_t>(at),
                placed_.begin() + static_cast<std::ptrdiff_t>(end), placed_.end());
  }
}

// What an opaque panel drawn later covers whole is neither seen nor pressed.
void UiLayer::MarkCovered() {
  for (std::size_t i = 0; i < placed_.size(); ++i) {
    const Placed& top = placed_[i];
    if (!top.panel) continue;
    for (std::size_t k = 0; k < i; ++k) {
      Placed& under = placed_[k];
      if (under.rect.Inside(top.rect) && !under.covered) {
        // Its own ancestors are drawn before it but are not under it.
        bool ancestor = false;
        for (const engine::Transform* up = top.object->transform().parent(); up != nullptr;
             up = up->parent()) {
          if (&up->gameObject() == under.object) {
            ancestor = true;
            break;
          }
        }
        if (!ancestor) under.covered = true;
      }
    }
  }
}

bool UiLayer::IsChosen(const engine::GameObject& button) {
  auto it = choices_.find(button.id());
  if (it == choices_.end()) {
    Choice c;
    const std::string& name = button.name;
    c.pedal = name == "RaceButton" ? 1 : name == "BrakeButton" ? 2 : 0;
    for (int n = 1; n <= 3; ++n) {
      if (name == "EnvironmentButtonClicked(" + std::to_string(n) + ")") c.environment = n;
    }
    const std::size_t open = name.find('(');
    if (open != std::string::npos && name.back() == ')') {
      const std::string_view family(name.data(), open);
      for (std::size_t f = 0; f < kFamilies.size(); ++f) {
        if (kFamilies[f].name != family) continue;
        c.family = static_cast<int>(f);
        c.argument = name.substr(open + 1, name.size() - open - 2);
        int n = 0;
        const auto r = std::from_chars(c.argument.data(), c.argument.data() + c.argument.size(), n);
        if (r.ec == std::errc{} && r.ptr == c.argument.data() + c.argument.size()) c.number = n;
        if (!kFamilies[f].label.empty() && button.transform().parent() != nullptr) {
          for (engine::Transform* sib : button.transform().parent()->children()) {
            if (sib->gameObject().name == kFamilies[f].label) {
              c.label = sib->gameObject().GetComponent<engine::Text>();
            }
          }
        }
      }
    }
    it = choices_.emplace(button.id(), std::move(c)).first;
  }
  const Choice& c = it->second;
  switch (c.family) {
    case 0:
      return c.number >= 0 && c.number == ModeSelection::trackNo;
    case 1:
      return c.argument == ModeSelection::raceType;
    case 2:
    case 3:
    case 4:
      return c.label != nullptr && c.label->text == c.argument;
    default:
      return false;
  }
}

void UiLayer::Draw(const Canvas& canvas) {
  for (Placed& p : placed_) {
    if (!p.covered) DrawOne(canvas, p);
  }
}

void UiLayer::DrawButton(const Canvas& canvas, const Placed& p) {
  Painter& paint = *canvas.paint;
  const Widgets& w = p.widgets;
  const Rect& rc = p.rect;
  const bool live = w.button->interactable;
  SDL_Color c = Live(w.image) ? Opaque(ToSdl(w.image->color)) : kButtonColour;
  // White is the engine's default colour for an image: a plain button then.
  if (c.r == 255 && c.g == 255 && c.b == 255) c = kButtonColour;
  if (p.chosen) c = Mix(c, {230, 150, 20, 255}, 0.55f);
  if (!live) {
    c = Greyed(c);
  } else if (p.object->id() == hoverId_) {
    c = Scaled(c, pressedId_ == p.object->id() ? 0.82f : 1.15f);
  }
  const float radius = std::min(rc.h * 0.3f, 14.0f * scale_);
  const float drop = 3.0f * scale_;
  paint.FillRounded({rc.x, rc.y + drop, rc.w, rc.h}, radius, {0, 0, 0, 90});
  paint.FillRounded(rc, radius, Scaled(c, 0.7f));
  paint.FillRounded({rc.x, rc.y, rc.w, rc.h - drop}, radius, c);
  paint.FillRounded({rc.x + radius * 0.6f, rc.y + 2.0f * scale_, rc.w - radius * 1.2f, rc.h * 0.3f},
                    radius * 0.5f, {255, 255, 255, 26});
  if (p.chosen) {
    const float t = 3.0f * scale_;
    paint.Outline({rc.x - t, rc.y - t, rc.w + 2 * t, rc.h + 2 * t}, kChosenRing, t);
  }
}

void UiLayer::DrawOne(const Canvas& canvas, Placed& p) {
  const Widgets& w = p.widgets;
  const Rect& rc = p.rect;
  Painter& paint = *canvas.paint;
  const bool button = p.ownButton();
  const bool live = !button || w.button->interactable;
  bool captionIsIcon = false;
  const bool lockBadge = !button && Live(w.image) && w.image->sprite == "lock" && !p.panel &&
                         rc.w < 200.0f * scale_ && Live(w.text);
  if (button) {
    if (p.pedal != 0) {
      const stunt::Controls pressed = stunt::WithKeys(stunt::Controls::Player());
      DrawPedal(paint, rc, p.pedal == 1,
                p.pedal == 1 ? pressed.throttle > 0.0f : pressed.brake > 0.0f);
    } else {
      DrawButton(canvas, p);
    }
    if (p.environment != 0) {
      // The chooser's buttons show the sky they stand for, the name along the bottom.
      const float inset = 8.0f * scale_;
      const Rect view{rc.x + inset, rc.y + inset, rc.w - 2 * inset, rc.h * 0.62f};
      const SDL_Rect clip{static_cast<int>(view.x), static_cast<int>(view.y),
                          static_cast<int>(view.w), static_cast<int>(view.h)};
      SDL_RenderSetClipRect(canvas.renderer, &clip);
      LevelView::DrawPreview(paint, view, p.environment);
      SDL_RenderSetClipRect(canvas.renderer, nullptr);
    }
    // Captions that are signs are drawn as icons.
    if (Live(w.text)) {
      const std::string& t = w.text->text;
      const Rect icon{rc.cx() - rc.h * 0.32f, rc.cy() - rc.h * 0.32f, rc.h * 0.64f, rc.h * 0.64f};
      const SDL_Color ink{255, 255, 255, static_cast<Uint8>(live ? 255 : 150)};
      if (t == "II") {
        DrawPauseIcon(paint, icon, ink);
        captionIsIcon = true;
      } else if (t == "X") {
        DrawCross(paint, icon, ink);
        captionIsIcon = true;
      } else if (t == "<" || t == ">") {
        DrawArrow(paint, icon, t == ">", ink);
        captionIsIcon = true;
      }
    }
  } else if (Live(w.image)) {
    const SDL_Color c = ToSdl(w.image->color);
    if (lockBadge) {
      // A lock on a card: a light veil and a badge in its corner, so the card's number
      // still reads through, and the caption along the bottom.
      paint.FillRounded(rc, std::min(rc.h * 0.3f, 14.0f * scale_), {8, 10, 16, 120});
      const float side = rc.h * 0.42f;
      DrawLock(paint, {rc.right() - side - 4.0f * scale_, rc.y + 4.0f * scale_, side, side});
    } else if (!w.image->sprite.empty() && DrawPicture(canvas, w.image->sprite, rc, c)) {
      // a named picture
    } else if (p.panel && canvas.overWorld && rc.w >= 1200.0f * scale_ && rc.h >= 680.0f * scale_) {
      // A dialog over a level: the level dimmed behind a card.
      paint.Fill(rc, {6, 8, 16, 150});
      const Rect card{rc.cx() - 420.0f * scale_, rc.y + rc.h * 0.1f, 840.0f * scale_, rc.h * 0.74f};
      const float radius = 22.0f * scale_;
      paint.FillRounded({card.x + 5 * scale_, card.y + 8 * scale_, card.w, card.h}, radius,
                        {0, 0, 0, 120});
      paint.FillRounded(card, radius, {70, 100, 160, 255});
      paint.FillRounded(
          {card.x + 3 * scale_, card.y + 3 * scale_, card.w - 6 * scale_, card.h - 6 * scale_},
          radius, {34, 52, 92, 255});
    } else if (p.panel && rc.w >= 1200.0f * scale_ && rc.h >= 680.0f * scale_) {
      // A whole screen: the game's backdrop under a veil of the panel's colour. It hides
      // what is behind it as any card does.
      const SDL_Rect clip{static_cast<int>(rc.x), static_cast<int>(rc.y),
                          static_cast<int>(std::ceil(rc.w)), static_cast<int>(std::ceil(rc.h))};
      SDL_RenderSetClipRect(canvas.renderer, &clip);
      DrawBackdrop(paint, canvas.screen(), scale_);
      SDL_RenderSetClipRect(canvas.renderer, nullptr);
      SDL_Color veil = c;
      veil.a = static_cast<Uint8>(std::min<int>(c.a, 130));
      paint.Fill(rc, veil);
    } else if (p.panel && rc.w > 300.0f * scale_ && rc.h > 150.0f * scale_) {
      // A card: opaque, so the panel behind it does not show through.
      const float radius = 16.0f * scale_;
      const SDL_Color body = Opaque(c);
      paint.FillRounded({rc.x + 4 * scale_, rc.y + 6 * scale_, rc.w, rc.h}, radius, {0, 0, 0, 110});
      paint.FillRounded(rc, radius, Scaled(body, 1.6f));
      paint.FillRounded(
          {rc.x + 2 * scale_, rc.y + 2 * scale_, rc.w - 4 * scale_, rc.h - 4 * scale_}, radius,
          body);
      paint.FillRounded({rc.x + 2 * scale_, rc.y + 2 * scale_, rc.w - 4 * scale_, 60 * scale_},
                        radius, Scaled(body, 1.25f));
    } else {
      // A chip: a row or a badge, opaque when it holds other widgets.
      paint.FillRounded(rc, std::min(8.0f * scale_, rc.h * 0.3f), p.panel ? Opaque(c) : c);
    }
  }
  if (auto* dial = dynamic_cast<const SpeedMeter*>(w.script); dial != nullptr && Live(dial)) {
    DrawDial(canvas, rc, *dial);
  }
  if (Live(w.slider)) {
    const float range = w.slider->maxValue() - w.slider->minValue();
    const float fraction =
        range > 0.0f ? std::clamp((w.slider->value() - w.slider->minValue()) / range, 0.0f, 1.0f)
                     : 0.0f;
    const float radius = rc.h * 0.5f;
    paint.FillRounded(rc, radius, kBarBack);
    if (fraction > 0.0f) {
      const Rect fill{rc.x, rc.y, std::max(rc.w * fraction, std::min(rc.h, rc.w)), rc.h};
      paint.FillRounded(fill, radius, kBarFill);
      paint.FillRounded({fill.x + 2, fill.y + 1, fill.w - 4, fill.h * 0.4f}, radius * 0.6f,
                        {255, 255, 255, 50});
    }
  }
  p.textRect = {};
  p.textFits = true;
  if (Live(w.text) && !captionIsIcon && !w.text->text.empty()) {
    // Captions keep clear of the button's rounded ends.
    const float pad = button ? std::min(10.0f * scale_, rc.w * 0.1f) : 0.0f;
    const Rect box =
        lockBadge
            ? Rect{rc.x + 6.0f * scale_, rc.y + rc.h * 0.7f, rc.w - 12.0f * scale_, rc.h * 0.28f}
        : p.environment != 0 ? Rect{rc.x + pad, rc.y + rc.h * 0.66f, rc.w - 2 * pad, rc.h * 0.3f}
                             : Rect{rc.x + pad, rc.y, rc.w - 2 * pad, rc.h};
    SDL_Color ink = ToSdl(w.text->color, live ? 1.0f : 0.6f);
    if (w.text->fontSize >= 26 || canvas.overWorld) {
      // Titles, and anything over the busy ground of a race, stand out with a shadow.
      const float d = 2.0f * scale_;
      canvas.LabelIn(w.text->text, canvas.FontPixels(w.text->fontSize, lockBadge ? 0.8f : 1.0f),
                     {0, 0, 0, 150}, {box.x + d, box.y + d, box.w, box.h});
    }
    const int px = canvas.FontPixels(w.text->fontSize, lockBadge ? 0.8f : 1.0f);
    const TextCache::Entry* e = canvas.LabelIn(w.text->text, px, ink, box);
    if (e != nullptr) {
      p.textRect = {box.cx() - static_cast<float>(e->w) * 0.5f,
                    box.cy() - static_cast<float>(e->h) * 0.5f, static_cast<float>(e->w),
                    static_cast<float>(e->h)};
      p.textFits = e->fits;
    }
  }
}

// The speed dial: a gauge round the game's own number, with its unit.
void UiLayer::DrawDial(const Canvas& canvas, const Rect& rc, const SpeedMeter& dial) {
  Painter& paint = *canvas.paint;
  constexpr float kPi = 3.14159265f;
  const SDL_FPoint c{rc.cx(), rc.cy()};
  const float r = std::min(rc.w, rc.h) * 0.5f;
  // The gauge reads the number the dial shows, in km/h, up to a coach's flat-out speed.
  constexpr float kFullScale = 240.0f;
  const float kmh = dial.busSpeedText != nullptr
                        ? static_cast<float>(std::atof(dial.busSpeedText->text.c_str()))
                        : dial.BusSpeed;
  const float f = std::clamp(kmh / kFullScale, 0.0f, 1.0f);
  const float from = 0.75f * kPi, sweep = 1.5f * kPi;
  paint.FillDisc({c.x, c.y + 3 * scale_}, r, {0, 0, 0, 100});
  paint.FillDisc(c, r, {22, 26, 34, 235});
  paint.Arc(c, r * 0.82f, r * 0.12f, from, from + sweep, {60, 66, 80, 255});
  if (f > 0.0f) {
    const SDL_Color hot = Mix({80, 200, 110, 255}, {240, 70, 50, 255}, f);
    paint.Arc(c, r * 0.82f, r * 0.12f, from, from + sweep * f, hot);
  }
  for (int k = 0; k <= 10; ++k) {
    const float a = from + sweep * static_cast<float>(k) / 10.0f;
    const SDL_FPoint o{c.x + std::cos(a) * r * 0.96f, c.y + std::sin(a) * r * 0.96f};
    const SDL_FPoint i{c.x + std::cos(a) * r * 0.88f, c.y + std::sin(a) * r * 0.88f};
    paint.Segment(i, o, std::max(1.0f, 2.0f * scale_), {200, 204, 214, 255});
  }
  const float a = from + sweep * f;
  paint.Segment(c, {c.x + std::cos(a) * r * 0.7f, c.y + std::sin(a) * r * 0.7f},
                std::max(2.0f, 4.0f * scale_), {250, 90, 60, 255});
  paint.FillDisc(c, r * 0.09f, {230, 230, 236, 255});
  canvas.Label("km/h", canvas.FontPixels(13), {180, 186, 200, 255}, c.x, rc.y + rc.h * 0.86f);
}

// The last drawn control or visible image under the pointer is on top; it takes the press,
// for its own button or that of the button it belongs to.
UiLayer::Hit UiLayer::HitAt(float x, float y) const {
  Hit hit;
  for (const Placed& p : placed_) {
    if (p.covered) continue;
    const Widgets& w = p.widgets;
    const bool visibleImage = Live(w.image) && w.image->color.a > 0.01f;
    if ((visibleImage || p.ownButton() || w.slider != nullptr) && p.rect.Contains(x, y)) {
      hit.top = p.object;
      hit.button = p.owner;
      hit.script = w.script;
    }
  }
  return hit;
}

}  // namespace app::window
