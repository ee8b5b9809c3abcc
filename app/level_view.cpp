/*
 * Draws one frame of a stunt level from the side with plain SDL shapes. DrawLevelSideView picks
 * what to follow, sets up a Camera and paints from back to front: sky, ground, course pieces,
 * finish, loose bodies, bus and people. That order matters, as nothing but later drawing decides
 * what covers what. Camera::At turns metres into pixels for every shape of the world, and Line,
 * Box and Disc then draw in pixels. The level is only read, and presenting the frame is left to
 * the caller.
 */
#include "app/level_view.h"

#include <SDL.h>

#include <array>
#include <cmath>
#include <numbers>

#include "content/level_scene.h"
#include "engine/gameobject.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "stuntphysics/bus.h"
#include "stuntphysics/walker.h"

namespace app {
namespace {

using engine::vec2;

constexpr float kViewHeight = 28.0f;  // metres of the course from top to bottom

// Maps the course to the window: `centre` in metres lands on the pixel (sx, sy), and `scale` is
// pixels per metre. World y grows upwards and screen y downwards, hence the minus in At. In a
// window 560 pixels high the scale is 560 / 28 = 20, so a point 2 m above the centre is drawn 40
// pixels above sy.
struct Camera {
  vec2 centre{0.0f};
  float scale = 1.0f;
  float sx = 0.0f, sy = 0.0f;
  SDL_FPoint At(vec2 p) const {
    return {sx + (p.x - centre.x) * scale, sy - (p.y - centre.y) * scale};
  }
};

SDL_Vertex Vertex(SDL_FPoint p, SDL_Color c) {
  return {p, c, {0.0f, 0.0f}};
}

// The corners must follow the outline, in either direction, because the two triangles 0-1-2 and
// 0-2-3 share the diagonal from corner 0 to corner 2. Corners given crosswise would leave a gap.
void Quad(SDL_Renderer* r, const std::array<SDL_FPoint, 4>& p, SDL_Color c) {
  const SDL_Vertex v[4] = {Vertex(p[0], c), Vertex(p[1], c), Vertex(p[2], c), Vertex(p[3], c)};
  const int order[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r, nullptr, v, 4, order, 6);
}

void Line(SDL_Renderer* r, SDL_FPoint a, SDL_FPoint b, float width, SDL_Color c) {
  float dx = b.x - a.x, dy = b.y - a.y;
  float len = std::sqrt(dx * dx + dy * dy);
  // A segment with hardly any length has no direction, and dividing by `len` below would give
  // infinite or undefined corners.
  if (len < 1e-3f) return;
  // (nx, ny) stands at right angles to the segment and is half the width long, so the quad reaches
  // equally far to both sides.
  float nx = -dy / len * width * 0.5f, ny = dx / len * width * 0.5f;
  Quad(r,
       {SDL_FPoint{a.x + nx, a.y + ny},
        {b.x + nx, b.y + ny},
        {b.x - nx, b.y - ny},
        {a.x - nx, a.y - ny}},
       c);
}

void Disc(SDL_Renderer* r, SDL_FPoint centre, float radius, SDL_Color c) {
  constexpr int kSteps = 20;
  SDL_Vertex v[kSteps + 1];
  int order[kSteps * 3];
  v[0] = Vertex(centre, c);
  for (int i = 0; i < kSteps; ++i) {
    float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSteps;
    v[i + 1] = Vertex({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)}, c);
    order[i * 3] = 0;
    order[i * 3 + 1] = i + 1;
    // The modulo closes the fan: for the last step, i = 19, the third corner is 20 % 20 + 1 = 1,
    // the first point of the rim.
    order[i * 3 + 2] = (i + 1) % kSteps + 1;
  }
  SDL_RenderGeometry(r, nullptr, v, kSteps + 1, order, kSteps * 3);
}

// A box of `size` turned with its object, about its middle.
void Box(SDL_Renderer* r, const Camera& cam, const engine::Transform& t, vec2 size, SDL_Color c) {
  engine::vec3 p = t.position();
  // `right` and `up` are scaled to half the size, so the factors -1 and 1 in `at` reach the edges.
  // The turn of the box comes from these two vectors alone.
  engine::vec3 right = t.right() * (0.5f * size.x);
  engine::vec3 up = t.up() * (0.5f * size.y);
  auto at = [&](float sx, float sy) {
    return cam.At({p.x + right.x * sx + up.x * sy, p.y + right.y * sx + up.y * sy});
  };
  Quad(r, {at(-1, -1), at(1, -1), at(1, 1), at(-1, 1)}, c);
}

float AngleOf(const engine::Transform& t) {
  engine::vec3 right = t.right();
  return std::atan2(right.y, right.x);
}

// Draws the body first, then windows and wheels over it. The centres of the windows turn with the
// bus, but each window is an SDL rectangle and stays upright on the screen.
void DrawBus(SDL_Renderer* r, const Camera& cam, const stunt::Bus& bus) {
  const engine::Transform& t = bus.transform();
  Box(r, cam, t, {stunt::Bus::kLength, stunt::Bus::kHeight}, {240, 190, 40, 255});
  // A strip of windows along the upper half.
  const engine::vec3 p = t.position();
  const engine::vec3 up = t.up();
  const engine::vec3 right = t.right();
  for (int i = 0; i < 4; ++i) {
    // Window centres lie at -1.1, -0.4, 0.3 and 1.0 m along the bus. Each window is 0.44 m wide,
    // which leaves 0.26 m between neighbours.
    float along = -1.1f + 0.7f * static_cast<float>(i);
    vec2 c{p.x + right.x * along + up.x * 0.2f, p.y + right.y * along + up.y * 0.2f};
    SDL_FPoint s = cam.At(c);
    float h = 0.22f * cam.scale;
    SDL_FRect w{s.x - h, s.y - h * 0.8f, 2 * h, 1.6f * h};
    SDL_SetRenderDrawColor(r, 70, 130, 190, 255);
    SDL_RenderFillRectF(r, &w);
  }
  for (const char* name : {"rearWheel", "frontWheel"}) {
    // A wheel that is not found under the bus is simply left out.
    if (engine::Transform* w = t.Find(name)) {
      engine::vec3 wp = w->position();
      SDL_FPoint s = cam.At({wp.x, wp.y});
      Disc(r, s, stunt::Bus::kWheelRadius * cam.scale, {30, 30, 30, 255});
      float a = AngleOf(*w);
      float spoke = stunt::Bus::kWheelRadius * 0.8f * cam.scale;
      // The spoke makes the wheel's turning visible on a plain disc. Its y part is subtracted
      // because the angle is measured in the world, where y points up.
      Line(r, s, {s.x + spoke * std::cos(a), s.y - spoke * std::sin(a)}, 2.0f,
           {180, 180, 180, 255});
    }
  }
}

}  // namespace

bool DrawLevelSideView(SDL_Renderer* r, int width, int height) {
  content::LevelScene* level = content::LevelScene::current;
  if (level == nullptr) return false;
  const stunt::Bus* bus = nullptr;
  for (const stunt::Bus* b : level->buses) {
    if (b->isActiveAndEnabled()) bus = b;
  }
  Camera cam;
  // The followed point sits left of the middle, at 40 percent of the width, which leaves more of
  // the view to its right.
  cam.sx = static_cast<float>(width) * 0.4f;
  cam.sy = static_cast<float>(height) * 0.55f;
  cam.scale = static_cast<float>(height) / kViewHeight;
  const engine::GameObject* player = level->mission.player;
  // An active character on foot takes precedence over the bus. With neither, the camera stays at
  // the world's origin.
  if (player != nullptr && player->activeInHierarchy()) {
    engine::vec3 p = player->transform().position();
    cam.centre = {p.x, p.y};
  } else if (bus != nullptr) {
    engine::vec3 p = bus->transform().position();
    cam.centre = {p.x, p.y};
  }

  // Sky, darker towards the top.
  for (int band = 0; band < 8; ++band) {
    // `k` runs from 150 in the top band to 234 in the eighth, so it fits a Uint8. More bands or a
    // larger step must keep it at 255 or less.
    auto k = static_cast<Uint8>(150 + band * 12);
    SDL_SetRenderDrawColor(r, static_cast<Uint8>(k / 2), static_cast<Uint8>(k * 3 / 4), k, 255);
    SDL_FRect rc{0, static_cast<float>(height) * band / 8.0f, static_cast<float>(width),
                 static_cast<float>(height) / 8.0f + 1.0f};
    SDL_RenderFillRectF(r, &rc);
  }

  // The ground fill ends a little below the window, so its lower edge stays out of sight.
  const float bottom = static_cast<float>(height) + 10.0f;
  for (const auto& chain : level->course.ground) {
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
      SDL_FPoint a = cam.At(chain[i]);
      SDL_FPoint b = cam.At(chain[i + 1]);
      // Segments wholly outside the window are skipped; the margin of 50 pixels keeps those whose
      // thick line may still reach in.
      if (std::max(a.x, b.x) < -50.0f || std::min(a.x, b.x) > static_cast<float>(width) + 50.0f) {
        continue;
      }
      // Only segments that run to the right are filled down to the bottom. Vertical ones and those
      // that turn back get the surface line alone.
      if (b.x > a.x) {
        // A pixel of overlap, so that neighbouring strips leave no seam.
        Quad(r, {a, SDL_FPoint{b.x + 1.0f, b.y}, {b.x + 1.0f, bottom}, {a.x, bottom}},
             {110, 85, 55, 255});
      }
      Line(r, a, b, 0.35f * cam.scale, {70, 160, 60, 255});
    }
  }
  auto stroke = [&](const std::vector<vec2>& chain, SDL_Color c) {
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
      Line(r, cam.At(chain[i]), cam.At(chain[i + 1]), 0.3f * cam.scale, c);
    }
  };
  for (const auto& roof : level->course.ceilings) stroke(roof, {120, 120, 130, 255});
  for (const auto& loop : level->course.loops) {
    stroke(loop.in, {150, 150, 160, 255});
    stroke(loop.out, {150, 150, 160, 255});
  }

  // The finish: a chequered post.
  const vec2 finishFoot{level->finish, level->course.HeightAt(level->finish).value_or(0.0f)};
  for (int i = 0; i < 10; ++i) {
    vec2 a{finishFoot.x, finishFoot.y + 0.5f * static_cast<float>(i)};
    Line(r, cam.At(a), cam.At({a.x, a.y + 0.5f}), 0.4f * cam.scale,
         i % 2 ? SDL_Color{20, 20, 20, 255} : SDL_Color{250, 250, 250, 255});
  }
  if (const engine::GameObject* challan = level->mission.challanPoint) {
    Box(r, cam, challan->transform(), {0.3f, 2.4f}, {40, 90, 220, 255});
  }

  for (const engine::GameObject* o : level->loose) {
    if (!o->activeInHierarchy()) continue;
    if (o->tag == "football") {
      engine::vec3 p = o->transform().position();
      Disc(r, cam.At({p.x, p.y}), 0.35f * cam.scale, {245, 245, 245, 255});
    } else {
      Box(r, cam, o->transform(), {0.4f, 1.2f}, {220, 40, 40, 255});
    }
  }
  if (bus != nullptr) DrawBus(r, cam, *bus);
  // People: the character on foot, the waiting passenger, and the dancers of the finale,
  // who bob to the music.
  auto person = [&](const engine::GameObject* o, SDL_Color coat, bool dancing) {
    if (o == nullptr || !o->activeInHierarchy()) return;
    engine::vec3 p = o->transform().position();
    // The bob depends on game time only, so a given moment draws the same each time. It moves a
    // dancer up to 0.15 m either way, about 1.4 times a second (9 / 2π).
    float bob = dancing ? 0.15f * std::sin(static_cast<float>(engine::Time::time()) * 9.0f) : 0.0f;
    // The object's position is taken as the middle of the body: feet 0.85 m below it, neck 0.5 m
    // and the centre of the head 0.8 m above.
    SDL_FPoint feet = cam.At({p.x, p.y - 0.85f + bob});
    SDL_FPoint neck = cam.At({p.x, p.y + 0.5f + bob});
    Line(r, feet, neck, 0.5f * cam.scale, coat);
    Disc(r, cam.At({p.x, p.y + 0.8f + bob}), 0.22f * cam.scale, {240, 200, 160, 255});
  };
  const content::MissionObjects& m = level->mission;
  const bool dance = m.FakePoliceMan != nullptr && m.FakePoliceMan->activeInHierarchy();
  person(player, {40, 60, 160, 255}, false);
  person(m.passengercharacter, {150, 60, 150, 255}, false);
  person(m.PlayerAnimator, {40, 60, 160, 255}, false);
  person(m.FakePoliceMan, {30, 30, 90, 255}, true);
  // The figure left standing when the dance begins dances too.
  if (dance) person(m.Pivvo, {40, 60, 160, 255}, true);
  return true;
}

}  // namespace app
