/*
 * Shows the open achievements or best results as a card over a darkened game, and closes it again.
 * Neither function keeps state: both ask engine::PlayerViews what is open, so drawing returns at
 * once when nothing is.
 */
#include "app/window/player_view_layer.h"

#include <algorithm>

#include "engine/platform.h"

namespace app::window {

void DrawPlayerView(const Canvas& canvas, const Rect& safe) {
  using engine::PlayerViews;
  const PlayerViews::View open = PlayerViews::open();
  if (open == PlayerViews::View::None) return;
  const bool achievements = open == PlayerViews::View::Achievements;
  const float w = static_cast<float>(canvas.width), h = static_cast<float>(canvas.height);
  const float s = canvas.uiScale;
  // Covers the whole canvas, while the card below is placed within the safe area.
  canvas.paint->Fill({0, 0, w, h}, {10, 14, 22, 235});
  // Clear of any banner on show, as the screens are.
  const Rect card{safe.x + safe.w * 0.18f, safe.y + safe.h * 0.1f, safe.w * 0.64f, safe.h * 0.8f};
  canvas.paint->FillRounded(card, 16.0f * s, {240, 242, 248, 255});
  canvas.Label(achievements ? "Achievements" : "Best results", canvas.FontPixels(34),
               {30, 34, 48, 255}, card.cx(), card.y + 40.0f * s);
  const auto& lines = PlayerViews::lines();
  // At least one, so an empty list does not divide by zero below.
  const float rows = static_cast<float>(std::max<std::size_t>(lines.size(), 1));
  // Rows shrink to fit a long list. At scale 1 with a 576 high card, 12 rows get 456 / 12 = 38
  // each, while 5 rows stop at 44.
  const float row = std::min(44.0f * s, (card.h - 120.0f * s) / rows);
  float y = card.y + 100.0f * s;
  for (const engine::RecordLine& line : lines) {
    // Earned achievements and every best result in green; the rest still to do, in grey.
    const SDL_Color ink =
        !achievements || line.achieved ? SDL_Color{30, 90, 50, 255} : SDL_Color{120, 124, 140, 255};
    canvas.Label(line.title, canvas.FontPixels(20), ink, card.x + card.w * 0.36f, y);
    canvas.Label(line.value, canvas.FontPixels(20), ink, card.x + card.w * 0.8f, y);
    y += row;
  }
  canvas.Label("Press anywhere to close", canvas.FontPixels(14), {110, 114, 130, 255}, card.cx(),
               card.y + card.h - 24.0f * s);
}

bool ClosePlayerView() {
  if (engine::PlayerViews::open() == engine::PlayerViews::View::None) return false;
  engine::PlayerViews::Close();
  return true;
}

}  // namespace app::window
