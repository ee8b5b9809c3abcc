/*
 * Turns the engine's active objects into a top-down picture of the race. Collect sorts components
 * into shapes, buses, labels, cameras and a road, then picks the view and ages the trails. Draw,
 * DrawMinimap and DragTargetAt read those lists, so Collect has to run before them and again
 * whenever objects may have been destroyed, because the lists hold bare pointers. Layers are
 * painted back to front: ground, road, shapes, buses. Ground points are vec2 values whose y is the
 * world's z, and GroundView maps them to pixels.
 */
#include "app/window/world_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "app/window/pictures.h"
#include "engine/engine.h"
#include "engine/gameobject.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/script.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "race/game_manager.h"
#include "vehicle/chase_camera.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/waypoint_route.h"

namespace app::window {
namespace {

using engine::vec2;

// Half the height of the world seen behind a chase camera without a camera of its own.
constexpr float kChaseViewSize = 40.0f;
constexpr float kMinimapSize = 210.0f;  // reference pixels
constexpr float kIntroSeconds = 5.2f;   // the race's intro, from Go to the start
constexpr float kGoSeconds = 0.9f;      // "GO!" stays this long after the start
constexpr float kSkidSeconds = 6.0f;
constexpr float kFlameSeconds = 0.5f;
// Skid marks kept per bus. A sliding bus adds two each frame, so the cap is reached after 120
// frames of sliding, and the oldest marks then go first.
constexpr std::size_t kMaxMarks = 240;

constexpr SDL_Color kGrass{70, 132, 60, 255};
constexpr SDL_Color kGrassStripe{78, 142, 66, 255};
constexpr SDL_Color kAsphalt{62, 64, 70, 255};
constexpr SDL_Color kVerge{196, 180, 130, 255};
constexpr SDL_Color kLine{236, 236, 230, 255};

// The cast also matches classes derived from Script, so one script of whatever kind is enough.
bool HasScript(const engine::GameObject& o) {
  for (const auto& c : o.components()) {
    if (dynamic_cast<const engine::Script*>(c.get()) != nullptr) return true;
  }
  return false;
}

// Drops the height. From here on, the y of a ground point means world z.
vec2 Ground(engine::vec3 v) {
  return {v.x, v.z};
}

// The heading on the ground as a unit vector. An object pointing straight up or down has no
// heading there, so it falls back to +z instead of dividing by almost zero.
vec2 ForwardOf(const engine::Transform& t) {
  const engine::vec3 f = t.forward();
  const vec2 g{f.x, f.z};
  const float len = glm::length(g);
  return len > 1e-4f ? g / len : vec2{0.0f, 1.0f};
}

// Mixes a grid cell and a salt into a repeatable number. The casts make negative cells well
// defined, since unsigned products wrap, and the same inputs give the same scenery on every run.
std::uint32_t Hash(int x, int z, std::uint32_t salt) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^
                    static_cast<std::uint32_t>(z) * 19349663u ^ salt * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

// Shortest distance from p to the road's centre line, taken as a closed loop: with four points, i
// = 0 pairs point 3 with point 0. Without points it returns 1e30, which reads as far from a road.
float DistanceToRoad(const std::vector<vec2>& pts, vec2 p) {
  float best = 1e30f;
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i < n; ++i) {
    const vec2 a = pts[(i + n - 1) % n], b = pts[i];
    const vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Position of the nearest point along the leg, held to its ends. For a = (0,0), b = (10,0) and
    // p = (13,4) the raw value 1.3 becomes 1, so the distance is measured to b and is 5. A leg of
    // no length uses a itself.
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, glm::distance(p, a + ab * t));
  }
  return best;
}

// A strip of the ground between two points, `width` metres across.
void GroundStrip(Painter& paint, const GroundView& view, vec2 a, vec2 b, float width, SDL_Color c) {
  const vec2 d = b - a;
  const float len = glm::length(d);
  // Points this close give no usable direction, and the division below would blow up.
  if (len < 1e-3f) return;
  // The normal scaled to half the width. For d = (0,10) and width 4 it is (-2,0), so the strip
  // reaches 2 metres to each side of the line.
  const vec2 n = vec2{-d.y, d.x} / len * (width * 0.5f);
  paint.FillQuad({view.ToScreen(a.x + n.x, a.y + n.y), view.ToScreen(b.x + n.x, b.y + n.y),
                  view.ToScreen(b.x - n.x, b.y - n.y), view.ToScreen(a.x - n.x, a.y - n.y)},
                 c);
}

}  // namespace

// Rebuilds the per-frame lists from nothing, so an object that was switched off or removed leaves
// no stale pointer behind. Trails and scenery are kept from frame to frame.
void WorldView::Collect(const engine::Engine& engine, const Canvas& canvas) {
  drawn_.clear();
  buses_.clear();
  labels3d_.clear();
  mainCamera_ = nullptr;
  mapCamera_ = nullptr;
  chase_ = nullptr;
  road_ = nullptr;
  std::size_t order = 0;
  for (const auto& o : engine.objects()) {
    if (!o->activeInHierarchy()) continue;
    // The controller is looked for in a pass of its own, because a renderer may come before it in
    // the component list and still has to be filed as a bus.
    const vehicle::VehicleController* bus = nullptr;
    for (const auto& owned : o->components()) {
      if (auto* v = dynamic_cast<const vehicle::VehicleController*>(owned.get())) bus = v;
    }
    for (const auto& owned : o->components()) {
      engine::Component* c = owned.get();
      if (auto* r = dynamic_cast<engine::Renderer*>(c)) {
        if (!r->isActiveAndEnabled()) continue;
        if (bus != nullptr) {
          buses_.push_back({bus, r});
        } else if (o->transform().parent() == nullptr ||
                   o->transform()
                           .parent()
                           ->gameObject()
                           .GetComponent<vehicle::VehicleController>() == nullptr) {
          // A bus's own parts (its exhaust flame) are drawn with the bus.
          drawn_.push_back({r->layer, order++, r});
        }
      } else if (auto* cam = dynamic_cast<engine::Camera*>(c)) {
        if (!cam->isActiveAndEnabled()) continue;
        if (cam->isMap) {
          // The first enabled map camera in engine order wins; the main camera, chase camera and
          // road are chosen the same way.
          if (mapCamera_ == nullptr) mapCamera_ = cam;
        } else if (mainCamera_ == nullptr) {
          mainCamera_ = cam;
        }
      } else if (auto* t3 = dynamic_cast<engine::Text3D*>(c)) {
        if (t3->isActiveAndEnabled()) labels3d_.push_back(t3);
      } else if (auto* ch = dynamic_cast<vehicle::ChaseCamera*>(c)) {
        // A chase camera without a target is passed over, which lets MainView and player() use the
        // target without checking it.
        if (chase_ == nullptr && ch->isActiveAndEnabled() && ch->target != nullptr) chase_ = ch;
      } else if (auto* route = dynamic_cast<vehicle::WaypointRoute*>(c)) {
        // A route counts as a road only with a positive width and two points or more. The road
        // drawing and the minimap's scale rely on both.
        if (road_ == nullptr && route->roadWidth > 0.0f && route->size() >= 2) road_ = route;
      }
    }
  }
  // Lower layers are painted first. std::sort does not keep equal elements in order, so the
  // running number settles ties; without it, shapes on one layer could swap places between frames.
  std::sort(drawn_.begin(), drawn_.end(), [](const Drawn& a, const Drawn& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
  });
  // Points are read again on each call, but scenery is rebuilt only when a different route becomes
  // the road. BuildScenery reads roadPoints_, so the points must be filled before it runs.
  roadPoints_.clear();
  if (road_ != nullptr) {
    for (int i = 0; i < road_->size(); ++i) roadPoints_.push_back(Ground(road_->point(i)));
    if (sceneryFor_ != road_) BuildScenery();
  }
  // Needs the cameras and lists gathered above, since an empty scene without a camera has no view.
  // UpdateTrails likewise needs buses_ complete, or it would drop the trails of buses not yet
  // listed.
  hasView_ = MainView(canvas);
  UpdateTrails(engine::Time::time());
}

// The player's bus is whichever one the chase camera follows; null when there is no such camera.
const vehicle::VehicleController* WorldView::player() const {
  return chase_ != nullptr ? chase_->target : nullptr;
}

// Chooses the view in order of preference: chase camera, main camera, then a fixed view of the
// origin if there is at least something to draw. False means nothing to show, and Draw and
// DragTargetAt then do nothing.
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
    // The centre lies 0.3 of the half height ahead of the bus. With a half height of 40 that is 12
    // metres, so 52 metres show ahead and 28 behind.
    view_.cx = bus.x + view_.sinH * half * 0.3f;
    view_.cz = bus.z + view_.cosH * half * 0.3f;
    // Pixels per metre: half the window height covers half the view. A window 800 high with a half
    // height of 40 gives 10. The lower bound of 1 keeps a zero view size from dividing by zero.
    view_.scale = view_.sy / std::max(half, 1.0f);
    return true;
  }
  if (mainCamera_ != nullptr) {
    const engine::vec3 p = mainCamera_->transform().position();
    HeadingOf(mainCamera_->transform(), view_.cosH, view_.sinH);
    view_.cx = p.x;
    view_.cz = p.z;
    half = mainCamera_->viewSize;
  } else if (drawn_.empty() && buses_.empty()) {
    return false;
  }
  view_.scale = view_.sy / std::max(half, 1.0f);
  return true;
}

// Scatters trees and buildings over a grid around the track, at most one per cell, and keeps them
// until the road changes. The route is noted first so that Collect does not call this again for
// it.
void WorldView::BuildScenery() {
  sceneryFor_ = road_;
  props_.clear();
  if (roadPoints_.empty()) return;
  vec2 lo = roadPoints_[0], hi = roadPoints_[0];
  for (vec2 p : roadPoints_) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  constexpr float kCell = 26.0f;
  const float margin = 160.0f;
  // Nearest a prop's centre may come to the centre line. A road 20 metres wide gives 10 + 9 = 19.
  const float clear = road_->roadWidth * 0.5f + 9.0f;
  // Built from the track's point count and westernmost x, so a given track gets the same scenery
  // each time while another usually gets a different one.
  const std::uint32_t salt =
      static_cast<std::uint32_t>(roadPoints_.size() * 131 + static_cast<int>(lo.x) * 7);
  for (int x = static_cast<int>((lo.x - margin) / kCell); x <= (hi.x + margin) / kCell; ++x) {
    for (int z = static_cast<int>((lo.y - margin) / kCell); z <= (hi.y + margin) / kCell; ++z) {
      const std::uint32_t h = Hash(x, z, salt);
      // Keeps the cells whose remainder is 0 to 33, about a third of them.
      if (h % 100 >= 34) continue;
      // Two separate bytes of the hash shift the prop within its cell. For x = 2 and a byte of 51
      // the shift is 0.2, which puts it at 2.2 * 26 = 57.2 metres.
      const vec2 at{(static_cast<float>(x) + static_cast<float>(h >> 8 & 0xff) / 255.0f) * kCell,
                    (static_cast<float>(z) + static_cast<float>(h >> 16 & 0xff) / 255.0f) * kCell};
      const float d = DistanceToRoad(roadPoints_, at);
      if (d < clear) continue;
      Prop p{};
      p.at = at;
      p.turn = static_cast<float>(h % 360) * std::numbers::pi_v<float> / 180.0f;
      // Buildings stand back from the road, trees come close.
      if (d > clear + 30.0f && h % 7 == 0) {
        // Buildings are 10 to 18 metres wide. The trees below have a radius of 2.5 to 4.9 metres,
        // and about one in three takes the lighter green.
        p.kind = 1;
        p.size = 10.0f + static_cast<float>(h % 9);
        static constexpr std::array<SDL_Color, 4> kRoofs = {SDL_Color{150, 84, 70, 255},
                                                            {112, 116, 128, 255},
                                                            {176, 150, 110, 255},
                                                            {92, 104, 140, 255}};
        p.colour = kRoofs[h / 7 % kRoofs.size()];
      } else {
        p.kind = 0;
        p.size = 2.5f + static_cast<float>(h % 5) * 0.6f;
        p.colour = h % 3 == 0 ? SDL_Color{44, 104, 48, 255} : SDL_Color{36, 90, 42, 255};
      }
      props_.push_back(p);
    }
  }
}

// Lays new skid and flame marks behind each bus, ages the old ones and forgets buses that are
// gone. A negative lastTrailTime_ means no earlier call, so the first step is zero. A step of zero
// adds and ages nothing, so a stopped clock freezes the marks.
void WorldView::UpdateTrails(double gameTime) {
  const float dt = lastTrailTime_ < 0.0 ? 0.0f : static_cast<float>(gameTime - lastTrailTime_);
  lastTrailTime_ = gameTime;
  if (dt < 0.0f) {
    trails_.clear();  // a new run
    return;
  }
  // Stamped on each trail visited in this call; the sweep at the end removes trails whose stamp is
  // older.
  const std::uint64_t frame = ++trailFrame_;
  for (const BusSeen& seen : buses_) {
    const vehicle::VehicleController& bus = *seen.bus;
    Trail& trail = trails_[bus.gameObject().id()];
    trail.frame = frame;
    const engine::Transform& t = bus.transform();
    const vec2 c = Ground(t.position()), f = ForwardOf(t);
    // A quarter turn clockwise seen from above: heading +z, which is (0,1), gives (1,0), the +x
    // side.
    const vec2 right{f.y, -f.x};
    const float halfLength = seen.body->size.z * 0.5f, halfWidth = seen.body->size.x * 0.5f;
    // Rear wheel positions. On a bus 12 metres long and 3 wide they lie 3.72 metres behind the
    // centre and 1.275 to each side.
    const vec2 left = c - f * (halfLength * 0.62f) - right * (halfWidth * 0.85f);
    const vec2 rightWheel = c - f * (halfLength * 0.62f) + right * (halfWidth * 0.85f);
    const vec2 tail = c - f * (halfLength + 0.4f);
    const float heading = std::atan2(f.x, f.y);
    // A mark joins the last position to this one, so a bus seen for the first time has to wait a
    // frame. The time check also guards the division by dt.
    if (trail.seen && dt > 0.0f) {
      // Brought into the range from -pi to pi. Going from 3.1 to -3.1 gives -6.2, which would look
      // like a spin; adding a full turn leaves the true 0.08.
      float turn = heading - trail.lastHeading;
      if (turn > std::numbers::pi_v<float>) turn -= 2 * std::numbers::pi_v<float>;
      if (turn < -std::numbers::pi_v<float>) turn += 2 * std::numbers::pi_v<float>;
      // Turn rate times speed. Turning 0.02 radians in 0.02 seconds at speed 10 gives 10, which is
      // over the limit of 9, so the tyres leave marks.
      const float lateral = std::abs(turn / dt * bus.speed());  // m/s^2 across the bus
      // A bus that moved this far in one step was placed elsewhere, not driven, and a mark would
      // draw a streak between the two spots. The distance runs from the centre to the old left
      // wheel, which is close enough for so wide a limit.
      const bool jump = glm::distance(c, trail.lastLeft) > 30.0f;
      if (!jump && lateral > 9.0f) {
        trail.skids.push_back({trail.lastLeft, left, 0.0f});
        trail.skids.push_back({trail.lastRight, rightWheel, 0.0f});
      }
      if (!jump && bus.nitroPressed) trail.flames.push_back({trail.lastTail, tail, 0.0f});
    }
    for (Mark& m : trail.skids) m.age += dt;
    for (Mark& m : trail.flames) m.age += dt;
    // Marks are appended in time order, so the oldest is at the front and checking that end is
    // enough.
    while (!trail.skids.empty() &&
           (trail.skids.front().age > kSkidSeconds || trail.skids.size() > kMaxMarks)) {
      trail.skids.pop_front();
    }
    while (!trail.flames.empty() && trail.flames.front().age > kFlameSeconds) {
      trail.flames.pop_front();
    }
    // Stored only after the marks above are laid, since those need the previous positions.
    trail.lastLeft = left;
    trail.lastRight = rightWheel;
    trail.lastTail = tail;
    trail.lastHeading = heading;
    trail.seen = true;
  }
  std::erase_if(trails_, [frame](const auto& entry) { return entry.second.frame != frame; });
}

// Paints from the ground upwards, each step covering the one before. editorView adds only the
// gizmo lines and circles.
void WorldView::Draw(const Canvas& canvas, bool editorView) {
  if (!hasView_) return;
  DrawGround(canvas, view_);
  DrawRoad(canvas, view_);
  DrawShapes(canvas, view_, editorView);
  DrawBuses(canvas, view_);
}

void WorldView::DrawGround(const Canvas& canvas, const GroundView& view) {
  Painter& paint = *canvas.paint;
  if (road_ == nullptr) return;  // scenes without a road keep the plain backdrop
  paint.Fill(canvas.screen(), kGrass);
  // Mown stripes fixed to the ground, so the grass is seen to move under the bus.
  float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  // Two opposite window corners in world coordinates; their midpoint is the middle of the view.
  view.ToWorld(0, 0, x0, z0);
  view.ToWorld(static_cast<float>(canvas.width), static_cast<float>(canvas.height), x1, z1);
  // The view may be turned, so one offset can be near zero. The larger is at least 0.7 of the
  // diagonal, and half the diagonal would already reach each corner, so the stripes cover the
  // window at any heading.
  const float reach = std::max(std::abs(x1 - x0), std::abs(z1 - z0)) + 40.0f;
  const float mid = (z0 + z1) * 0.5f, midX = (x0 + x1) * 0.5f;
  constexpr float kStripe = 12.0f;
  // Starts on a multiple of 24 metres, which ties the stripes to the world and not to the view. A
  // lower edge of -50 starts at -72, and the first stripe covers -72 to -60.
  for (float z = std::floor((mid - reach) / (2 * kStripe)) * 2 * kStripe; z < mid + reach;
       z += 2 * kStripe) {
    GroundStrip(paint, view, {midX - reach, z + kStripe * 0.5f}, {midX + reach, z + kStripe * 0.5f},
                kStripe, kGrassStripe);
  }
  // Scenery in view.
  const float seen = reach * 0.75f + 30.0f;
  for (const Prop& p : props_) {
    // A coarse square test around the view's centre, with room for props that only reach into the
    // window.
    if (std::abs(p.at.x - view.cx) > seen || std::abs(p.at.y - view.cz) > seen) continue;
    const SDL_FPoint s = view.ToScreen(p.at.x, p.at.y);
    const float px = view.scale;
    if (p.kind == 0) {
      paint.FillDisc({s.x + 0.6f * px, s.y + 0.6f * px}, p.size * px, {20, 50, 20, 90});
      paint.FillDisc(s, p.size * px, p.colour);
      paint.FillDisc({s.x - p.size * 0.25f * px, s.y - p.size * 0.25f * px}, p.size * 0.55f * px,
                     Scaled(p.colour, 1.3f));
    } else {
      const vec2 f{std::sin(p.turn), std::cos(p.turn)};
      const vec2 r{f.y, -f.x};
      auto corner = [&](float a, float b, vec2 shift) {
        // a and b run from -1 to 1 across the building, whose depth is 0.8 of its width: size 10
        // gives 10 by 8 metres. The shadow shift is in ground metres, so it turns with the view.
        const vec2 w = p.at + shift + r * (a * p.size * 0.5f) + f * (b * p.size * 0.4f);
        return view.ToScreen(w.x, w.y);
      };
      const vec2 none{0.0f}, shadow{1.6f, -1.6f};
      paint.FillQuad({corner(-1, -1, shadow), corner(1, -1, shadow), corner(1, 1, shadow),
                      corner(-1, 1, shadow)},
                     {0, 0, 0, 70});
      paint.FillQuad(
          {corner(-1, -1, none), corner(1, -1, none), corner(1, 1, none), corner(-1, 1, none)},
          Scaled(p.colour, 0.75f));
      // The roof is two halves in different shades that meet along the middle, which reads as a
      // ridge.
      paint.FillQuad({corner(-0.85f, -0.8f, none), corner(0.85f, -0.8f, none),
                      corner(0.85f, 0.0f, none), corner(-0.85f, 0.0f, none)},
                     p.colour);
      paint.FillQuad({corner(-0.85f, 0.0f, none), corner(0.85f, 0.0f, none),
                      corner(0.85f, 0.8f, none), corner(-0.85f, 0.8f, none)},
                     Scaled(p.colour, 1.15f));
    }
  }
}

// Draws the closed loop in full passes, one per surface. Finishing each leg in turn would let the
// next leg's verge cover asphalt already laid at the shared corner.
void WorldView::DrawRoad(const Canvas& canvas, const GroundView& view) {
  if (road_ == nullptr || roadPoints_.size() < 2) return;
  Painter& paint = *canvas.paint;
  const float w = road_->roadWidth;
  const std::size_t n = roadPoints_.size();
  const float px = view.scale;
  auto disc = [&](vec2 p, float radius, SDL_Color c) {
    paint.FillDisc(view.ToScreen(p.x, p.y), radius * px, c);
  };
  // Verge, asphalt, then the markings on top.
  for (std::size_t i = 0; i < n; ++i) {
    const vec2 a = roadPoints_[(i + n - 1) % n], b = roadPoints_[i];
    GroundStrip(paint, view, a, b, w + 5.0f, kVerge);
    // A disc at each point fills the wedge left open between two strips that meet at an angle.
    disc(b, (w + 5.0f) * 0.5f, kVerge);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const vec2 a = roadPoints_[(i + n - 1) % n], b = roadPoints_[i];
    GroundStrip(paint, view, a, b, w, kAsphalt);
    disc(b, w * 0.5f, kAsphalt);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const vec2 a = roadPoints_[(i + n - 1) % n], b = roadPoints_[i];
    const float len = glm::distance(a, b);
    if (len < 1.0f) continue;
    const vec2 d = (b - a) / len;
    const vec2 side{-d.y, d.x};
    // Edge lines, stopping short of the bends where the kerbs take over.
    const float inset = std::min(w * 0.5f, len * 0.5f);
    for (float s : {-1.0f, 1.0f}) {
      const vec2 o = side * (s * (w * 0.5f - 1.0f));
      GroundStrip(paint, view, a + d * inset + o, b - d * inset + o, 0.5f, kLine);
    }
    // Dashed lane lines between three lanes.
    for (float lane : {-w / 6.0f, w / 6.0f}) {
      // Dashes of 4 metres every 10, and only whole ones. With the inset of 12 on a leg of 100
      // they start at 12, 22 and so on up to 82, as one at 92 would pass the limit of 88.
      for (float t = inset; t + 4.0f < len - inset; t += 10.0f) {
        GroundStrip(paint, view, a + d * t + side * lane, a + d * (t + 4.0f) + side * lane, 0.35f,
                    {220, 220, 210, 200});
      }
    }
  }
  // Kerbs round the outside of each bend, red and white.
  for (std::size_t i = 0; i < n; ++i) {
    const vec2 a = roadPoints_[(i + n - 1) % n], b = roadPoints_[i], c = roadPoints_[(i + 1) % n];
    const vec2 din = glm::normalize(b - a), dout = glm::normalize(c - b);
    // The sine of the turn, positive for a left turn. Below 0.05, about 3 degrees, the road counts
    // as straight and gets no kerb.
    const float cross = din.x * dout.y - din.y * dout.x;
    if (std::abs(cross) < 0.05f) continue;
    const float outer = cross > 0 ? -1.0f : 1.0f;  // the side away from the turn
    // The angles of the outward normals of the two legs. Coming along +z and leaving along -x is a
    // left turn with cross = 1 and outer = -1; start is 0, pointing to +x, and end is 90 degrees,
    // so the kerb bends round the outside.
    const float start = std::atan2(din.x * outer, -din.y * outer);
    float end = std::atan2(dout.x * outer, -dout.y * outer);
    // Wrapped so that the arc goes the short way round even when the two angles lie on either side
    // of pi.
    float sweep = end - start;
    while (sweep > std::numbers::pi_v<float>) sweep -= 2 * std::numbers::pi_v<float>;
    while (sweep < -std::numbers::pi_v<float>) sweep += 2 * std::numbers::pi_v<float>;
    constexpr int kBlocks = 10;
    for (int k = 0; k < kBlocks; ++k) {
      const float t0 = start + sweep * static_cast<float>(k) / kBlocks;
      const float t1 = start + sweep * static_cast<float>(k + 1) / kBlocks;
      // With a strip 1.4 metres wide, this radius lays the kerb over the edge of the asphalt disc,
      // from 1.3 metres inside it to 0.1 outside.
      const float r = w * 0.5f - 0.6f;
      const vec2 p0 = b + vec2{std::cos(t0), std::sin(t0)} * r;
      const vec2 p1 = b + vec2{std::cos(t1), std::sin(t1)} * r;
      GroundStrip(paint, view, p0, p1, 1.4f,
                  k % 2 == 0 ? SDL_Color{214, 40, 40, 255} : SDL_Color{245, 245, 245, 255});
    }
  }
  // The start and finish line, across the first leg where the grid stands.
  {
    const vec2 a = roadPoints_[n - 1], b = roadPoints_[0];
    const vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // The point of the closing leg nearest the world origin, kept off both ends. From (0,-40) to
    // (0,60) this gives 4000 / 10000 = 0.4, which is the origin itself, and the line is then set 4
    // metres further on.
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(-a, ab) / len2, 0.1f, 0.9f) : 0.5f;
    const vec2 at = a + ab * t + glm::normalize(ab) * 4.0f;
    const vec2 d = glm::normalize(ab), side{-d.y, d.x};
    constexpr int kSquares = 14;
    const float sq = w / kSquares;
    for (int row = 0; row < 2; ++row) {
      for (int k = 0; k < kSquares; ++k) {
        // Centre of a square, counted from one side of the road; the second row lies one square
        // further along. The parity of k + row makes the chequered pattern.
        const vec2 p = at + side * (-w * 0.5f + (static_cast<float>(k) + 0.5f) * sq) +
                       d * (static_cast<float>(row) * sq);
        GroundStrip(
            paint, view, p - d * (sq * 0.5f), p + d * (sq * 0.5f), sq,
            (k + row) % 2 == 0 ? SDL_Color{20, 20, 20, 255} : SDL_Color{245, 245, 245, 255});
      }
    }
  }
}

// Draws the sorted shapes, then the labels over all of them, then the gizmos if asked for.
// Renderers meant only for the map are left out.
void WorldView::DrawShapes(const Canvas& canvas, const GroundView& view, bool editorView) {
  Painter& paint = *canvas.paint;
  for (const Drawn& d : drawn_) {
    const engine::Renderer& r = *d.renderer;
    if (r.mapOnly) continue;
    if (road_ != nullptr && r.layer <= 0) continue;  // the road pieces: drawn as the road
    const engine::Transform& t = r.transform();
    const engine::vec3 p = t.position();
    const SDL_Color c = ToSdl(r.material.color);
    engine::vec2 right, forward;
    GroundAxes(t, right, forward);
    const float hx = r.size.x * 0.5f, hz = r.size.z * 0.5f;
    // Takes -1 to 1 along each of the object's own axes, so (1, 1) is its front right corner
    // however it is turned.
    auto corner = [&](float sx, float sz) {
      return view.ToScreen(p.x + right.x * hx * sx + forward.x * hz * sz,
                           p.z + right.y * hx * sx + forward.y * hz * sz);
    };
    switch (r.shape) {
      case engine::Renderer::Shape::Disc: {
        const SDL_FPoint s = view.ToScreen(p.x, p.z);
        // Never below 1.5 pixels, so a small disc stays visible when zoomed out.
        const float radius = std::max(r.size.x * 0.5f * view.scale, 1.5f);
        paint.FillDisc(s, radius, c);
        paint.Ring(s, radius * 0.8f, std::max(1.0f, radius * 0.12f), Scaled(c, 1.3f, 0.8f));
        break;
      }
      case engine::Renderer::Shape::Line:
        // A line's length comes from size.z along its heading and its thickness from size.x.
        paint.Segment(view.ToScreen(p.x - forward.x * hz, p.z - forward.y * hz),
                      view.ToScreen(p.x + forward.x * hz, p.z + forward.y * hz),
                      r.size.x * view.scale, c);
        break;
      case engine::Renderer::Shape::Box: {
        if (r.gameObject().tag == "checkpoint") {
          // A gate across the road: a striped banner between two posts.
          constexpr int kStripes = 10;
          for (int k = 0; k < kStripes; ++k) {
            const float s0 = -1.0f + 2.0f * static_cast<float>(k) / kStripes;
            const float s1 = -1.0f + 2.0f * static_cast<float>(k + 1) / kStripes;
            paint.FillQuad(
                {corner(s0, -0.5f), corner(s1, -0.5f), corner(s1, 0.5f), corner(s0, 0.5f)},
                k % 2 == 0 ? c : SDL_Color{30, 30, 30, 255});
          }
          for (float s : {-1.0f, 1.0f}) {
            paint.FillDisc(view.ToScreen(p.x + right.x * hx * s, p.z + right.y * hx * s),
                           std::max(2.0f, 1.1f * view.scale), {230, 230, 235, 255});
          }
          break;
        }
        // Anything else on wheels or standing: a block with a lit top and a shadow.
        auto shadowed = [&](float sx, float sz) {
          // Shifted in screen space, so the shadows of blocks fall down and to the right whichever
          // way they or the view are turned.
          SDL_FPoint q = corner(sx, sz);
          return SDL_FPoint{q.x + 0.5f * view.scale, q.y + 0.5f * view.scale};
        };
        paint.FillQuad({shadowed(-1, -1), shadowed(1, -1), shadowed(1, 1), shadowed(-1, 1)},
                       {0, 0, 0, 60});
        paint.FillQuad({corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)},
                       Scaled(c, 0.7f));
        paint.FillQuad({corner(-0.8f, -0.85f), corner(0.8f, -0.85f), corner(0.8f, 0.85f),
                        corner(-0.8f, 0.85f)},
                       c);
        // A dark band near the front edge shows which way the block faces.
        paint.FillQuad(
            {corner(-0.7f, 0.4f), corner(0.7f, 0.4f), corner(0.7f, 0.7f), corner(-0.7f, 0.7f)},
            {50, 70, 96, 255});
        break;
      }
    }
  }
  for (const engine::Text3D* label : labels3d_) {
    if (label->mapOnly) continue;
    const engine::vec3 p = label->transform().position();
    const SDL_FPoint s = view.ToScreen(p.x, p.z);
    canvas.Label(label->text, canvas.FontPixels(label->fontSize, 0.8f), ToSdl(label->color), s.x,
                 s.y);
  }
  if (editorView) {
    // A camera that looks along z sees the x-y plane: height stands where depth would.
    const bool side = mainCamera_ != nullptr && mainCamera_->sideView;
    // In a side view, cz holds the camera's z while the points bring their height, so this shift
    // puts the camera's own height at the centre. With the camera at y = 5 and z = -10 the shift
    // is -15; a point at height 7 lands on -8, 2 above the centre.
    const float lift = side ? view.cz - mainCamera_->transform().position().y : 0.0f;
    auto at = [&](const engine::vec3& p) { return view.ToScreen(p.x, side ? p.y + lift : p.z); };
    for (const engine::Gizmos::Line& l : engine::Gizmos::lines()) {
      paint.Segment(at(l.from), at(l.to), 1.0f, ToSdl(l.color));
    }
    for (const engine::Gizmos::Sphere& s : engine::Gizmos::spheres()) {
      paint.WireCircle(at(s.center), s.radius * view.scale, ToSdl(s.color));
    }
  }
}

// Trails go down first so that no bus is covered by marks, its own or another's.
void WorldView::DrawBuses(const Canvas& canvas, const GroundView& view) {
  Painter& paint = *canvas.paint;
  const float px = view.scale;
  for (const auto& [id, trail] : trails_) {
    for (const Mark& m : trail.skids) {
      // Falls from 1 to 0 over the mark's life. After 3 of the 6 seconds it is 0.5 and the alpha
      // is 60.
      const float fade = 1.0f - m.age / kSkidSeconds;
      paint.Segment(view.ToScreen(m.a.x, m.a.y), view.ToScreen(m.b.x, m.b.y),
                    std::max(1.0f, 0.45f * px),
                    {20, 20, 22, static_cast<Uint8>(120 * std::clamp(fade, 0.0f, 1.0f))});
    }
    for (const Mark& m : trail.flames) {
      const float fade = std::clamp(1.0f - m.age / kFlameSeconds, 0.0f, 1.0f);
      // Flames narrow from 2.2 metres to 0.6 as they fade, and turn from yellowish to a deeper
      // orange.
      paint.Segment(
          view.ToScreen(m.a.x, m.a.y), view.ToScreen(m.b.x, m.b.y),
          std::max(2.0f, (0.6f + 1.6f * fade) * px),
          {255, static_cast<Uint8>(120 + 100 * fade), 40, static_cast<Uint8>(200 * fade)});
    }
  }
  // May be null. No bus matches then, so all are drawn in the first pass and none in the second.
  const vehicle::VehicleController* mine = player();
  // The player's bus last, on top of the field.
  for (int pass = 0; pass < 2; ++pass) {
    for (const BusSeen& seen : buses_) {
      const bool isPlayer = seen.bus == mine;
      if (isPlayer != (pass == 1)) continue;
      const engine::Transform& t = seen.bus->transform();
      BusLook look;
      look.body = Opaque(ToSdl(seen.body->material.color));
      look.player = isPlayer;
      look.nitro = seen.bus->nitroPressed;
      // The input axis belongs to the player, so only that bus shows brake lights, and only while
      // it moves forward faster than 1.
      look.braking = seen.bus->speed() > 1.0f &&
                     engine::Input::GetAxis(engine::Axis::Vertical) < 0 && isPlayer;
      DrawBusTop(paint, view, Ground(t.position()), ForwardOf(t), seen.body->size.z,
                 seen.body->size.x, look);
    }
  }
}

// Draws the map in the top right corner of the area, in scenes that have a map camera. With a road
// the camera's position is not used; its presence just turns the map on.
void WorldView::DrawMinimap(const Canvas& canvas, const Rect& area) {
  if (mapCamera_ == nullptr) return;
  Painter& paint = *canvas.paint;
  const float side = kMinimapSize * canvas.uiScale;
  const float margin = 12.0f * canvas.uiScale;
  const Rect box{area.right() - side - margin, area.y + margin, side, side};
  paint.FillRounded({box.x + 3, box.y + 4, box.w, box.h}, 12.0f * canvas.uiScale, {0, 0, 0, 90});
  paint.FillRounded(box, 12.0f * canvas.uiScale, {18, 30, 24, 235});
  GroundView map;
  if (!roadPoints_.empty()) {
    // Fitted to the whole track, north up, whatever the map camera frames.
    vec2 lo = roadPoints_[0], hi = roadPoints_[0];
    for (vec2 p : roadPoints_) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // Half the road lies outside the outermost centre points, so a full width of padding keeps it
    // within the box. It also keeps the divisor below above zero.
    const float pad = road_->roadWidth;
    lo -= vec2{pad};
    hi += vec2{pad};
    map.cx = (lo.x + hi.x) * 0.5f;
    map.cz = (lo.y + hi.y) * 0.5f;
    // The longer side decides, so the whole track fits. At a UI scale of 1 the box is 210 pixels,
    // and a track 388 metres long gives 194 / 388 = 0.5 pixels per metre.
    map.scale = (side - 16.0f * canvas.uiScale) / std::max(hi.x - lo.x, hi.y - lo.y);
  } else {
    const engine::vec3 p = mapCamera_->transform().position();
    HeadingOf(mapCamera_->transform(), map.cosH, map.sinH);
    map.cx = p.x;
    map.cz = p.z;
    map.scale = side * 0.5f / std::max(mapCamera_->viewSize, 1.0f);
  }
  // The map looks at the ground from above: x to the right, z up.
  map.sx = box.cx();
  map.sy = box.cy();
  const SDL_Rect clip{static_cast<int>(box.x), static_cast<int>(box.y), static_cast<int>(box.w),
                      static_cast<int>(box.h)};
  // Keeps roads and markers inside the box. It has to be lifted again below, or whatever is drawn
  // next would be cut to this box too.
  SDL_RenderSetClipRect(canvas.renderer, &clip);
  const std::size_t n = roadPoints_.size();
  const float roadPx = std::max(5.0f, road_ != nullptr ? road_->roadWidth * map.scale : 5.0f);
  // The pale, wider pass is finished for the whole loop first, so it remains only as an outline
  // and never crosses the grey road.
  for (int pass = 0; pass < 2; ++pass) {
    const float width = pass == 0 ? roadPx + 3.0f : roadPx;
    const SDL_Color c = pass == 0 ? SDL_Color{230, 230, 220, 255} : SDL_Color{84, 88, 96, 255};
    for (std::size_t i = 0; i < n; ++i) {
      const vec2 a = roadPoints_[(i + n - 1) % n], b = roadPoints_[i];
      const SDL_FPoint sa = map.ToScreen(a.x, a.y), sb = map.ToScreen(b.x, b.y);
      paint.Segment(sa, sb, width, c);
      paint.FillDisc(sb, width * 0.5f, c);
    }
  }
  // Markers: every bus in its colour, the player's larger and ringed.
  const vehicle::VehicleController* mine = player();
  for (int pass = 0; pass < 2; ++pass) {
    for (const BusSeen& seen : buses_) {
      const bool isPlayer = seen.bus == mine;
      if (isPlayer != (pass == 1)) continue;
      const engine::vec3 p = seen.bus->transform().position();
      const SDL_FPoint s = map.ToScreen(p.x, p.z);
      // The UI scale is held to at least 0.7 here, so markers stay readable in a small window.
      const float r = (isPlayer ? 7.0f : 4.5f) * std::max(canvas.uiScale, 0.7f);
      paint.FillDisc(s, r + 1.5f,
                     isPlayer ? SDL_Color{255, 255, 255, 255} : SDL_Color{0, 0, 0, 200});
      paint.FillDisc(s, r, Opaque(ToSdl(seen.body->material.color)));
    }
  }
  SDL_RenderSetClipRect(canvas.renderer, nullptr);
  paint.Outline(box, {220, 220, 220, 120});
}

// Draws the number due now and returns it: 3, 2 or 1, 0 for GO!, and -1 when nothing is shown. The
// time comes from introSeenAt_, set on the first call that finds the intro running, so this has to
// be called throughout the intro.
int WorldView::DrawCountdown(const Canvas& canvas, const Rect& area) {
  const GameManager* race = GameManager::instance;
  if (race == nullptr || race->Vbcam == nullptr) {
    introSeenAt_ = -1.0;
    return -1;
  }
  const double now = engine::Time::time();
  const bool intro = race->Vbcam->activeInHierarchy() && !race->isGameStarted;
  if (intro && introSeenAt_ < 0.0) introSeenAt_ = now;
  // Forgets an intro that ended without a start. Once the race has started the time is kept,
  // because GO! is still measured from it.
  if (!intro && !race->isGameStarted) introSeenAt_ = -1.0;
  if (introSeenAt_ < 0.0) return -1;
  const double t = now - introSeenAt_;
  // Nothing is shown after 6.1 seconds, or when the race started well before the intro was due to
  // end. The 0.1 lets a start that comes slightly early still show GO!.
  if (t >= kIntroSeconds + kGoSeconds || (race->isGameStarted && t < kIntroSeconds - 0.1)) {
    return -1;
  }
  // 3, 2 and 1 take the last three seconds of the intro; GO! comes with the start.
  const double left = kIntroSeconds - t;
  int number = -1;
  if (left <= 0.0 || race->isGameStarted) {
    number = 0;
  } else if (left <= 3.0) {
    // Rounding up changes the number on whole seconds: at t = 3.0 there are 2.2 seconds left and
    // it shows 3; at t = 4.5 there are 0.7 left and it shows 1.
    number = static_cast<int>(std::ceil(left));
  }
  if (number < 0) return -1;
  // Runs from 0 to 1 within each number, so each one appears at 1.5 times its size and shrinks to
  // normal. With 2.2 seconds left it is 0.8. A slightly early start makes it negative for GO!,
  // which the clamp below holds at 0.
  const float beat = static_cast<float>(number > 0 ? std::ceil(left) - left : -left / kGoSeconds);
  const float grow = 1.0f + 0.5f * (1.0f - std::clamp(beat, 0.0f, 1.0f));
  // Beside the road, level with the grid: over the middle it hid "GET READY" and the start line.
  const float cx = area.x + area.w * 0.74f, cy = area.y + area.h * 0.45f;
  const float radius = 70.0f * canvas.uiScale * grow;
  const SDL_Color ring = number == 0 ? SDL_Color{60, 200, 90, 230} : SDL_Color{240, 180, 30, 230};
  canvas.paint->FillDisc({cx, cy}, radius, {0, 0, 0, 140});
  canvas.paint->Ring({cx, cy}, radius, 8.0f * canvas.uiScale, ring);
  const char* text = number == 0 ? "GO!" : number == 1 ? "1" : number == 2 ? "2" : "3";
  canvas.Label(text, canvas.FontPixels(number == 0 ? 64 : 80, grow * 0.9f), {255, 255, 255, 255},
               cx, cy);
  return number;
}

// Finds the scripted object under a window position, using the view from the last Collect. Buses
// are kept in a list of their own, so they are not found here, and line shapes never count as hit.
engine::GameObject* WorldView::DragTargetAt(float x, float y) const {
  if (!hasView_) return nullptr;
  float wx = 0, wz = 0;
  view_.ToWorld(x, y, wx, wz);
  // Goes backwards through the drawing order, so the shape on top is tried first.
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
      // Projects the offset onto the object's own axes, which makes the test exact for a turned
      // box.
      inside = std::abs(dx * right.x + dz * right.y) <= r.size.x * 0.5f &&
               std::abs(dx * forward.x + dz * forward.y) <= r.size.z * 0.5f;
    }
    if (!inside) continue;
    // The nearest object with a script, from the shape itself upwards, takes the drag, so a plain
    // child moves its scripted parent. If there is none, the search goes on with the shapes
    // underneath.
    for (const engine::Transform* up = &r.transform(); up != nullptr; up = up->parent()) {
      if (HasScript(up->gameObject())) return &up->gameObject();
    }
  }
  return nullptr;
}

}  // namespace app::window
