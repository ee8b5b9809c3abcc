/*
 * Runs the two splash screens, which share their preparation and differ in how they leave. Each
 * Start prepares the advertisements and the screen, then uses Invoke to call LoadSplash by name
 * after a delay. Splash takes its delay and target from the scene and shows a progress bar;
 * SplashController has both fixed in code.
 */
#include "frontend/splash.h"

#include "ads/ad_manager.h"
#include "engine/platform.h"
#include "engine/ui.h"
#include "frontend/scene_loading.h"
#include "frontend/splash_controller.h"

namespace {

// Both splashes start the same way: what the first screens will want to show is asked for
// now, and the screen stays on for the whole game.
void PreloadAndStayAwake() {
  // Without an advertising manager the splash simply carries on to its load.
  if (AdManager* ads = AdManager::Instance()) {
    ads->RequestInterstitial();
    ads->CreateAndLoadRewardedAd();
  }
  engine::Screen::sleepTimeout = engine::Screen::NeverSleep;
}

}  // namespace

const engine::ScriptInfo& Splash::Info() {
  static const engine::ScriptInfo info = engine::DescribeScript<Splash>("Splash")
                                             .Field("sceneToLoad", &Splash::sceneToLoad)
                                             .Field("timetoLoad", &Splash::timetoLoad)
                                             .Field("loadingBar", &Splash::loadingBar)
                                             .Done();
  return info;
}

void Splash::Start() {
  PreloadAndStayAwake();
  Invoke("LoadSplash", timetoLoad);
}

void Splash::LoadSplash() {
  StartCoroutine(frontend::ProgressBarLoad(sceneToLoad, loadingBar, true));
}

// The name in this table must match the string Start passes to Invoke; renaming one means renaming
// both.
const engine::MethodTable& Splash::NamedMethods() const {
  static const engine::MethodTable table =
      engine::MakeMethodTable<Splash>({{"LoadSplash", &Splash::LoadSplash}});
  return table;
}

void SplashController::Start() {
  PreloadAndStayAwake();
  Invoke("LoadSplash", kDelaySeconds);
}

void SplashController::LoadSplash() {
  frontend::LoadNow("Main Menu");
}

const engine::MethodTable& SplashController::NamedMethods() const {
  static const engine::MethodTable table =
      engine::MakeMethodTable<SplashController>({{"LoadSplash", &SplashController::LoadSplash}});
  return table;
}
