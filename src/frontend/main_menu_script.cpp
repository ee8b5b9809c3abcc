/*
 * Drives the races' main menu: Start sets up the screen and may show the rate-us panel, and the
 * button handlers open dialogs, links or the next screen. There are two ways on. Play switches to
 * another panel after a timed loading display, while the stunt button loads a different scene.
 * Each advertisement call first checks AdManager::Instance(), so the menu also works when there is
 * no ad manager.
 */
#include "frontend/main_menu_script.h"
#include "engine/ui.h"

#include "ads/ad_manager.h"
#include "engine/input.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "frontend/scene_loading.h"
#include "frontend/screen_common.h"
#include "progress/keys.h"

void MainMenuScript::ResetForTests() {
  instance = nullptr;
}

void MainMenuScript::Awake() {
  instance = this;
}

void MainMenuScript::OnDestroy() {
  // Cleared only when it still points here: if a newer menu's Awake has already run, the old
  // menu's destruction must not wipe out the newer one.
  if (instance == this) instance = nullptr;
}

void MainMenuScript::Start() {
  // The stored answer matters only when the draw comes up.
  if (engine::Random::Range(0, kRateUsOdds) == 3 &&
      engine::Settings::GetInt(progress::kIsRated) != 1) {
    // With odds of 7 the draw gives 0 to 6, and 3 is simply the one value that shows the panel.
    frontend::Show(rateUsPanel);
  }
  if (AdManager* ads = AdManager::Instance()) ads->RequestBannerAdMainMenu();
  // The time scale is global, so a value left over from an earlier screen is put back to normal
  // speed here.
  engine::Time::SetTimeScale(1.0f);
}

void MainMenuScript::Update() {
  // Held, not newly pressed: the dialog's cue repeats for as long as the key is down.
  if (engine::Input::GetKey(engine::Key::Escape)) Exitbtn();
}

void MainMenuScript::Exitbtn() {
  frontend::ClickCue();
  frontend::Show(exitDialogue);
}

void MainMenuScript::YesButton() {
  frontend::ClickCue();
  engine::Application::Quit();
}

void MainMenuScript::NoButton() {
  frontend::ClickCue();
  frontend::Hide(exitDialogue);
}

void MainMenuScript::OpenPrivacyPolicy() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowPrivacy();
}

void MainMenuScript::PlayButton() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial();
  frontend::ClickCue();
  DoLoadingAnimation(nextPanel);
}

// The loading panel goes up before the routine starts, so it covers the menu while the switch is
// pending.
void MainMenuScript::DoLoadingAnimation(engine::GameObject* panel) {
  frontend::Show(loading);
  StartCoroutine(WaitForLoading(panel));
}

// Not a coroutine itself: it passes on the routine built by TimedPanelSwitch, and timeToLoad and
// the loading widgets are read at this call.
engine::Routine MainMenuScript::WaitForLoading(engine::GameObject* panel) {
  return frontend::TimedPanelSwitch(
      {&gameObject(), loading, loadingbar, loadingPercentageText, timeToLoad, false}, panel);
}

void MainMenuScript::OpenURL(const std::string& url) {
  frontend::ClickCue();
  engine::Application::OpenURL(url);
}

void MainMenuScript::RateUs(const std::string& url) {
  frontend::ClickCue();
  engine::Application::OpenURL(url);
  // Following the link counts as having rated, whatever the player does there; Start then no
  // longer shows the panel.
  engine::Settings::SetInt(progress::kIsRated, 1);
}

const engine::ScriptInfo& MainMenuScript::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<MainMenuScript>("MainMenuScript")
          .Field("MainMenuPanel", &MainMenuScript::MainMenuPanel)
          .Field("nextPanel", &MainMenuScript::nextPanel)
          .Field("loading", &MainMenuScript::loading)
          .Field("exitDialogue", &MainMenuScript::exitDialogue)
          .Field("rateUsPanel", &MainMenuScript::rateUsPanel)
          .Field("loadingbar", &MainMenuScript::loadingbar)
          .Field("loadingPercentageText", &MainMenuScript::loadingPercentageText)
          .Field("timeToLoad", &MainMenuScript::timeToLoad)
          .Handler("PlayButton", &MainMenuScript::PlayButton)
          .Handler("Exitbtn", &MainMenuScript::Exitbtn)
          .Handler("YesButton", &MainMenuScript::YesButton)
          .Handler("NoButton", &MainMenuScript::NoButton)
          .Handler("OpenPrivacyPolicy", &MainMenuScript::OpenPrivacyPolicy)
          .Handler("OpenURL", &MainMenuScript::OpenURL)
          .Handler("RateUs", &MainMenuScript::RateUs)
          .Handler("StuntLevelsButton", &MainMenuScript::StuntLevelsButton)
          .Done();
  return info;
}

void MainMenuScript::StuntLevelsButton() {
  frontend::ClickCue();
  frontend::Show(loading);
  StartCoroutine(frontend::QuickSceneLoad("MainMenu"));
}
