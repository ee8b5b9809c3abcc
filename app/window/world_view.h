#pragma once

#include <cstddef>
#include <vector>

#include "app/window/canvas.h"
#include "app/window/ground_view.h"

namespace engine {
class Camera;
class Engine;
class GameObject;
class Renderer;
class Text3D;
}  // namespace engine
namespace vehicle {
class ChaseCamera;
}

namespace app::window {

// The scene's world seen from above: the shapes its renderers give, through the chase
// camera or the scene's camera, and the map camera's view as the minimap.
class WorldView {
 public:
  // One pass over the objects: what is drawn and which cameras there are.
  void Collect(const engine::Engine& engine, const Canvas& canvas);
  bool has() const { return hasView_; }
  const GroundView& view() const { return view_; }

  void Draw(const Canvas& canvas, bool editorView);
  void DrawMinimap(const Canvas& canvas);
  // The nearest object with a script up from the topmost shape at a point of the window.
  engine::GameObject* DragTargetAt(float x, float y) const;

 private:
  struct Drawn {
    int layer;
    std::size_t order;
    const engine::Renderer* renderer;
  };
  bool MainView(const Canvas& canvas);
  void DrawShapes(const Canvas& canvas, const GroundView& view, bool minimap, bool editorView);

  std::vector<Drawn> drawn_;
  std::vector<const engine::Text3D*> labels3d_;
  const engine::Camera* mainCamera_ = nullptr;
  const engine::Camera* mapCamera_ = nullptr;
  const vehicle::ChaseCamera* chase_ = nullptr;
  GroundView view_{};
  bool hasView_ = false;
};

}  // namespace app::window
