#include <string>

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

engine::GameObject& Widget(engine::Engine& e, const char* name, engine::GameObject& parent,
                           engine::vec2 anchor, engine::vec2 size) {
  engine::GameObject& o = e.CreateObject(name, &parent);
  auto& rect = o.AddComponent<engine::UIRect>();
  rect.anchor = anchor;
  rect.size = size;
  return o;
}

}  // namespace

void BuildSandbox(engine::Engine& e) {
  engine::GameObject& canvas = e.CreateObject("Canvas");
  auto& script = canvas.AddComponent<SandboxScript>();
  Widget(e, "titleTxt", canvas, {0.5f, 0.1f}, {400, 40})
      .AddComponent<engine::Text>()
      .SetText("Sandbox");
  script.countTxt =
      &Widget(e, "countTxt", canvas, {0.5f, 0.3f}, {200, 40}).AddComponent<engine::Text>();
  auto& count = Widget(e, "CountButton", canvas, {0.5f, 0.5f}, {200, 50});
  count.AddComponent<engine::Button>().onClick = [&script] { script.CountButton(); };
  count.AddComponent<engine::Text>().SetText("Count");
  auto& load = Widget(e, "LoadButton", canvas, {0.5f, 0.65f}, {200, 50});
  load.AddComponent<engine::Button>().onClick = [&script] { script.LoadButton(); };
  load.AddComponent<engine::Text>().SetText("Reload");
  script.loadingbar =
      &Widget(e, "loadingbar", canvas, {0.5f, 0.85f}, {400, 20}).AddComponent<engine::Slider>();
  script.loadingbar->SetRange(0, 100);
  script.loadingbar->SetWholeNumbers(true);
}

}  // namespace content
