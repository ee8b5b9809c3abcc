#pragma once

#include "gamestate/reward_listener.h"

namespace frontend {
using gamestate::RewardListener;
}  // namespace frontend
