#include "app/window/ui_layer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "app/level_view.h"
#include "app/window/pictures.h"
#include "app/window/stunt_pictures.h"
#include "content/level_scene.h"
#include "engine/engine.h"
#include "engine/gameobject.h"
#include "engine/script.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "levelscreens/pause_menu_script.h"
#include "race/speed_meter.h"
#include "stuntphysics/bus.h"
#include "stuntphysics/controls.h"

namespace app::window {
namespace {

constexpr SDL_Color kButtonColour{44, 104, 196, 255};
constexpr SDL_Color kChosenFill{236, 146, 18, 255};
constexpr SDL_Color kChosenRing{255, 236, 150, 255};
constexpr SDL_Color kBarBack{40, 44, 54, 255};
constexpr SDL_Color kBarFill{86, 196, 104, 255};

bool Live(const engine::Behaviour* b) {
  return b != nullptr && b->isActiveAndEnabled();
}

}  // namespace

void UiLayer::Layout(const engine::Engine& engine, int width, int height,
                     const std::vector<adsdk::VisibleView>& views) {
  layout_.Layout(engine, width, height, views);
  HideGuide();
}

// The driving hint is about the bus: on foot it is wrong, and over a dialog it is in the
// way. It stays active for the game; the window neither shows it nor lets it be pressed.
void UiLayer::HideGuide() {
  std::vector<Placed>& placed = layout_.placed();
  const content::LevelScene* level = content::LevelScene::current;
  const engine::GameObject* walker = level != nullptr ? level->mission.player : nullptr;
  bool hide = walker != nullptr && walker->activeInHierarchy();
  for (const Placed& p : placed) hide = hide || (p.panel && p.wholeScreen && !p.covered);
  if (!hide) return;
  for (auto it = placed.begin(); it != placed.end(); ++it) {
    if (dynamic_cast<const guide*>(it->widgets.script) == nullptr) continue;
    const int depth = it->depth;
    it->covered = true;
    for (auto child = it + 1; child != placed.end() && child->depth > depth; ++child) {
      child->covered = true;
    }
  }
}

void UiLayer::Draw(const Canvas& canvas) {
  Canvas here = canvas;
  int panelDepth = -1;  // of the panel being drawn into, if any
  for (Placed& p : layout_.placed()) {
    if (p.depth <= panelDepth) panelDepth = -1;
    if (p.covered) continue;
    onPanel_ = panelDepth >= 0;
    if (p.panel && panelDepth < 0) panelDepth = p.depth;
    // A panel beside a rectangle is drawn at its own scale, its texts too.
    scale_ = p.scale;
    here.uiScale = p.scale;
    DrawOne(here, p);
  }
}

// A dialog's card over a level: in the middle of where its content stands, and big enough
// for all of it (a portrait column of buttons runs wider and lower than the landscape row).
Rect UiLayer::DialogCard(const Placed& dialog) const {
  const float s = dialog.scale;
  const Rect& area = dialog.content;
  const float width = std::min(840.0f * s, area.w);
  Rect card{area.cx() - width * 0.5f, area.y + area.h * 0.1f, width, area.h * 0.74f};
  const float pad = 16.0f * s;
  const std::vector<Placed>& placed = layout_.placed();
  for (const Placed* q = &dialog + 1; q != placed.data() + placed.size() && q->depth > dialog.depth;
       ++q) {
    const float left = std::min(card.x, q->rect.x - pad);
    const float top = std::min(card.y, q->rect.y - pad);
    card.w = std::max(card.right(), q->rect.right() + pad) - left;
    card.h = std::max(card.bottom(), q->rect.bottom() + pad) - top;
    card.x = left;
    card.y = top;
  }
  // Within the dialog's own rectangle, the safe area.
  const Rect& in = dialog.rect;
  const float left = std::max(card.x, in.x), top = std::max(card.y, in.y);
  return {left, top, std::min(card.right(), in.right()) - left,
          std::min(card.bottom(), in.bottom()) - top};
}

void UiLayer::DrawButton(const Canvas& canvas, const Placed& p) {
  Painter& paint = *canvas.paint;
  const Widgets& w = p.widgets;
  const Rect& rc = p.rect;
  const bool live = w.button->interactable;
  SDL_Color c = Live(w.image) ? Opaque(ToSdl(w.image->color)) : kButtonColour;
  // White is the engine's default colour for an image: a plain button then.
  if (c.r == 255 && c.g == 255 && c.b == 255) c = kButtonColour;
  // The chosen value is lit, never dimmed: a bright amber that no usable or greyed button has.
  if (p.chosen) c = kChosenFill;
  if (!live && !p.chosen) {
    c = Greyed(c);
  } else if (p.object->id() == hoverId_) {
    c = Scaled(c, pressedId_ == p.object->id() ? 0.82f : 1.15f);
  }
  const float radius = std::min(rc.h * 0.3f, 14.0f * scale_);
  const float drop = 3.0f * scale_;
  if (canvas.overWorld && !onPanel_) {
    // Over the world a button sits on a dark rim, so it reads as a control and not as
    // part of the track or the sky behind it.
    const float rim = 3.0f * scale_;
    paint.FillRounded({rc.x - rim, rc.y - rim, rc.w + 2 * rim, rc.h + 2 * rim + drop}, radius + rim,
                      {8, 12, 22, 150});
  }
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
    } else if (p.panel && p.wholeScreen && canvas.overWorld) {
      // A dialog over a level: the level dimmed behind a card round where its content stands
      // (beside the rectangle's place, when it keeps one).
      paint.Fill(rc, {6, 8, 16, 150});
      const Rect card = DialogCard(p);
      const float radius = 22.0f * scale_;
      paint.FillRounded({card.x + 5 * scale_, card.y + 8 * scale_, card.w, card.h}, radius,
                        {0, 0, 0, 120});
      paint.FillRounded(card, radius, {70, 100, 160, 255});
      paint.FillRounded(
          {card.x + 3 * scale_, card.y + 3 * scale_, card.w - 6 * scale_, card.h - 6 * scale_},
          radius, {34, 52, 92, 255});
    } else if (p.panel && p.wholeScreen) {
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
    const int px = canvas.FontPixels(w.text->fontSize, lockBadge ? 0.8f : 1.0f);
    if (canvas.overWorld && !button && !p.panel && !onPanel_) {
      // A label straight over the world (the time, the goal) may stand on a white cloud:
      // a dark outline keeps it readable on any sky.
      const float d = 1.5f * scale_;
      constexpr std::array<SDL_FPoint, 5> kAround{
          {{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}, {1.4f, 1.4f}}};
      for (const SDL_FPoint o : kAround) {
        canvas.LabelIn(w.text->text, px, {10, 14, 24, 200},
                       {box.x + o.x * d, box.y + o.y * d, box.w, box.h});
      }
    } else if (w.text->fontSize >= 26 || canvas.overWorld) {
      // Titles, and anything over the busy ground of a race, stand out with a shadow.
      const float d = 2.0f * scale_;
      canvas.LabelIn(w.text->text, px, {0, 0, 0, 150}, {box.x + d, box.y + d, box.w, box.h});
    }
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

}  // namespace app::window
