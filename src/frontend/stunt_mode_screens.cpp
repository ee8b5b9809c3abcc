/*
 * Leads the player through the stunt menus and records what was chosen on the way.
 * ModeSelectionScript stores the mode and Environmentselection the level set, both in the
 * settings, where the garage reads them back after the scene has changed. EnvironmentHandler keeps
 * its index in GameConstants instead, which lasts only for the run. Each choice is recorded before
 * the load starts, because the next scene has only the recorded value to go by.
 */
#include "frontend/stunt_mode_screens.h"

#include "audio/named_sounds.h"
#include "engine/scene.h"
#include "engine/script_info.h"
#include "engine/settings.h"
#include "frontend/scene_loading.h"
#include "frontend/screen_common.h"
#include "progress/keys.h"

void GameConstants::ResetForTests() {
  enviormentNo = 1;
  animalPicked = false;
}

const engine::ScriptInfo& ModeSelectionScript::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<ModeSelectionScript>("ModeSelectionScript")
          .Field("loading", &ModeSelectionScript::loading)
          .Handler("cityStuntMode", &ModeSelectionScript::cityStuntMode)
          .Handler("StuntMode", &ModeSelectionScript::StuntMode)
          .Handler("backbuttonclicked", &ModeSelectionScript::backbuttonclicked)
          .Done();
  return info;
}

void ModeSelectionScript::cityStuntMode() {
  audio::PlayButtonClick();
  // The garage branches on this number: 1 loads CityStuntMode, while 2, stored by StuntMode, loads
  // a level of the chosen set.
  engine::Settings::SetInt(progress::kSelectedMode, kFreeMode);
  frontend::Show(loading);
  StartCoroutine(LoadFreeMode());
}

void ModeSelectionScript::StuntMode() {
  audio::PlayButtonClick();
  engine::Settings::SetInt(progress::kSelectedMode, kLevelSetMode);
  frontend::Show(loading);
  StartCoroutine(LoadCareer());
}

void ModeSelectionScript::backbuttonclicked() {
  audio::PlayButtonClick();
  frontend::Show(loading);
  StartCoroutine(LoadMainMenu());
}

// Not a coroutine itself, like the two loaders below: it hands back the routine QuickSceneLoad
// creates, and StartCoroutine runs that.
engine::Routine ModeSelectionScript::LoadFreeMode() {
  return frontend::QuickSceneLoad("BusSelection");
}
engine::Routine ModeSelectionScript::LoadCareer() {
  return frontend::QuickSceneLoad("levelstypeselection");
}
engine::Routine ModeSelectionScript::LoadMainMenu() {
  return frontend::QuickSceneLoad("MainMenu");
}

// ---------------------------------------------------------------------------------------

const engine::ScriptInfo& Environmentselection::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<Environmentselection>("Environmentselection")
          .Field("Loading", &Environmentselection::Loading)
          .Handler("loopmode", &Environmentselection::loopmode)
          .Handler("Straightstuntmode", &Environmentselection::Straightstuntmode)
          .Handler("pipemode", &Environmentselection::pipemode)
          .Handler("backbutton", &Environmentselection::backbutton)
          .Done();
  return info;
}

// The garage turns the stored number into a level set through progress::LevelSetOf, so the numbers
// the callers pass must stay in step with it. For example, pipemode stores 3 and opens
// LevelSelectionPipe.
void Environmentselection::Pick(int set, const char* scene) {
  engine::Settings::SetInt(progress::kStunt, set);
  frontend::Show(Loading);
  if (auto load = engine::SceneManager::LoadSceneAsync(scene)) load->allowSceneActivation = true;
}

void Environmentselection::loopmode() {
  Pick(1, "LevelSelectionLoop");
}
void Environmentselection::Straightstuntmode() {
  Pick(2, "LevelSelectionStunt");
}
void Environmentselection::pipemode() {
  Pick(3, "LevelSelectionPipe");
}

void Environmentselection::backbutton() {
  frontend::Show(Loading);
  StartCoroutine(backk());
}

// The loading object stays up for the 2 seconds of the wait and is hidden just before the load is
// requested.
engine::Routine Environmentselection::backk() {
  return frontend::DelayedLoad("ModeSelection", kBackDelaySeconds,
                               frontend::LoadManner::Asynchronous, Loading);
}

// ---------------------------------------------------------------------------------------

const engine::ScriptInfo& EnvironmentHandler::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<EnvironmentHandler>("EnvironmentHandler")
          .Handler("EnvironmentButtonClicked", &EnvironmentHandler::EnvironmentButtonClicked)
          .Handler("BackButtonClicked", &EnvironmentHandler::BackButtonClicked)
          .Done();
  return info;
}

void EnvironmentHandler::EnvironmentButtonClicked(int index) {
  GameConstants::enviormentNo = index;
  frontend::LoadNow("BusSelection");
}

void EnvironmentHandler::BackButtonClicked() {
  frontend::LoadNow("MainMenu");
}
