#include "app/screen_layout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "ads/ad_manager.h"
#include "ads/show_hide_rectangle_ads.h"
#include "engine/engine.h"
#include "engine/gameobject.h"
#include "engine/script.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "frontend/mode_selection.h"

namespace app {
namespace {

// Reference pixels kept between two buttons side by side, between a dialog's edge and its
// buttons, and between an advertisement and what is laid out beside it.
constexpr float kButtonGap = 8.0f;
constexpr float kDialogMargin = 6.0f;
constexpr float kAdMargin = 12.0f;
// Reference pixels kept clear either side of a stacked button as wide as a portrait panel.
constexpr float kPortraitMargin = 40.0f;
// The tallest an adaptive banner grows, in units.
constexpr float kAdaptiveBannerMostHeight = 90.0f;

bool Live(const engine::Behaviour* b) {
  return b != nullptr && b->isActiveAndEnabled();
}

// A rectangle the size of the reference screen, centred, fills its parent whatever the
// parent's shape: a whole-screen panel stays whole in any window and safe area.
bool FillsParent(const engine::UIRect& ui) {
  return ui.anchor.x == 0.5f && ui.anchor.y == 0.5f && ui.offset.x == 0.0f && ui.offset.y == 0.0f &&
         ui.size.x == kReferenceLong && ui.size.y == kReferenceShort;
}

Rect Place(const engine::UIRect& ui, const Rect& parent, float scale) {
  if (FillsParent(ui)) return parent;
  const float w = ui.size.x * scale, h = ui.size.y * scale;
  const float cx = parent.x + ui.anchor.x * parent.w + ui.offset.x * scale;
  const float cy = parent.y + ui.anchor.y * parent.h + ui.offset.y * scale;
  return {cx - w * 0.5f, cy - h * 0.5f, w, h};
}

// Anchored near an edge of a window wider or narrower than the reference screen, a widget
// would stand partly outside the area it is laid out in; it moves in, keeping its size.
Rect KeptIn(Rect rc, const Rect& area) {
  if (rc.w <= area.w) rc.x = std::clamp(rc.x, area.x, area.right() - rc.w);
  if (rc.h <= area.h) rc.y = std::clamp(rc.y, area.y, area.bottom() - rc.h);
  return rc;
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

std::string PathOf(const engine::GameObject& o) {
  std::string path = o.name;
  for (const engine::Transform* up = o.transform().parent(); up != nullptr; up = up->parent()) {
    path = up->gameObject().name + "/" + path;
  }
  return path;
}

bool IsAncestor(const engine::GameObject& maybe, const engine::GameObject& o) {
  for (const engine::Transform* up = o.transform().parent(); up != nullptr; up = up->parent()) {
    if (&up->gameObject() == &maybe) return true;
  }
  return false;
}

// The rectangle's place in the window: the view on show, or where the manager would show
// one, so a panel keeps its place free before the advertisement arrives.
Rect RectanglePlace(const std::vector<adsdk::VisibleView>& views, int width, int height) {
  for (const adsdk::VisibleView& v : views) {
    if (v.format == adsdk::Format::Rectangle) return AdViewRect(v, width, height);
  }
  adsdk::VisibleView v;
  v.format = adsdk::Format::Rectangle;
  v.size = adsdk::AdSize::MediumRectangle();
  v.position = AdManagerConfig{}.rectangleAdPosition;
  if (const AdManager* ads = AdManager::Instance()) v.position = ads->config.rectangleAdPosition;
  return AdViewRect(v, width, height);
}

}  // namespace

bool Portrait(float width, float height) {
  return height > width;
}

float ReferenceScale(float width, float height, bool portrait) {
  const float refW = portrait ? kReferenceShort : kReferenceLong;
  const float refH = portrait ? kReferenceLong : kReferenceShort;
  return std::max(std::min(width / refW, height / refH), 0.01f);
}

Rect AdViewRect(const adsdk::VisibleView& v, int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float unit = ReferenceScale(w, h, Portrait(w, h));
  float bw = static_cast<float>(v.size.width) * unit;
  float bh = static_cast<float>(v.size.height > 0 ? v.size.height : 50) * unit;
  if (v.size.kind == adsdk::AdSize::Kind::AnchoredAdaptive) {
    // Asked for the screen's whole width: the window's.
    if (v.size.width <= 0 || v.size.width >= adsdk::SimulatedNetwork::kScreenShortSide) bw = w;
    bh = std::min(bh, kAdaptiveBannerMostHeight * unit);
  } else if (v.size.width <= 0) {
    bw = w;
  }
  bw = std::min(bw, w);
  bh = std::min(bh, h);
  float x = (w - bw) * 0.5f, y = h - bh;
  switch (v.position) {
    case adsdk::AdPosition::Top:
      y = 0;
      break;
    case adsdk::AdPosition::Bottom:
      break;
    case adsdk::AdPosition::TopLeft:
      x = 0;
      y = 0;
      break;
    case adsdk::AdPosition::TopRight:
      x = w - bw;
      y = 0;
      break;
    case adsdk::AdPosition::BottomLeft:
      x = 0;
      break;
    case adsdk::AdPosition::BottomRight:
      x = w - bw;
      break;
    case adsdk::AdPosition::Center:
      y = (h - bh) * 0.5f;
      break;
  }
  return {x, y, bw, bh};
}

std::vector<adsdk::VisibleView> ShowingViews() {
  adsdk::SimulatedNetwork& net = adsdk::SimulatedNetwork::Get();
  if (net.IsShowing(adsdk::Format::Banner) || net.IsShowing(adsdk::Format::Rectangle)) {
    return net.VisibleViews();
  }
  return {};
}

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
      if (dynamic_cast<ShowHideRectangleAds*>(sc) != nullptr) {
        w.asksForRectangle = true;
      } else if (w.script == nullptr) {
        w.script = sc;
      }
    }
  }
  return w;
}

void ScreenLayout::Layout(const engine::Engine& engine, int width, int height,
                          const std::vector<adsdk::VisibleView>& views) {
  placed_.clear();
  adRects_.clear();
  const float w = static_cast<float>(std::max(width, 1));
  const float h = static_cast<float>(std::max(height, 1));
  screen_ = {0, 0, w, h};
  portrait_ = Portrait(w, h);
  // Banners take a strip of the window across; the UI keeps to the rest.
  safe_ = screen_;
  for (const adsdk::VisibleView& v : views) {
    const Rect rc = AdViewRect(v, width, height);
    adRects_.push_back(rc);
    if (v.format != adsdk::Format::Banner) continue;
    if (rc.cy() < safe_.cy()) {
      const float top = std::max(safe_.y, rc.bottom());
      safe_.h -= top - safe_.y;
      safe_.y = top;
    } else {
      safe_.h = std::min(safe_.bottom(), rc.y) - safe_.y;
    }
  }
  scale_ = ReferenceScale(safe_.w, safe_.h, portrait_);

  // Beside the rectangle's place: the side of it, or the part above or below it, whichever
  // holds the screen at the larger scale.
  const Rect r = RectanglePlace(views, width, height);
  const float m = kAdMargin * ReferenceScale(w, h, portrait_);
  const std::array<Rect, 4> sides = {
      Rect{safe_.x, safe_.y, r.x - m - safe_.x, safe_.h},
      Rect{r.right() + m, safe_.y, safe_.right() - r.right() - m, safe_.h},
      Rect{safe_.x, safe_.y, safe_.w, r.y - m - safe_.y},
      Rect{safe_.x, r.bottom() + m, safe_.w, safe_.bottom() - r.bottom() - m}};
  beside_ = safe_;
  besideScale_ = scale_;
  if (r.Overlaps(safe_)) {
    besideScale_ = 0.0f;
    for (const Rect& side : sides) {
      if (side.w <= 0.0f || side.h <= 0.0f) continue;
      const float s = ReferenceScale(side.w, side.h, portrait_);
      if (s > besideScale_) {
        besideScale_ = s;
        beside_ = side;
      }
    }
  }

  for (const auto& o : engine.objects()) {
    if (o->transform().parent() == nullptr && o->activeInHierarchy()) {
      Walk(*o, nullptr, safe_, scale_, safe_, nullptr, 0, nullptr);
    }
  }
  // Before the buttons are listed, so their indices hold for the rest of the frame.
  DialogsOnTop();
  KeepButtonsApart();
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
void ScreenLayout::Walk(engine::GameObject& o, engine::GameObject* parentObject, const Rect& parent,
                        float scale, const Rect& bounds, engine::Button* owner, int depth,
                        const Rect* forced) {
  Rect rc = parent;
  Rect inner = parent;
  Rect area = bounds;
  bool wholeScreen = false;  // a menu or a dialog over the whole screen, not a card
  if (const auto* ui = o.GetComponent<engine::UIRect>()) {
    wholeScreen = FillsParent(*ui);
    Placed p{};
    p.widgets = WidgetsOf(o);
    if (p.widgets.asksForRectangle) {
      // A whole-screen panel keeps its backdrop and lays its content out beside the
      // rectangle; a card moves there whole.
      scale = besideScale_;
      rc = FillsParent(*ui) ? parent : KeptIn(Place(*ui, beside_, scale), beside_);
      inner = FillsParent(*ui) ? beside_ : rc;
      area = beside_;
    } else if (forced != nullptr) {
      rc = *forced;
      inner = rc;
    } else {
      rc = Place(*ui, parent, scale);
      // A card wider or taller than the area (a landscape dialog in a portrait window)
      // shrinks to fit it, its content with it.
      if (!FillsParent(*ui) && (rc.w > bounds.w || rc.h > bounds.h)) {
        scale *= std::min(bounds.w / rc.w, bounds.h / rc.h);
        rc = Place(*ui, parent, scale);
      }
      rc = KeptIn(rc, bounds);
      inner = rc;
    }
    p.object = &o;
    p.parent = parentObject;
    p.rect = rc;
    p.content = inner;
    p.owner = owner;
    p.depth = depth;
    p.scale = scale;
    // Whole rectangles passed down from the safe area: the same floats, compared exactly.
    p.wholeScreen =
        wholeScreen && rc.x == safe_.x && rc.y == safe_.y && rc.w == safe_.w && rc.h == safe_.h;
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
  const std::size_t mark = stacked_.size();
  if (portrait_ && wholeScreen) StackRows(o, inner, scale);
  for (engine::Transform* child : o.transform().children()) {
    engine::GameObject& g = child->gameObject();
    if (!g.activeInHierarchy()) continue;
    const Rect* own = nullptr;
    for (std::size_t k = mark; k < stacked_.size(); ++k) {
      if (stacked_[k].first == &g) own = &stacked_[k].second;
    }
    Walk(g, parentObject, inner, scale, area, owner, depth + 1, own);
  }
  stacked_.resize(mark);
}

// A portrait window is too narrow for a menu's row of buttons side by side: on a whole-screen
// panel, a row of two to four wide buttons becomes a column down its middle, in the row's order
// from left to right, from where the row stood downwards and kept inside the panel; a row or a
// lone button below a column moves down under it.
void ScreenLayout::StackRows(const engine::GameObject& o, const Rect& inner, float scale) {
  struct Member {
    const engine::GameObject* object;
    const engine::UIRect* ui;
  };
  std::array<Member, 16> row{};
  std::array<bool, 64> taken{};
  const auto& children = o.transform().children();
  const std::size_t count = std::min<std::size_t>(children.size(), taken.size());
  auto wideButton = [](const engine::GameObject& g, const engine::UIRect*& ui) {
    ui = g.GetComponent<engine::UIRect>();
    const auto* b = g.GetComponent<engine::Button>();
    return ui != nullptr && Live(b) && g.activeInHierarchy() && !FillsParent(*ui) &&
           ui->size.x > 1.5f * ui->size.y;
  };
  // The columns made so far: a row that stood below one of them starts under it, and so does a
  // lone button that the column would now cover.
  std::array<Rect, 16> columns{};
  std::size_t columnCount = 0;
  std::array<bool, 64> stacked{};
  for (std::size_t i = 0; i < count; ++i) {
    const engine::UIRect* first = nullptr;
    if (taken[i] || !wideButton(children[i]->gameObject(), first)) continue;
    std::size_t n = 0;
    row[n++] = {&children[i]->gameObject(), first};
    for (std::size_t k = i + 1; k < count && n < row.size(); ++k) {
      const engine::UIRect* ui = nullptr;
      if (taken[k] || !wideButton(children[k]->gameObject(), ui)) continue;
      if (ui->anchor.y != first->anchor.y || ui->offset.y != first->offset.y) continue;
      taken[k] = true;
      row[n++] = {&children[k]->gameObject(), ui};
    }
    if (n < 2 || n > 4) continue;
    std::sort(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(n),
              [](const Member& a, const Member& b) { return a.ui->anchor.x < b.ui->anchor.x; });
    const float gap = kButtonGap * scale;
    const float margin = kPortraitMargin * scale;
    float total = -gap;
    for (std::size_t k = 0; k < n; ++k) total += row[k].ui->size.y * scale + gap;
    const float centre = inner.y + first->anchor.y * inner.h + first->offset.y * scale;
    // From where the row stood downwards, so the row's title above it stays clear.
    const float top = centre - row[0].ui->size.y * scale * 0.5f;
    float y = std::min(top, inner.bottom() - kDialogMargin * scale - total);
    y = std::max(y, inner.y + kDialogMargin * scale);
    for (std::size_t c = 0; c < columnCount; ++c) {
      if (columns[c].y <= top) y = std::max(y, columns[c].bottom() + gap);
    }
    // Each button keeps its width, as the buttons of a column already there do, unless the
    // panel is narrower.
    const float most = std::max(inner.w - 2.0f * margin, 4.0f);
    const std::size_t firstOfRow = stacked_.size();
    for (std::size_t k = 0; k < n; ++k) {
      const float w = std::min(row[k].ui->size.x * scale, most);
      const float h = row[k].ui->size.y * scale;
      stacked_.emplace_back(row[k].object, Rect{inner.cx() - w * 0.5f, y, w, h});
      y += h + gap;
    }
    if (columnCount < columns.size()) {
      Rect& c = columns[columnCount++];
      c = stacked_[firstOfRow].second;
      for (std::size_t k = firstOfRow; k < stacked_.size(); ++k) {
        const Rect& r = stacked_[k].second;
        const float l = std::min(c.x, r.x), rr = std::max(c.right(), r.right());
        c = Rect{l, c.y, rr - l, r.bottom() - c.y};
      }
    }
    for (std::size_t m = 0; m < n; ++m) {
      for (std::size_t k = 0; k < count; ++k) {
        if (row[m].object == &children[k]->gameObject()) stacked[k] = true;
      }
    }
    // A mark beside a button of the row (the tick of the chosen option) goes with the nearest
    // button, before its left end.
    for (std::size_t k = 0; k < count; ++k) {
      const engine::GameObject& g = children[k]->gameObject();
      const auto* ui = g.GetComponent<engine::UIRect>();
      if (ui == nullptr || g.GetComponent<engine::Button>() != nullptr || FillsParent(*ui) ||
          ui->anchor.y != first->anchor.y || ui->offset.y != first->offset.y) {
        continue;
      }
      std::size_t nearest = 0;
      for (std::size_t m = 1; m < n; ++m) {
        if (std::abs(row[m].ui->anchor.x - ui->anchor.x) <
            std::abs(row[nearest].ui->anchor.x - ui->anchor.x)) {
          nearest = m;
        }
      }
      const Rect& b = stacked_[firstOfRow + nearest].second;
      const float mw = ui->size.x * scale, mh = ui->size.y * scale;
      const float mx = std::max(inner.x, b.x - 2.0f * kButtonGap * scale - mw);
      stacked_.emplace_back(&g, Rect{mx, b.cy() - mh * 0.5f, mw, mh});
    }
  }
  // A lone button that a column now covers goes down under that column.
  const float gap = kButtonGap * scale;
  for (std::size_t k = 0; k < count; ++k) {
    const engine::GameObject& g = children[k]->gameObject();
    const auto* ui = g.GetComponent<engine::UIRect>();
    if (stacked[k] || ui == nullptr || !Live(g.GetComponent<engine::Button>()) ||
        !g.activeInHierarchy() || FillsParent(*ui)) {
      continue;
    }
    const Rect r = Place(*ui, inner, scale);
    for (std::size_t c = 0; c < columnCount; ++c) {
      const Rect& col = columns[c];
      const bool beside = r.right() <= col.x || r.x >= col.right();
      if (beside || r.cy() <= col.y || r.y >= col.bottom() + gap) continue;
      stacked_.emplace_back(&g, Rect{r.x, col.bottom() + gap, r.w, r.h});
      break;
    }
  }
}

// Buttons side by side on one panel keep a gap, and a dialog's buttons stay inside it.
void ScreenLayout::KeepButtonsApart() {
  std::vector<std::size_t>& buttons = buttons_;
  buttons.clear();
  for (std::size_t i = 0; i < placed_.size(); ++i) {
    if (placed_[i].ownButton()) buttons.push_back(i);
  }
  for (std::size_t bi = 0; bi < buttons.size(); ++bi) {
    Placed& a = placed_[buttons[bi]];
    const float gap = kButtonGap * a.scale;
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
    const float margin = kDialogMargin * b.scale;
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
// controls and labels made after it too), with what it holds, and so does what is drawn above
// it in the order every check of what covers what reads.
void ScreenLayout::DialogsOnTop() {
  std::vector<const engine::GameObject*>& dialogs = dialogs_;
  dialogs.clear();
  for (const Placed& p : placed_) {
    if (p.panel && p.wholeScreen) dialogs.push_back(p.object);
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
void ScreenLayout::MarkCovered() {
  for (std::size_t i = 0; i < placed_.size(); ++i) {
    const Placed& top = placed_[i];
    if (!top.panel) continue;
    for (std::size_t k = 0; k < i; ++k) {
      Placed& under = placed_[k];
      // Its own ancestors are drawn before it but are not under it.
      if (under.rect.Inside(top.rect) && !under.covered &&
          !IsAncestor(*under.object, *top.object)) {
        under.covered = true;
      }
    }
  }
}

bool ScreenLayout::IsChosen(const engine::GameObject& button) {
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

const Placed* ScreenLayout::Find(const engine::GameObject& o) const {
  for (const Placed& p : placed_) {
    if (p.object == &o) return &p;
  }
  return nullptr;
}

std::string ScreenLayout::Covering(const engine::GameObject& o) const {
  const Placed* at = Find(o);
  if (at == nullptr) return "not on screen";
  const Rect& rc = at->rect;
  auto where = [&] {
    return fmt::format("at {:.0f},{:.0f} {:.0f}x{:.0f}", rc.x, rc.y, rc.w, rc.h);
  };
  if (at->covered) return fmt::format("hidden by a panel drawn over it, {}", where());
  if (!rc.Inside(screen_)) return fmt::format("not inside the window, {}", where());
  for (const Rect& ad : adRects_) {
    if (ad.Overlaps(rc)) {
      return fmt::format("under the advertisement at {:.0f},{:.0f} {:.0f}x{:.0f}, {}", ad.x, ad.y,
                         ad.w, ad.h, where());
    }
  }
  for (const Placed* p = at + 1; p != placed_.data() + placed_.size(); ++p) {
    if (p->panel && !p->covered && p->rect.Overlaps(rc) && !IsAncestor(o, *p->object)) {
      return fmt::format("under {}, {}", PathOf(*p->object), where());
    }
  }
  return {};
}

ScreenLayout::Hit ScreenLayout::HitAt(float x, float y) const {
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

}  // namespace app
