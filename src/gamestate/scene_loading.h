#pragma once

#include <string>
#include <string_view>

#include "engine/routine.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

// The loading routines every screen shares. Each one runs as a routine of the screen that
// starts it (Script::StartCoroutine), so it ends with that screen's object; none reports back.
namespace gamestate {

// The bar's value for a load progress of 0 to 1: the whole part of progress × 112, so that
// the 0.9 an unfinished load reports already fills a bar of 0 to 100.
int ProgressBarValue(float progress);

// Progress-bar load: loads `scene` asynchronously, switching in as soon as it is loaded, and
// moves `bar` (may be null) with the progress every frame. `resumeGameTime` sets the game
// time scale to 1 first (the splash, which may come after a frozen screen).
engine::Routine ProgressBarLoad(std::string scene, engine::Slider* bar,
                                bool resumeGameTime = false);

// What a screen shows while one of its panels replaces another.
struct LoadingDisplay {
  engine::GameObject* screen = nullptr;  // the screen's own object, hidden at the end
  engine::GameObject* panel = nullptr;   // the loading panel, hidden at the end
  engine::Slider* bar = nullptr;
  engine::Text* percentage = nullptr;  // " 100 %" at the end; may be null
  float timeToLoad = 1.0f;             // seconds of game time
  bool barFromZero = false;            // the bar restarts at 0 instead of where it stands
};

// Timed panel switch: fills the bar up to its maximum over `timeToLoad`, then writes the
// percentage, shows `toActivate` and hides the screen and the loading panel. Nothing loads.
// The bar starts where it stands, so a second switch on the same screen shows no movement.
engine::Routine TimedPanelSwitch(LoadingDisplay display, engine::GameObject* toActivate);

// " " + the bar's value + " %": what the percentage label reads after a switch.
std::string PercentageLabel(float barValue);

// Quick scene load: starts an asynchronous load of `scene` and ends one frame later; the
// starter has already shown its loading object.
engine::Routine QuickSceneLoad(std::string scene);

enum class LoadManner { AtOnce, Asynchronous };

// Waits `seconds` of game time, hides `hideFirst` (may be null), then loads `scene`.
engine::Routine DelayedLoad(std::string scene, double seconds, LoadManner manner,
                            engine::GameObject* hideFirst = nullptr);

// Immediate loads; the switch happens at the start of the next frame. False (and a log line)
// when the scene is not in the build list.
bool LoadNow(std::string_view scene);
bool LoadNow(int buildIndex);
// Reloads the running scene by its build position.
bool ReloadCurrentScene();

// The race scene of a game mode: "mode" + the mode in decimal ("mode1").
std::string RaceSceneName(int mode);

}  // namespace gamestate
