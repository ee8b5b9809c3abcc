/*
 * Runs the pause dialog, the choice between steering buttons and wheel, the opening objective
 * dialog and a one-time hint. Freezing the level means setting the global time scale to 0, so each
 * way out of a dialog has to set it back to 1. A level begins frozen by
 * ObjectiveDialogScript::Start; its OK button releases time and sets
 * GameplayScript::isGameStarted, which the crash check waits for. The controls choice and the
 * dismissed hint are kept in the settings, so they outlast the scene.
 */
#include "levelscreens/pause_menu_script.h"

#include "audio/named_sounds.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "gamestate/scene_loading.h"
#include "levelscreens/gameplay_script.h"
#include "progress/keys.h"

bool PauseMenuScript::isGamePaused = false;

namespace {

// Accepts null, so a scene may leave out objects and the handlers still do the rest of their work.
void Show(engine::GameObject* o, bool shown) {
  if (o != nullptr) o->SetActive(shown);
}
template <class C>
void ShowOf(C* c, bool shown) {
  if (c != nullptr) c->gameObject().SetActive(shown);
}

}  // namespace

void PauseMenuScript::Start() {
  // The flag is static and would otherwise carry over from the scene before.
  isGamePaused = false;
  int controls = engine::Settings::GetInt(progress::kControls, progress::kControlsDefault);
  // Only the ticks are set from the stored choice; the wheel and the buttons themselves are
  // switched in the option handlers. A stored value that is neither of the two leaves the ticks as
  // the scene has them.
  if (controls == progress::kControlsButtons) {
    ShowOf(steeringTick, false);
    ShowOf(buttonsTick, true);
  } else if (controls == progress::kControlsSteeringWheel) {
    ShowOf(steeringTick, true);
    ShowOf(buttonsTick, false);
  }
}

void PauseMenuScript::ButtonsOptionClicked() {
  audio::PlayButtonClick();
  ShowOf(steeringTick, false);
  ShowOf(buttonsTick, true);
  Show(Steering, false);
  ShowOf(LeftButton, true);
  ShowOf(RightButton, true);
  // Stored at once, so the next Start ticks the same option.
  engine::Settings::SetInt(progress::kControls, progress::kControlsButtons);
}

void PauseMenuScript::SteeringOptionClicked() {
  audio::PlayButtonClick();
  ShowOf(steeringTick, true);
  ShowOf(buttonsTick, false);
  Show(Steering, true);
  ShowOf(LeftButton, false);
  ShowOf(RightButton, false);
  engine::Settings::SetInt(progress::kControls, progress::kControlsSteeringWheel);
}

// Sets the flag, the dialog and the time scale together; ResumeButtonClicked, RestartButtonClicked
// and HomeButtonClicked each undo the flag and the scale.
void PauseMenuScript::PauseButtonClicked() {
  audio::PlayButtonClick();
  isGamePaused = true;
  Show(PauseDialog, true);
  engine::Time::SetTimeScale(0.0f);
}

void PauseMenuScript::ResumeButtonClicked() {
  if (GameplayScript::instance != nullptr) {
    // Set before ShowGameButtons so that the call runs with the new value. OkButtonClicked of the
    // objective dialog sets it to false before the same call.
    GameplayScript::instance->nitroCheck = true;
    GameplayScript::instance->ShowGameButtons();
  }
  Show(Controls, true);
  audio::PlayButtonClick();
  isGamePaused = false;
  Show(PauseDialog, false);
  engine::Time::SetTimeScale(1.0f);
}

void PauseMenuScript::RestartButtonClicked() {
  audio::PlayButtonClick();
  // Both the flag and the time scale live outside this object, so they are put back before the
  // scene is loaded again.
  isGamePaused = false;
  engine::Time::SetTimeScale(1.0f);
  gamestate::ReloadCurrentScene();
}

void PauseMenuScript::HomeButtonClicked() {
  audio::PlayButtonClick();
  Show(Loading, true);
  isGamePaused = false;
  // Time runs again before the wait in MainMenu begins, so the wait does not start in a frozen
  // game.
  engine::Time::SetTimeScale(1.0f);
  StartCoroutine(MainMenu());
}

// Runs as a coroutine: the loading screen shown by HomeButtonClicked stays up for a second before
// the menu scene is loaded.
engine::Routine PauseMenuScript::MainMenu() {
  co_await engine::WaitForSeconds{1.0};
  gamestate::LoadNow("MainMenu");
}

// Freezes the level like PauseButtonClicked but leaves isGamePaused alone and plays no click.
// HidePauseDialog is its counterpart.
void PauseMenuScript::ShowPauseDailog() {
  Show(PauseDialog, true);
  engine::Time::SetTimeScale(0.0f);
}

void PauseMenuScript::HidePauseDialog() {
  Show(PauseDialog, false);
  engine::Time::SetTimeScale(1.0f);
}

// The level waits here until OkButtonClicked, the one place in this class that sets the time scale
// back to 1.
void ObjectiveDialogScript::Start() {
  Show(Controls, false);
  Show(ObjectiveDialog, true);
  engine::Log::Info("The objective dialog is up; the level waits");
  engine::Time::SetTimeScale(0.0f);
}

void ObjectiveDialogScript::OkButtonClicked() {
  engine::Time::SetTimeScale(1.0f);
  engine::Log::Info("Objective read; the clock starts");
  Show(Controls, true);
  Show(ObjectiveDialog, false);
  if (GameplayScript::instance != nullptr) {
    GameplayScript::instance->nitroCheck = false;
    GameplayScript::instance->ShowGameButtons();
  }
  // Comes last, once the controls and the game buttons are up; from here on CrashWatch starts to
  // judge the bus.
  GameplayScript::isGameStarted = true;
}

// Runs whenever the hint is switched on, so a hint already dismissed hides itself again even if
// the scene has it active.
void guide::OnEnable() {
  if (engine::Settings::GetInt(progress::kGuided) == 1) gameObject().SetActive(false);
}

void guide::DisableGuideText() {
  gameObject().SetActive(false);
  engine::Settings::SetInt(progress::kGuided, 1);
}

// Built on the first call and kept for the whole run, so the returned reference stays valid. The
// quoted names are what scene files refer to, so renaming one means changing the scenes too.
// playerisactive does nothing but is listed, so a button naming it still finds its handler.
const engine::ScriptInfo& PauseMenuScript::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<PauseMenuScript>("PauseMenuScript")
          .Field("Controls", &PauseMenuScript::Controls)
          .Field("PauseDialog", &PauseMenuScript::PauseDialog)
          .Field("buttonsTick", &PauseMenuScript::buttonsTick)
          .Field("steeringTick", &PauseMenuScript::steeringTick)
          .Field("LeftButton", &PauseMenuScript::LeftButton)
          .Field("RightButton", &PauseMenuScript::RightButton)
          .Field("Steering", &PauseMenuScript::Steering)
          .Field("Loading", &PauseMenuScript::Loading)
          .Handler("ButtonsOptionClicked", &PauseMenuScript::ButtonsOptionClicked)
          .Handler("SteeringOptionClicked", &PauseMenuScript::SteeringOptionClicked)
          .Handler("PauseButtonClicked", &PauseMenuScript::PauseButtonClicked)
          .Handler("ResumeButtonClicked", &PauseMenuScript::ResumeButtonClicked)
          .Handler("RestartButtonClicked", &PauseMenuScript::RestartButtonClicked)
          .Handler("HomeButtonClicked", &PauseMenuScript::HomeButtonClicked)
          .Handler("playerisactive", &PauseMenuScript::playerisactive)
          .Done();
  return info;
}

const engine::ScriptInfo& ObjectiveDialogScript::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<ObjectiveDialogScript>("ObjectiveDialogScript")
          .Field("ObjectiveDialog", &ObjectiveDialogScript::ObjectiveDialog)
          .Field("Controls", &ObjectiveDialogScript::Controls)
          .Handler("OkButtonClicked", &ObjectiveDialogScript::OkButtonClicked)
          .Done();
  return info;
}

const engine::ScriptInfo& guide::Info() {
  static const engine::ScriptInfo info = engine::DescribeScript<guide>("guide")
                                             .Handler("DisableGuideText", &guide::DisableGuideText)
                                             .Done();
  return info;
}
