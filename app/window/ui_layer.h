#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/screen_layout.h"
#include "app/window/canvas.h"
#include "app/window/draw_types.h"

class SpeedMeter;

namespace app::window {

using app::Placed;
using app::Widgets;
using app::WidgetsOf;

// The UI objects of the scene, laid out in the safe area and drawn over the world.
class UiLayer {
 public:
  using Hit = ScreenLayout::Hit;

  // Lays every active UI object out for a window of that size with these advertisements.
  void Layout(const engine::Engine& engine, int width, int height,
              const std::vector<adsdk::VisibleView>& views);
  void Draw(const Canvas& canvas);
  Hit HitAt(float x, float y) const { return layout_.HitAt(x, y); }

  void SetHover(std::uint64_t id) { hoverId_ = id; }
  void SetPressed(std::uint64_t id) { pressedId_ = id; }
  std::uint64_t pressed() const { return pressedId_; }

  const std::vector<Placed>& placed() const { return layout_.placed(); }
  const ScreenLayout& layout() const { return layout_; }
  float scale() const { return layout_.scale(); }

 private:
  void HideGuide();
  void DrawOne(const Canvas& canvas, Placed& p);
  void DrawButton(const Canvas& canvas, const Placed& p);
  Rect DialogCard(const Placed& dialog) const;
  void DrawDial(const Canvas& canvas, const Rect& rc, const SpeedMeter& dial);

  ScreenLayout layout_;
  float scale_ = 1.0f;    // of the object being drawn
  bool onPanel_ = false;  // the object being drawn stands on a card or a dialog
  std::uint64_t hoverId_ = 0;
  std::uint64_t pressedId_ = 0;
};

}  // namespace app::window
