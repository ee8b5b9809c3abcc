#include "app/window/world_view.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/gameobject.h"
#include "engine/render.h"
#include "engine/script.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "vehicle/chase_camera.h"
#include "vehicle/vehicle_controller.h"

namespace app::window {
namespace {

// Half the height of the world seen behind a chase camera without a camera of its own.
constexpr float kChaseViewSize = 40.0f;
constexpr float kMinimapSize = 220.0f;  // reference pixels

bool HasScript(const engine::GameObject& o) {
  for (const auto& c : o.components()) {
    if (dynamic_cast<const engine::Script*>(c.get()) != nullptr) return true;
  }
  return false;
}

}  // namespace

void WorldView::Collect(const engine::Engine& engine, const Canvas& canvas) {
  drawn_.clear();
  labels3d_.clear();
  mainCamera_ = nullptr;
  mapCamera_ = nullptr;
  chase_ = nullptr;
  std::size_t order = 0;
  for (const auto& o : engine.objects()) {
    if (!o->activeInHierarchy()) continue;
    for (const auto& owned : o->components()) {
      engine::Component* c = owned.get();
      if (auto* r = dynamic_cast<engine::Renderer*>(c)) {
        if (r->isActiveAndEnabled()) drawn_.push_back({r->layer, order++, r});
      } else if (auto* cam = dynamic_cast<engine::Camera*>(c)) {
        if (!cam->isActiveAndEnabled()) continue;
        if (cam->isMap) {
          if (mapCamera_ == nullptr) mapCamera_ = cam;
        } else if (mainCamera_ == nullptr) {
          mainCamera_ = cam;
        }
      } else if (auto* t3 = dynamic_cast<engine::Text3D*>(c)) {
        if (t3->isActiveAndEnabled()) labels3d_.push_back(t3);
      } else if (auto* ch = dynamic_cast<vehicle::ChaseCamera*>(c)) {
        if (chase_ == nullptr && ch->isActiveAndEnabled() && ch->target != nullptr) chase_ = ch;
      }
    }
  }
  std::sort(drawn_.begin(), drawn_.end(), [](const Drawn& a, const Drawn& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
  });
  hasView_ = MainView(canvas);
}

bool WorldView::MainView(const Canvas& canvas) {
  view_ = GroundView{};
  view_.sx = static_cast<float>(canvas.width) * 0.5f;
  view_.sy = static_cast<float>(canvas.height) * 0.5f;
  float half = 60.0f;
  if (chase_ != nullptr) {
    // Behind the bus, heading up, with more road ahead than behind.
    const engine::Camera* own = chase_->gameObject().GetComponent<engine::Camera>();
    half = own != nullptr ? own->viewSize : kChaseViewSize;
    HeadingOf(chase_->transform(), view_.cosH, view_.sinH);
    const engine::vec3 bus = chase_->target->transform().position();
    view_.cx = bus.x + view_.sinH * half * 0.3f;
    view_.cz = bus.z + view_.cosH * half * 0.3f;
    view_.scale = view_.sy / std::max(half, 1.0f);
    return true;
  }
  if (mainCamera_ != nullptr) {
    const engine::vec3 p = mainCamera_->transform().position();
    HeadingOf(mainCamera_->transform(), view_.cosH, view_.sinH);
    view_.cx = p.x;
    view_.cz = p.z;
    half = mainCamera_->viewSize;
  } else if (drawn_.empty()) {
    return false;
  }
  view_.scale = view_.sy / std::max(half, 1.0f);
  return true;
}

void WorldView::Draw(const Canvas& canvas, bool editorView) {
  if (hasView_) DrawShapes(canvas, view_, false, editorView);
}

void WorldView::DrawShapes(const Canvas& canvas, const GroundView& view, bool minimap,
                           bool editorView) {
  Painter& paint = *canvas.paint;
  for (const Drawn& d : drawn_) {
    const engine::Renderer& r = *d.renderer;
    if (r.mapOnly && !minimap) continue;
    const engine::Transform& t = r.transform();
    const engine::vec3 p = t.position();
    const SDL_Color c = ToSdl(r.material.color);
    switch (r.shape) {
      case engine::Renderer::Shape::Disc:
        paint.FillDisc(view.ToScreen(p.x, p.z), std::max(r.size.x * 0.5f * view.scale, 1.5f), c);
        break;
      case engine::Renderer::Shape::Box:
      case engine::Renderer::Shape::Line: {
        engine::vec2 right, forward;
        GroundAxes(t, right, forward);
        const float hx = r.size.x * 0.5f, hz = r.size.z * 0.5f;
        if (r.shape == engine::Renderer::Shape::Line) {
          // A line runs along the object's forward axis, size.x wide (never under a pixel).
          paint.Segment(view.ToScreen(p.x - forward.x * hz, p.z - forward.y * hz),
                        view.ToScreen(p.x + forward.x * hz, p.z + forward.y * hz),
                        r.size.x * view.scale, c);
          break;
        }
        auto corner = [&](float sx, float sz) {
          return view.ToScreen(p.x + right.x * hx * sx + forward.x * hz * sz,
                               p.z + right.y * hx * sx + forward.y * hz * sz);
        };
        paint.FillQuad({corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)}, c);
        break;
      }
    }
  }
  for (const engine::Text3D* label : labels3d_) {
    if (label->mapOnly && !minimap) continue;
    const engine::vec3 p = label->transform().position();
    const SDL_FPoint s = view.ToScreen(p.x, p.z);
    canvas.Label(label->text, canvas.FontPixels(label->fontSize, minimap ? 0.6f : 0.8f),
                 ToSdl(label->color), s.x, s.y);
  }
  if (editorView && !minimap) {
    for (const engine::Gizmos::Line& l : engine::Gizmos::lines()) {
      paint.Segment(view.ToScreen(l.from.x, l.from.z), view.ToScreen(l.to.x, l.to.z), 1.0f,
                    ToSdl(l.color));
    }
    for (const engine::Gizmos::Sphere& s : engine::Gizmos::spheres()) {
      paint.WireCircle(view.ToScreen(s.center.x, s.center.z), s.radius * view.scale,
                       ToSdl(s.color));
    }
  }
}

void WorldView::DrawMinimap(const Canvas& canvas) {
  if (mapCamera_ == nullptr) return;
  const float side = kMinimapSize * canvas.uiScale;
  const float margin = 16.0f * canvas.uiScale;
  const Rect box{static_cast<float>(canvas.width) - side - margin, margin, side, side};
  GroundView map;
  const engine::vec3 p = mapCamera_->transform().position();
  HeadingOf(mapCamera_->transform(), map.cosH, map.sinH);
  map.cx = p.x;
  map.cz = p.z;
  map.sx = box.cx();
  map.sy = box.cy();
  map.scale = side * 0.5f / std::max(mapCamera_->viewSize, 1.0f);
  canvas.paint->Fill(box, {12, 16, 22, 220});
  const SDL_Rect clip{static_cast<int>(box.x), static_cast<int>(box.y), static_cast<int>(box.w),
                      static_cast<int>(box.h)};
  SDL_RenderSetClipRect(canvas.renderer, &clip);
  DrawShapes(canvas, map, true, false);
  SDL_RenderSetClipRect(canvas.renderer, nullptr);
  canvas.paint->Outline(box, {220, 220, 220, 255});
}

engine::GameObject* WorldView::DragTargetAt(float x, float y) const {
  if (!hasView_) return nullptr;
  float wx = 0, wz = 0;
  view_.ToWorld(x, y, wx, wz);
  for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it) {
    const engine::Renderer& r = *it->renderer;
    const engine::Transform& t = r.transform();
    const engine::vec3 p = t.position();
    const float dx = wx - p.x, dz = wz - p.z;
    bool inside = false;
    if (r.shape == engine::Renderer::Shape::Disc) {
      inside = std::hypot(dx, dz) <= r.size.x * 0.5f;
    } else if (r.shape == engine::Renderer::Shape::Box) {
      engine::vec2 right, forward;
      GroundAxes(t, right, forward);
      inside = std::abs(dx * right.x + dz * right.y) <= r.size.x * 0.5f &&
               std::abs(dx * forward.x + dz * forward.y) <= r.size.z * 0.5f;
    }
    if (!inside) continue;
    for (const engine::Transform* up = &r.transform(); up != nullptr; up = up->parent()) {
      if (HasScript(up->gameObject())) return &up->gameObject();
    }
  }
  return nullptr;
}

}  // namespace app::window
