/*
 * Shows a stored press count, raises it by one per press, and reloads the active scene after a
 * short wait. The count lives in the settings under one key, so it is still there when the
 * reloaded scene's Start reads it.
 */
#include "content/scripts.h"
#include "engine/engine.h"
#include "engine/script.h"
#include "engine/script_info.h"
#include "engine/settings.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "progress/counters.h"

namespace content {
namespace {

// Counts presses into a label and the stored settings; reloads itself behind the bar.
class SandboxScript : public engine::Script {
 public:
  engine::Text* countTxt = nullptr;
  engine::Slider* loadingbar = nullptr;

  static const engine::ScriptInfo& Info() {
    static const engine::ScriptInfo info = engine::DescribeScript<SandboxScript>("SandboxScript")
                                               .Field("countTxt", &SandboxScript::countTxt)
                                               .Field("loadingbar", &SandboxScript::loadingbar)
                                               .Handler("CountButton", &SandboxScript::CountButton)
                                               .Handler("LoadButton", &SandboxScript::LoadButton)
                                               .Done();
    return info;
  }

  void Start() override { Show(engine::Settings::GetInt("SandboxClicks")); }

  void CountButton() { Show(progress::AddToStored("SandboxClicks", 1)); }

  void LoadButton() { StartCoroutine(Reload()); }

 private:
  // Needs countTxt to be linked; there is no check for null here.
  void Show(int count) { countTxt->Format("{}", count); }

  engine::Routine Reload() {
    // The tween and the wait both last 1 second, so the bar has its time to fill before the scene
    // is replaced. Changing one calls for changing the other.
    engine::TweenSliderValue(*loadingbar, loadingbar->maxValue(), 1.0f, true);
    co_await engine::WaitForSeconds{1.0};
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex);
  }
};

}  // namespace

void RegisterSandboxScripts() {
  engine::ScriptRegistry::Add(SandboxScript::Info());
}

}  // namespace content
