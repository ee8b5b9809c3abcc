#pragma once

#include <vector>

#include "adsdk/network.h"
#include "app/window/canvas.h"

namespace app::window {

// The simulated network's advertisements on screen: banner and rectangle views in their
// places, and the full-screen advertisement on display over everything.
class AdLayer {
 public:
  // Views are few and change rarely; asking a few times a second is plenty.
  void Refresh(std::uint64_t frame);
  void DrawViews(const Canvas& canvas) const;
  void DrawFullScreen(const Canvas& canvas) const;
  bool fullScreenShowing() const;
  // A press on an advertisement: the close control of the full-screen one, or a view.
  // True when the press was the advertisement's.
  bool Press(const Canvas& canvas, float x, float y) const;

  // Where a view sits in a window of that size.
  static Rect ViewRect(const adsdk::VisibleView& view, int width, int height);
  const std::vector<adsdk::VisibleView>& views() const { return views_; }

 private:
  static Rect CloseRect(const Canvas& canvas);
  std::vector<adsdk::VisibleView> views_;
};

}  // namespace app::window
