#pragma once

#include "app/window/canvas.h"

namespace app::window {

// The platform's achievements or leaderboard, drawn over the game while open. A press
// anywhere or the back key closes it, as on a phone. Its card keeps to the safe area.
void DrawPlayerView(const Canvas& canvas, const Rect& safe);
// True when a view was open and this closed it.
bool ClosePlayerView();

}  // namespace app::window
