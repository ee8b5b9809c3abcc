#include <string>

#include "content/menu_widgets.h"
#include "content/scenes.h"
#include "engine/engine.h"
#include "engine/script.h"
#include "engine/settings.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace content {
namespace {

// Counts presses into a label and the stored settings; reloads itself behind the bar.
class SandboxScript : public engine::Script {
 public:
  engine::Text* countTxt = nullptr;
  engine::Slider* loadingbar = nullptr;

  void Start() override { Show(engine::Settings::GetInt("SandboxClicks")); }

  void CountButton() {
    int count = engine::Settings::GetInt("SandboxClicks") + 1;
    engine::Settings::SetInt("SandboxClicks", count);
    Show(count);
  }

  void LoadButton() { StartCoroutine(Reload()); }

 private:
  void Show(int count) { countTxt->Format("{}", count); }

  engine::Routine Reload() {
    engine::TweenSliderValue(*loadingbar, loadingbar->maxValue(), 1.0f, true);
    co_await engine::WaitForSeconds{1.0};
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex);
  }
};

}  // namespace

void BuildSandbox(engine::Engine& e) {
  namespace w = widgets;
  engine::GameObject& canvas = e.CreateObject("Canvas");
  auto& script = canvas.AddComponent<SandboxScript>();
  w::Label(e, "titleTxt", canvas, {0.5f, 0.1f}, "Sandbox", {400, 40});
  script.countTxt = &w::Label(e, "countTxt", canvas, {0.5f, 0.3f}, "", {200, 40});
  w::Button(e, "CountButton", canvas, {0.5f, 0.5f}, "Count", [&script] { script.CountButton(); },
            {200, 50});
  w::Button(e, "LoadButton", canvas, {0.5f, 0.65f}, "Reload", [&script] { script.LoadButton(); },
            {200, 50});
  script.loadingbar = &w::Bar(e, "loadingbar", canvas, {0.5f, 0.85f}, 0, 100);
}

}  // namespace content
