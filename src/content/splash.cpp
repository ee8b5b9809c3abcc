#include "frontend/splash.h"
#include "content/data_file.h"
#include "content/menu_widgets.h"
#include "content/race_menu.h"
#include "content/scene_file.h"
#include "content/scenes.h"
#include "engine/engine.h"
#include "engine/ui.h"

namespace content {

void BuildSplash(engine::Engine& e) {
  // The race screens' data is checked here, before the game goes on: a bad file stops the
  // start at the splash with one message.
  try {
    CheckRaceData();
  } catch (const DataError& error) {
    ShowDataError(e, error);
    return;
  }
  engine::GameObject& canvas = e.CreateObject("Canvas");
  canvas.AddComponent<engine::UIRect>().size = {1280, 720};
  widgets::Label(e, "titleTxt", canvas, {0.5f, 0.4f}, "Bus Race", {400, 60}).fontSize = 48;
  auto& splash = canvas.AddComponent<Splash>();
  splash.sceneToLoad = "Main Menu";
  splash.timetoLoad = 3.0f;
  splash.loadingBar = &widgets::Bar(e, "loadingBar", canvas, {0.5f, 0.8f}, 0, 100);
}

}  // namespace content
