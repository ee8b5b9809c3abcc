#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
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
class VehicleController;
class WaypointRoute;
}  // namespace vehicle

namespace app::window {

// The scene's world seen from above, through the chase camera or the scene's camera: grass
// and scenery, the road of the route with its edges, kerbs, lanes and start line, the
// checkpoint gates, the buses as sprites with skid marks and nitro trails, and whatever
// else the renderers give as shapes. The map camera's view is the minimap.
//
// This is the view for scenes seen from above; a scene seen from the side gets a view of
// its own beside this one.
class WorldView {
 public:
  // One pass over the objects: what is drawn and which cameras there are.
  void Collect(const engine::Engine& engine, const Canvas& canvas);
  bool has() const { return hasView_; }
  // The ground fills the whole window: nothing of the backdrop shows.
  bool coversScreen() const { return hasView_ && road_ != nullptr; }
  const GroundView& view() const { return view_; }

  void Draw(const Canvas& canvas, bool editorView);
  // The minimap, in the top right corner of `area`.
  void DrawMinimap(const Canvas& canvas, const Rect& area);
  // The race's intro as 3-2-1-GO over the game's own "get ready"; the number on show now
  // (3, 2, 1, 0 for GO, -1 for none), for the sound of each step.
  int DrawCountdown(const Canvas& canvas, const Rect& area);
  // The nearest object with a script up from the topmost shape at a point of the window.
  engine::GameObject* DragTargetAt(float x, float y) const;
  // The player's bus in the race (the chase camera's target), if any.
  const vehicle::VehicleController* player() const;

 private:
  struct Drawn {
    int layer;
    std::size_t order;
    const engine::Renderer* renderer;
  };
  struct BusSeen {
    const vehicle::VehicleController* bus;
    const engine::Renderer* body;
  };
  struct Mark {
    engine::vec2 a, b;
    float age;
  };
  struct Trail {
    std::deque<Mark> skids;
    std::deque<Mark> flames;
    engine::vec2 lastLeft{0.0f}, lastRight{0.0f}, lastTail{0.0f};
    float lastHeading = 0.0f;
    bool seen = false;
    std::uint64_t frame = 0;
  };
  struct Prop {
    engine::vec2 at;
    float size;
    float turn;
    int kind;  // 0 tree, 1 building
    SDL_Color colour;
  };

  bool MainView(const Canvas& canvas);
  void DrawGround(const Canvas& canvas, const GroundView& view);
  void DrawRoad(const Canvas& canvas, const GroundView& view);
  void DrawShapes(const Canvas& canvas, const GroundView& view, bool editorView);
  void DrawBuses(const Canvas& canvas, const GroundView& view);
  void UpdateTrails(double gameTime);
  void BuildScenery();

  std::vector<Drawn> drawn_;
  std::vector<BusSeen> buses_;
  std::vector<const engine::Text3D*> labels3d_;
  const engine::Camera* mainCamera_ = nullptr;
  const engine::Camera* mapCamera_ = nullptr;
  const vehicle::ChaseCamera* chase_ = nullptr;
  const vehicle::WaypointRoute* road_ = nullptr;
  std::vector<engine::vec2> roadPoints_;
  GroundView view_{};
  bool hasView_ = false;

  const vehicle::WaypointRoute* sceneryFor_ = nullptr;
  std::vector<Prop> props_;
  std::unordered_map<std::uint64_t, Trail> trails_;
  double lastTrailTime_ = -1.0;
  std::uint64_t trailFrame_ = 0;
  double introSeenAt_ = -1.0;
};

}  // namespace app::window
