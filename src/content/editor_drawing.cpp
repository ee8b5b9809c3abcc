#include "content/menu_widgets.h"
#include "content/scenes.h"
#include "editordebug/vector_drawings.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace content {

void BuildEditorDrawing(engine::Engine& e) {
  engine::GameObject& canvas = e.CreateObject("Canvas");
  canvas.AddComponent<engine::UIRect>().size = {1280, 720};
  widgets::Label(e, "titleTxt", canvas, {0.5f, 0.06f}, "Editor drawing: F3 shows the vectors",
                 {600, 40});
  widgets::Button(e, "BackButton", canvas, {0.1f, 0.93f}, "BACK",
                  [] { engine::SceneManager::LoadScene("Sandbox"); });

  engine::GameObject& view = e.CreateObject("SceneCamera");
  view.AddComponent<engine::Camera>().viewSize = 10.0f;

  // An observer facing along x, with one object on its right and one behind its left.
  engine::GameObject& observer = e.CreateObject("observer");
  for (auto [name, at] : {std::pair{"onTheRight", engine::vec3{3.0f, 1.0f, 0.0f}},
                          std::pair{"onTheLeft", engine::vec3{-3.0f, 1.0f, 0.0f}}}) {
    engine::GameObject& o = e.CreateObject(name);
    o.transform().SetPosition(at);
    auto& radial = o.AddComponent<LookatRadial>();
    radial.player = &observer.transform();
    radial.presisness = 0.5f;
  }

  // A turned frame with its marker placed at a world point read in the frame's axes.
  engine::GameObject& frame = e.CreateObject("frame");
  frame.transform().SetPosition({5.0f, -3.0f, 0.0f});
  frame.transform().SetEulerAngles({0.0f, 0.0f, 30.0f});
  engine::GameObject& marker = e.CreateObject("marker", &frame);
  auto& space = frame.AddComponent<SpaceTransform>();
  space.childTransform = &marker.transform();
  space.worldSpacePoint = {7.0f, -1.0f};

  // Two cubes turned 60 degrees apart about the vertical.
  engine::GameObject& otherCube = e.CreateObject("otherCube");
  otherCube.transform().SetPosition({-5.0f, -3.0f, 0.0f});
  otherCube.transform().SetEulerAngles({0.0f, 60.0f, 0.0f});
  engine::GameObject& cube = e.CreateObject("cube");
  cube.transform().SetPosition({-7.0f, -3.0f, 0.0f});
  cube.AddComponent<DotProductTest>().otherCube = &otherCube.transform();

  cube.AddComponent<VectorsTest>().at = &observer.transform();
}

}  // namespace content
