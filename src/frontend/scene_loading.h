#pragma once

#include "gamestate/scene_loading.h"

// The front end's screens load through the shared loading routines of the game state.
namespace frontend {
using gamestate::DelayedLoad;
using gamestate::LoadingDisplay;
using gamestate::LoadManner;
using gamestate::LoadNow;
using gamestate::PercentageLabel;
using gamestate::ProgressBarLoad;
using gamestate::ProgressBarValue;
using gamestate::QuickSceneLoad;
using gamestate::RaceSceneName;
using gamestate::ReloadCurrentScene;
using gamestate::TimedPanelSwitch;
}  // namespace frontend
