#pragma once

#include "gamestate/screen_common.h"

// The front end's screens use the shared show/hide and cue helpers of the game state.
namespace frontend {
using gamestate::BrowseCue;
using gamestate::ClickCue;
using gamestate::Hide;
using gamestate::ParseWholeNumber;
using gamestate::Show;
}  // namespace frontend
