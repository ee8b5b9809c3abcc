#include "content/scene_file.h"
#include "content/scenes.h"
#include "content/scripts.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/script.h"
#include "engine/script_info.h"

namespace content {
namespace {

// The way back from the drawings to the sandbox.
class EditorDrawingScreen : public engine::Script {
 public:
  static const engine::ScriptInfo& Info() {
    static const engine::ScriptInfo info =
        engine::DescribeScript<EditorDrawingScreen>("EditorDrawingScreen")
            .Handler("BackButton", &EditorDrawingScreen::BackButton)
            .Done();
    return info;
  }

  void BackButton() { engine::SceneManager::LoadScene("Sandbox"); }

 protected:
  void Update() override {
    if (engine::Input::GetKeyDown(engine::Key::Escape)) BackButton();
  }
};

void PlaceDrawings(SceneBuild& build) {
  auto& camera = build.Node("SceneCamera").AddComponent<engine::Camera>();
  camera.viewSize = 5.0f;
  camera.sideView = true;
  // An observer facing along x, with one object on its right and one behind its left.
  build.Node("onTheRight").transform().SetPosition({3.0f, 1.0f, 0.0f});
  build.Node("onTheLeft").transform().SetPosition({-3.0f, 1.0f, 0.0f});
  // A turned frame whose marker sits at a world point read in the frame's axes.
  engine::Transform& frame = build.Node("frame").transform();
  frame.SetPosition({5.0f, -3.0f, 0.0f});
  frame.SetEulerAngles({0.0f, 0.0f, 30.0f});
  // Two cubes turned 60 degrees apart about the vertical.
  engine::Transform& other = build.Node("otherCube").transform();
  other.SetPosition({-5.0f, -3.0f, 0.0f});
  other.SetEulerAngles({0.0f, 60.0f, 0.0f});
  build.Node("cube").transform().SetPosition({-7.0f, -3.0f, 0.0f});
}

}  // namespace

void RegisterEditorDrawingScripts() {
  engine::ScriptRegistry::Add(EditorDrawingScreen::Info());
}

engine::SceneBuilder EditorDrawingScene() {
  return SceneFromFile("EditorDrawing", PlaceDrawings);
}

}  // namespace content
