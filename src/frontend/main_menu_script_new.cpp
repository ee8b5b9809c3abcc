/*
 * Drives the stunt levels' main menu and, in a second script, a looping picture show. Start counts
 * openings in the stored settings and uses that count to decide when to ask for a rating; the
 * handlers then show or hide dialogs, open store pages, or put up the loading panel and start a
 * scene load. The picture script shares no state with the menu and is driven by a repeating timer
 * that calls its method by name.
 */
#include "frontend/main_menu_script_new.h"

#include "audio/named_sounds.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/script_info.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "frontend/scene_loading.h"
#include "frontend/screen_common.h"
#include "progress/keys.h"

// Built once, on the first call. The quoted names are what scene files refer to, so renaming a
// member is harmless but renaming a string cuts the link to the scenes.
const engine::ScriptInfo& MainMenuScriptNew::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<MainMenuScriptNew>("MainMenuScriptNew")
          .Field("loading", &MainMenuScriptNew::loading)
          .Field("RateUsDialog", &MainMenuScriptNew::RateUsDialog)
          .Field("ExitDialog", &MainMenuScriptNew::ExitDialog)
          .Field("storeLink", &MainMenuScriptNew::storeLink)
          .Field("moreAppsLink", &MainMenuScriptNew::moreAppsLink)
          .Handler("PlayButtonClicked", &MainMenuScriptNew::PlayButtonClicked)
          .Handler("ShowRateDialog", &MainMenuScriptNew::ShowRateDialog)
          .Handler("LikeButtonClicked", &MainMenuScriptNew::LikeButtonClicked)
          .Handler("LaterButtonClicked", &MainMenuScriptNew::LaterButtonClicked)
          .Handler("ShowExitDialog", &MainMenuScriptNew::ShowExitDialog)
          .Handler("YesButtonClicked", &MainMenuScriptNew::YesButtonClicked)
          .Handler("NoButtonClicked", &MainMenuScriptNew::NoButtonClicked)
          .Handler("QuitButtonClicked", &MainMenuScriptNew::QuitButtonClicked)
          .Handler("ShowAchievement", &MainMenuScriptNew::ShowAchievement)
          .Handler("ShowLeaderBoard", &MainMenuScriptNew::ShowLeaderBoard)
          .Handler("Ad", &MainMenuScriptNew::Ad)
          .Handler("MoreAppsButtonClicked", &MainMenuScriptNew::MoreAppsButtonClicked)
          .Handler("RaceMenuButtonClicked", &MainMenuScriptNew::RaceMenuButtonClicked)
          .Done();
  return info;
}

void MainMenuScriptNew::Start() {
  engine::Time::SetTimeScale(1.0f);
  // The default of 1 makes the first opening number 1. Openings 1 and 2 leave remainders 1 and 2,
  // so the dialog first appears on opening 3, then on 6, until the player has rated.
  const int opening = engine::Settings::GetInt(progress::kShowRateDialog, 1);
  const int rated = engine::Settings::GetInt(progress::kAlreadyRated, 0);
  if (rated == 0 && opening % kRateDialogEvery == 0) ShowRateDialog();
  // Counted on every opening, whether or not the dialog was shown, so the interval stays the same
  // after Later.
  engine::Settings::SetInt(progress::kShowRateDialog, opening + 1);
}

void MainMenuScriptNew::Update() {
  // Newly pressed: one press of the back key, one cue.
  if (engine::Input::GetKeyDown(engine::Key::Escape)) ShowExitDialog();
}

void MainMenuScriptNew::ShowRateDialog() {
  frontend::Show(RateUsDialog);
}

void MainMenuScriptNew::LikeButtonClicked() {
  // Once this is stored, Start no longer opens the dialog by itself; the ShowRateDialog handler
  // still can.
  engine::Settings::SetInt(progress::kAlreadyRated, 1);
  audio::PlayButtonClick();
  frontend::Hide(RateUsDialog);
  engine::Application::OpenURL(storeLink);
}

// Leaves the rated mark alone, so a dialog put off on opening 3 comes back on opening 6.
void MainMenuScriptNew::LaterButtonClicked() {
  audio::PlayButtonClick();
  frontend::Hide(RateUsDialog);
}

void MainMenuScriptNew::ShowExitDialog() {
  audio::PlayButtonClick();
  frontend::Show(ExitDialog);
}

void MainMenuScriptNew::YesButtonClicked() {
  audio::PlayButtonClick();
  engine::Application::Quit();
}

void MainMenuScriptNew::NoButtonClicked() {
  audio::PlayButtonClick();
  frontend::Hide(ExitDialog);
}

void MainMenuScriptNew::QuitButtonClicked() {
  audio::PlayButtonClick();
  ShowExitDialog();
}

void MainMenuScriptNew::PlayButtonClicked() {
  audio::PlayButtonClick();
  frontend::Show(loading);
  StartCoroutine(frontend::QuickSceneLoad("ModeSelection"));
}

void MainMenuScriptNew::ShowAchievement() {
  engine::Log::Info("Achievements");
  engine::PlayerViews::ShowAchievementsUI();
}

void MainMenuScriptNew::ShowLeaderBoard() {
  engine::PlayerViews::ShowLeaderboardUI();
}

// Opens the same store page as Like, but without marking the game as rated and without involving
// the ad manager.
void MainMenuScriptNew::Ad() {
  audio::PlayButtonClick();
  engine::Application::OpenURL(storeLink);
}

void MainMenuScriptNew::MoreAppsButtonClicked() {
  audio::PlayButtonClick();
  engine::Application::OpenURL(moreAppsLink);
}

void MainMenuScriptNew::RaceMenuButtonClicked() {
  audio::PlayButtonClick();
  frontend::Show(loading);
  // "Main Menu" with a space is the races' menu; "MainMenu" without one is the stunt menu. The two
  // scene names differ only in that space.
  StartCoroutine(frontend::QuickSceneLoad("Main Menu"));
}

// ---------------------------------------------------------------------------------------

const engine::ScriptInfo& MainMenuAnimationScript::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<MainMenuAnimationScript>("MainMenuAnimationScript")
          .Field("img1", &MainMenuAnimationScript::img1)
          .Field("img2", &MainMenuAnimationScript::img2)
          .Field("img3", &MainMenuAnimationScript::img3)
          .Field("img4", &MainMenuAnimationScript::img4)
          .Done();
  return info;
}

// Lets the timer find a method from its text name. The string given to InvokeRepeating in Start
// must match an entry here exactly.
const engine::MethodTable& MainMenuAnimationScript::NamedMethods() const {
  static const engine::MethodTable table = engine::MakeMethodTable<MainMenuAnimationScript>(
      {{"playAnimation", &MainMenuAnimationScript::playAnimation},
       {"HideAll", &MainMenuAnimationScript::HideAll}});
  return table;
}

// The timer runs on game time, so a time scale left at zero would freeze the pictures. The first
// picture is shown directly, because the timer's first call comes only after six seconds.
void MainMenuAnimationScript::Start() {
  engine::Time::SetTimeScale(1.0f);
  currentImg = 1;
  playAnimation();
  InvokeRepeating("playAnimation", kSecondsPerPicture, kSecondsPerPicture);
}

void MainMenuAnimationScript::playAnimation() {
  // Hiding all four first means no more than one picture is visible, whichever came before.
  HideAll();
  switch (currentImg) {
    case 1:
      frontend::Show(img1);
      break;
    case 2:
      frontend::Show(img2);
      break;
    case 3:
      frontend::Show(img3);
      break;
    case 4:
      frontend::Show(img4);
      break;
    default:
      break;  // a picture number out of the cycle shows none
  }
  // Moves on for the next call: 1 leads to 2, and 4 wraps round to 1. A number above 4 shows
  // nothing for one turn and then also returns to 1.
  currentImg = currentImg >= 4 ? 1 : currentImg + 1;
}

void MainMenuAnimationScript::HideAll() {
  frontend::Hide(img1);
  frontend::Hide(img2);
  frontend::Hide(img3);
  frontend::Hide(img4);
}
