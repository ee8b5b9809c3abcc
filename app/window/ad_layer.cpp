/*
 * Draws the simulated network's advertisements and tells the caller whether a press belonged to
 * one. Banner and rectangle views come from a list that Refresh stores and that drawing and
 * pressing share, so a press is tested against the views that were painted. The full-screen
 * advertisement is asked of the network anew at each draw and press.
 */
#include "app/window/ad_layer.h"

#include <array>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

namespace app::window {

void AdLayer::Refresh(std::uint64_t frame) {
  // Frames 0, 10, 20 and so on fetch the list. A view that appears on frame 11 is therefore drawn
  // from frame 20 on.
  if (frame % 10 != 0) return;
  views_ = ShowingViews();
}

bool AdLayer::fullScreenShowing() const {
  const adsdk::SimulatedNetwork& net = adsdk::SimulatedNetwork::Get();
  return net.IsShowing(adsdk::Format::Interstitial) || net.IsShowing(adsdk::Format::Rewarded) ||
         net.IsShowing(adsdk::Format::AppOpen);
}

Rect AdLayer::ViewRect(const adsdk::VisibleView& v, int width, int height) {
  return AdViewRect(v, width, height);
}

void AdLayer::DrawViews(const Canvas& canvas) const {
  for (const adsdk::VisibleView& v : views_) {
    const Rect rc = ViewRect(v, canvas.width, canvas.height);
    canvas.paint->Fill(rc, {244, 244, 236, 255});
    canvas.paint->Outline(rc, {150, 150, 140, 255});
    canvas.Label(v.format == adsdk::Format::Rectangle ? "Test ad: rectangle" : "Test ad: banner",
                 canvas.FontPixels(16), {70, 70, 60, 255}, rc.cx(), rc.cy());
  }
}

Rect AdLayer::CloseRect(const Canvas& canvas) {
  // At scale 1 in a window 1280 wide, the box starts at x = 1280 - 44 - 18 = 1218 and y = 18.
  // Drawing and pressing both take it from here, which keeps the cross and its press area
  // together.
  const float side = 44.0f * canvas.uiScale;
  const float margin = 18.0f * canvas.uiScale;
  return {static_cast<float>(canvas.width) - side - margin, margin, side, side};
}

void AdLayer::DrawFullScreen(const Canvas& canvas) const {
  if (!fullScreenShowing()) return;
  adsdk::SimulatedNetwork& net = adsdk::SimulatedNetwork::Get();
  const std::optional<adsdk::ShownAd> ad = net.Showing();
  if (!ad) return;
  Painter& paint = *canvas.paint;
  const float w = static_cast<float>(canvas.width), h = static_cast<float>(canvas.height);
  const float s = canvas.uiScale;
  // The fill is opaque and covers the window, so this pass has to come after the world and the UI.
  paint.Fill({0, 0, w, h}, {14, 16, 24, 255});
  const Rect card{w * 0.2f, h * 0.22f, w * 0.6f, h * 0.5f};
  paint.FillRounded(card, 18.0f * s, {236, 238, 244, 255});
  const SDL_Color ink{30, 34, 48, 255};
  std::string_view kind = "Interstitial";
  if (ad->format == adsdk::Format::Rewarded) kind = "Rewarded";
  if (ad->format == adsdk::Format::AppOpen) kind = "App open";
  canvas.Label("Test advertisement", canvas.FontPixels(40), ink, card.cx(),
               card.y + card.h * 0.28f);
  canvas.Label(kind, canvas.FontPixels(24), {90, 96, 120, 255}, card.cx(), card.y + card.h * 0.5f);
  canvas.Label(ad->unitId, canvas.FontPixels(14), {120, 126, 150, 255}, card.cx(),
               card.y + card.h * 0.66f);

  if (ad->format == adsdk::Format::Rewarded) {
    // Watching to the end earns the reward; the network grants it by itself unless the
    // run is in manual mode, where watching it out here does.
    const double left = adsdk::SimulatedNetwork::kAutoCloseSeconds - ad->secondsOnScreen;
    // This drawing pass can change the network's state. Once the network reports the reward as
    // granted, the test skips the call.
    if (!ad->rewardGranted && left <= 0.0 && net.manual()) net.GrantReward();
    std::array<char, 48> buffer{};
    std::string_view line = "Reward earned";
    if (!ad->rewardGranted && left > 0.0) {
      // Rounding up makes 4.2 seconds read as 5, and the last second shows 1 until the earned line
      // replaces it.
      const auto r = fmt::format_to_n(buffer.data(), buffer.size(), "Reward in {} s",
                                      static_cast<int>(std::ceil(left)));
      line = std::string_view(buffer.data(), r.size);
    }
    canvas.Label(line, canvas.FontPixels(22), {40, 140, 60, 255}, card.cx(),
                 card.y + card.h * 0.84f);
  }

  const Rect close = CloseRect(canvas);
  const SDL_FPoint c{close.cx(), close.cy()};
  paint.FillDisc(c, close.w * 0.5f, {240, 240, 240, 235});
  const float arm = close.w * 0.22f;
  const SDL_Color cross{30, 30, 30, 255};
  paint.Segment({c.x - arm, c.y - arm}, {c.x + arm, c.y + arm}, 3.0f * s, cross);
  paint.Segment({c.x - arm, c.y + arm}, {c.x + arm, c.y - arm}, 3.0f * s, cross);
}

bool AdLayer::Press(const Canvas& canvas, float x, float y) const {
  adsdk::SimulatedNetwork& net = adsdk::SimulatedNetwork::Get();
  if (net.Showing()) {  // the advertisement covers the game
    // A press outside the close box is still reported as taken, so the game beneath does not react
    // to it.
    if (CloseRect(canvas).Contains(x, y)) net.Close();
    return true;
  }
  // The loop ends at the first view that contains the point, so one press makes at most one click.
  for (const adsdk::VisibleView& v : views_) {
    if (ViewRect(v, canvas.width, canvas.height).Contains(x, y)) {
      net.Click(v.format);
      return true;
    }
  }
  return false;
}

}  // namespace app::window
