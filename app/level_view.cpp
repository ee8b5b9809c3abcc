/*
 * Paints a running stunt level from the side and turns what happens in it into sounds and
 * particles. Draw is called once a frame: for a new level it first runs Prepare, which works out
 * pits, half-pipes, bumps and tubes from the course. Follow then places the camera, Happenings
 * compares the bus with the frame before, and the other Draw methods paint from back to front.
 * They share the camera fields, environment_ and the lists from Prepare, so none of them makes
 * sense before those steps. failure and DrawFailMark explain a lost level afterwards.
 */
#include "app/level_view.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <box2d/box2d.h>

#include "app/window/side_bus.h"
#include "app/window/sound.h"
#include "content/level_scene.h"
#include "engine/gameobject.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "frontend/stunt_mode_screens.h"
#include "levelscreens/best_run.h"
#include "levelscreens/gameplay_script.h"
#include "levelscreens/level_rules.h"
#include "stuntphysics/bus.h"
#include "stuntphysics/walker.h"
#include "stuntphysics/world.h"

namespace app::window {
namespace {

using engine::vec2;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kRestView = 22.0f;       // metres of the course from top to bottom, standing
constexpr float kWideView = 40.0f;       // at speed or high in the air
constexpr float kSceneryPixels = 26.0f;  // the scenery's own pixels per metre
constexpr float kStartGate = 8.0f;       // the start gate, metres from the start
constexpr float kCelebration = 2.0f;     // seconds of confetti after the finish

// kPalettes fills this by position, so a field added or moved here must be added or moved in all
// three rows. A veil with alpha 0, as by day, is not painted at all.
struct Palette {
  SDL_Color skyTop, skyLow, sun, far, city, near, cloud, surface, edge, earth, rock;
  SDL_Color veil;  // over the whole world: the light of the hour
  bool stars, litWindows, lights;
  float light;  // on what is built: steel, posts, signs
};

// Day, dusk and night.
constexpr Palette kPalettes[3] = {
    {{62, 132, 214, 255},
     {178, 214, 240, 255},
     {255, 248, 210, 255},
     {132, 158, 192, 255},
     {118, 136, 166, 255},
     {76, 142, 80, 255},
     {250, 252, 255, 235},
     {86, 176, 70, 255},
     {140, 214, 96, 255},
     {128, 92, 58, 255},
     {94, 82, 78, 255},
     {0, 0, 0, 0},
     false,
     false,
     false,
     1.0f},
    {{52, 44, 104, 255},
     {250, 156, 96, 255},
     {255, 196, 120, 255},
     {122, 86, 124, 255},
     {76, 54, 86, 255},
     {62, 70, 60, 255},
     {252, 178, 150, 220},
     {98, 140, 62, 255},
     {170, 190, 90, 255},
     {116, 76, 52, 255},
     {76, 60, 64, 255},
     {255, 110, 40, 26},
     false,
     true,
     true,
     0.85f},
    {{6, 10, 30, 255},
     {26, 38, 78, 255},
     {236, 238, 250, 255},
     {34, 40, 68, 255},
     {22, 24, 42, 255},
     {18, 34, 32, 255},
     {70, 76, 104, 160},
     {44, 96, 56, 255},
     {80, 140, 90, 255},
     {66, 52, 42, 255},
     {44, 42, 50, 255},
     {6, 8, 30, 90},
     true,
     true,
     true,
     0.5f},
};

// Mixes a position and a salt into a repeatable number. Scenery chosen with it keeps its look from
// frame to frame without being stored, and a different salt for each question (is it there, how
// tall, what shade) keeps the answers unrelated. The arithmetic is unsigned, so wrapping is well
// defined, and negative positions work too.
std::uint32_t Hash(std::int32_t x, std::uint32_t salt) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9e3779b1u ^ salt * 0x85ebca6bu;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return h;
}
// Takes the low 16 bits to a value from 0 to 1, both ends possible, so code that uses it as an
// index must allow for exactly 1.
float Unit(std::int32_t x, std::uint32_t salt) {
  return static_cast<float>(Hash(x, salt) & 0xffffu) / 65535.0f;
}
// Smooth noise, 0..1, one bump a unit.
float Smooth(float x, std::uint32_t salt) {
  // floor, not truncation, keeps f in 0 to 1 left of zero as well: x = -0.25 gives i = -1 and f =
  // 0.75.
  const float i = std::floor(x), f = x - i;
  const auto n = static_cast<std::int32_t>(i);
  // Eases in and out so the curve is level at each whole number and neighbouring bumps join
  // without a kink: f = 0.25 gives t = 0.156, f = 0.5 gives 0.5.
  const float t = f * f * (3.0f - 2.0f * f);
  return Unit(n, salt) * (1.0f - t) + Unit(n + 1, salt) * t;
}

// The turn of the object's right axis in radians, from -pi to pi, anticlockwise with the world's y
// upwards.
float AngleOf(const engine::Transform& t) {
  const engine::vec3 r = t.right();
  return std::atan2(r.y, r.x);
}

float Dot(vec2 a, vec2 b) {
  return a.x * b.x + a.y * b.y;
}

}  // namespace

// The clamp lets the rest of the class index kPalettes with environment_ - 1 without a further
// check.
int LevelView::Environment() {
  return std::clamp(GameConstants::enviormentNo, 1, 3);
}

// Paints a small still picture of one environment into `box`. It reads nothing but its arguments,
// so it works with no level running, and it clamps the environment itself. Every size is a share
// of the box, apart from the two-pixel stars.
void LevelView::DrawPreview(Painter& paint, const Rect& box, int environment) {
  const Palette& pal = kPalettes[std::clamp(environment, 1, 3) - 1];
  const float ground = box.y + box.h * 0.72f;
  paint.FillGradient({box.x, box.y, box.w, ground - box.y}, pal.skyTop, pal.skyLow);
  if (pal.stars) {
    // The index feeds Unit, so the same 14 stars appear in the same places at every call.
    for (int i = 0; i < 14; ++i) {
      paint.Fill({box.x + Unit(i, 71u) * box.w, box.y + Unit(i, 72u) * box.h * 0.4f, 2, 2},
                 {255, 255, 240, 220});
    }
  }
  const SDL_FPoint sun{box.x + box.w * 0.72f, box.y + box.h * (environment == 2 ? 0.55f : 0.28f)};
  paint.FillDisc(sun, box.h * 0.16f, {pal.sun.r, pal.sun.g, pal.sun.b, 70});
  paint.FillDisc(sun, box.h * 0.1f, pal.sun);
  // The hill line is cut into 16 upright strips. Both edges of a strip ask hill() for their
  // height, so neighbours meet at the same point, and the extra half pixel on the right hides the
  // seam between them.
  constexpr int kStrips = 16;
  for (int i = 0; i < kStrips; ++i) {
    const float x0 = box.x + box.w * static_cast<float>(i) / kStrips;
    const float x1 = box.x + box.w * static_cast<float>(i + 1) / kStrips;
    auto hill = [&](float x) {
      return ground - box.h * (0.1f + 0.12f * Smooth((x - box.x) / box.w * 3.0f, 81u));
    };
    paint.FillQuad(
        {SDL_FPoint{x0, hill(x0)}, {x1 + 0.5f, hill(x1)}, {x1 + 0.5f, ground}, {x0, ground}},
        pal.near);
  }
  paint.Fill({box.x, ground, box.w, box.bottom() - ground}, pal.earth);
  paint.Fill({box.x, ground, box.w, box.h * 0.06f}, pal.surface);
  if (pal.veil.a > 0) paint.Fill(box, pal.veil);
}

// Works out once what the drawing needs from the course, and forgets what was remembered of the
// level before. Setting lastTime_ to -1 makes the next frame's step zero, which in turn makes
// Follow jump to the bus instead of gliding over from the old level's place.
void LevelView::Prepare(const content::LevelScene& level) {
  prepared_ = &level;
  preparedId_ = level.buses.empty() ? 0 : level.buses.front()->gameObject().id();
  const stunt::Course& course = level.course;
  pits_.clear();
  for (std::size_t i = 0; i + 1 < course.ground.size(); ++i) {
    const auto& a = course.ground[i];
    const auto& b = course.ground[i + 1];
    // Each gap lies between two neighbouring chains. A chain ends with the foot of the wall down
    // into the gap and the next begins with one, so the lips are the last point but one and the
    // second point. A chain of fewer than two points has no such lip.
    if (a.size() < 2 || b.size() < 2) continue;
    pits_.push_back({a[a.size() - 2], b[1]});
  }
  // A half-pipe: the ground dips and comes back up to where it left.
  pipes_.clear();
  for (const auto& chain : course.ground) {
    for (std::size_t i = 1; i < chain.size(); ++i) {
      const float rim = chain[i - 1].y;
      // Looks for a drop of more than a centimetre below the point before, which then serves as
      // the rim.
      if (chain[i].y > rim - 0.01f) continue;
      std::size_t k = i;
      float deepest = rim;
      while (k < chain.size() && chain[k].y < rim - 0.02f)
        deepest = std::min(deepest, chain[k++].y);
      // Heights 0, -1, -2, -1, 0 give a rim of 0, a deepest point of -2 and a return to 0: a pipe.
      // A dip of 0.8 m or less is too shallow, one that comes back up well above the rim is not a
      // pipe, and a chain that ends while still low, as at a wall into a gap, fails the k test.
      if (k < chain.size() && rim - deepest > 0.8f && std::abs(chain[k].y - rim) < 0.1f) {
        pipes_.push_back({chain[i - 1].x, chain[k].x});
        // Goes on from the far rim, so the inside of this pipe is not searched again.
        i = k;
      }
    }
  }
  // A bumpy stretch: three or more low humps in a row, each back down to where it rose from.
  bumps_.clear();
  for (const auto& chain : course.ground) {
    std::vector<std::size_t> feet;  // the low points between humps
    for (std::size_t i = 1; i + 1 < chain.size(); ++i) {
      // A foot must be more than a centimetre lower than both neighbours, so flat ground and tiny
      // unevenness make none.
      if (chain[i].y < chain[i - 1].y - 0.01f && chain[i].y < chain[i + 1].y - 0.01f) {
        feet.push_back(i);
      }
    }
    std::size_t first = 0;
    // Runs one step past the last foot. In that step joined stays false, which closes a run that
    // reaches the end of the list.
    for (std::size_t k = 1; k <= feet.size(); ++k) {
      bool joined = false;
      if (k < feet.size()) {
        const vec2 a = chain[feet[k - 1]], b = chain[feet[k]];
        float peak = a.y;
        for (std::size_t i = feet[k - 1]; i <= feet[k]; ++i) peak = std::max(peak, chain[i].y);
        // Two feet belong to one stretch when they are under 2.5 m apart, level within 5 cm and
        // have a hump of less than 1 m between them.
        joined = b.x - a.x < 2.5f && std::abs(b.y - a.y) < 0.05f && peak - a.y < 1.0f;
      }
      if (joined) continue;
      // Feet lie between humps, so two joined feet already mean three humps.
      if (k - first >= 2) {
        // The humps run from the last flat point before the first foot to the one after.
        const float spacing = chain[feet[first + 1]].x - chain[feet[first]].x;
        // Feet at x 10 and 12 give a spacing of 2 and a stretch from 8 to 14, three humps of 2 m.
        // DrawGround divides by this spacing to colour each hump.
        bumps_.push_back({chain[feet[first]].x - spacing, chain[feet[k - 1]].x + spacing, spacing});
      }
      first = k;
    }
  }
  tubes_.clear();
  tubeSpans_.clear();
  for (const auto& roof : course.ceilings) {
    if (!roof.empty()) {
      // The half metre at each end takes in the ramp strips at the tube's mouths. The smaller and
      // larger x are picked because a roof may be listed from either end.
      tubeSpans_.push_back({std::min(roof.front().x, roof.back().x) - 0.5f,
                            std::max(roof.front().x, roof.back().x) + 0.5f});
    }
    Tube t;
    t.roof = roof;
    // One floor height for each roof point, so both lists share an index. Where the course has no
    // ground below, the floor is taken 4 m under the roof.
    for (vec2 p : roof) t.floor.push_back(course.HeightAt(p.x).value_or(p.y - 4.0f));
    tubes_.push_back(std::move(t));
  }
  parts_.clear();
  for (const stunt::Bus* bus : level.buses) {
    BusParts p;
    p.bus = bus;
    p.id = bus->gameObject().id();
    const char* names[2] = {"rearWheel", "frontWheel"};
    for (int i = 0; i < 2; ++i) {
      // A wheel that is not found stays null, and the code that reads parts_ checks for that
      // before using it.
      p.wheel[i] = bus->transform().Find(names[i]);
      if (p.wheel[i] != nullptr) {
        p.wheelBody[i] = p.wheel[i]->gameObject().GetComponent<stunt::Body2D>();
      }
    }
    parts_.push_back(p);
  }
  loose_.clear();
  for (const engine::GameObject* o : level.loose) {
    // loose_ keeps the order and the indices of level.loose; Happenings walks both lists with one
    // index.
    loose_.push_back({o->GetComponent<stunt::Body2D>(), false});
  }
  // The course lays its seesaws out before its lifts, each in the order of its pieces.
  moving_.clear();
  for (std::size_t i = 0; i < level.moving.size(); ++i) {
    const stunt::MovingPiece& piece = level.moving[i];
    Moving m;
    m.transform = &piece.object->transform();
    m.size = piece.size;
    // The index alone tells the kinds apart. With two seesaws, moving pieces 0 and 1 take seesaws
    // 0 and 1, and piece 2 takes lift 0.
    if (i < course.seesaws.size()) {
      const vec2 pivot = course.seesaws[i].pivot;
      m.ground = course.HeightAt(pivot.x).value_or(pivot.y - 1.0f);
    } else if (i - course.seesaws.size() < course.lifts.size()) {
      const stunt::Course::Lift& lift = course.lifts[i - course.seesaws.size()];
      m.lift = true;
      // For a lift, ground holds the middle of its travel rather than the earth's height, and
      // reach how far it goes up and down from there. DrawMoving builds the rails and the ram from
      // these two.
      m.ground = lift.center.y;
      m.reach = lift.amplitude;
    }
    moving_.push_back(m);
  }
  arrows_ = level.mission.arrowStrip != nullptr
                ? level.mission.arrowStrip->GetComponent<engine::Renderer>()
                : nullptr;
  startGround_ = course.HeightAt(5.0f).value_or(0.0f);
  // The lowest the ground is driven on: the walls down into the gaps left out.
  surfaceLow_ = startGround_;
  for (std::size_t i = 0; i < course.ground.size(); ++i) {
    const auto& chain = course.ground[i];
    // Only ends that face a gap are wall feet. The first point of the first chain and the last
    // point of the last chain are ordinary ground and stay in.
    const std::size_t from = i > 0 ? 1 : 0;
    const std::size_t to = i + 1 < course.ground.size() ? chain.size() - 1 : chain.size();
    for (std::size_t k = from; k < to; ++k) surfaceLow_ = std::min(surfaceLow_, chain[k].y);
  }
  startGateGround_ = course.HeightAt(kStartGate).value_or(startGround_);
  finishGround_ = course.HeightAt(level.finish).value_or(0.0f);
  crashWatch_ =
      level.world != nullptr ? level.world->gameObject().GetComponent<CrashWatch>() : nullptr;
  lastTime_ = -1.0;
  lastBus_ = nullptr;
  finishedFor_ = -1.0f;
  // A life of zero marks a free particle slot, so this clears the whole pool.
  for (Particle& p : particles_) p.life = 0.0f;
}

// Paints one frame and returns true, or returns false and paints nothing when no stunt level is
// running. In that case it also forgets the prepared level and empties note_, so the next level is
// prepared afresh. `sound` may be null; the picture is the same without it.
bool LevelView::Draw(const Canvas& canvas, Sound* sound) {
  const content::LevelScene* level = content::LevelScene::current;
  if (level == nullptr) {
    prepared_ = nullptr;
    note_ = {};
    return false;
  }
  // The address alone cannot tell levels apart, since a new scene may be built where the old one
  // stood, so the id of the first bus is compared as well. A level without buses is prepared again
  // every frame.
  if (prepared_ != level || level->buses.empty() ||
      preparedId_ != level->buses.front()->gameObject().id()) {
    Prepare(*level);
  }
  environment_ = Environment();
  const stunt::Bus* bus = nullptr;
  for (const stunt::Bus* b : level->buses) {
    if (b->isActiveAndEnabled()) bus = b;
  }
  const double now = engine::Time::time();
  float dt = lastTime_ < 0.0 ? 0.0f : static_cast<float>(now - lastTime_);
  // The first frame, a clock that went back and a gap of more than half a second all count as no
  // time passed: particles stand still, Happenings looks for no events, and Follow sets the camera
  // directly.
  if (dt < 0.0f || dt > 0.5f) dt = 0.0f;
  lastTime_ = now;

  // Must come before anything is placed with ToScreen, the scan for groundLow_ just below
  // included.
  Follow(*level, bus, dt, canvas);
  // The lowest the ground's top comes on screen: what is drawn behind it stops there.
  groundLow_ = -1.0f;
  for (const auto& chain : level->course.ground) {
    for (const vec2 p : chain) {
      const SDL_FPoint at = ToScreen(p);
      if (at.x > -40.0f && at.x < static_cast<float>(canvas.width) + 40.0f) {
        // Screen y grows downwards, so the largest y is the lowest point. Points up to 40 pixels
        // outside the picture count too, and -1 stands for none found, which becomes the full
        // height of the canvas.
        groundLow_ = std::max(groundLow_, at.y + 2.0f);
      }
    }
  }
  if (groundLow_ < 0.0f) groundLow_ = static_cast<float>(canvas.height);
  // Follows the camera step, so the airborne_ that Follow reads is the one from the frame before.
  Happenings(*level, bus, dt, sound);

  // The order is the depth. Structures come before the ground, which covers the feet of their
  // legs; seesaws and lifts come after it, so a lift shows in front of its pit; the bus comes
  // after people and ghost.
  DrawSky(canvas);
  DrawScenery(canvas);
  DrawStructures(canvas, *level);
  DrawGround(canvas, *level);
  DrawMoving(canvas);
  DrawGate(canvas, kStartGate, startGateGround_, false);
  DrawGate(canvas, level->finish, finishGround_, true);
  DrawLoose(canvas, *level);
  DrawPeople(canvas, *level);
  if (level->ghost != nullptr && level->ghost->shown()) {
    DrawGhost(canvas, *level->ghost);
  }
  if (bus != nullptr) DrawBus(canvas, *bus);
  // The tubes' near rims pass in front of the bus.
  const Palette& pal = kPalettes[environment_ - 1];
  Painter& paint = *canvas.paint;
  for (const Tube& t : tubes_) {
    for (std::size_t i = 0; i + 1 < t.roof.size(); ++i) {
      const SDL_FPoint a = ToScreen(t.roof[i]), b = ToScreen(t.roof[i + 1]);
      // Skips a piece only when both ends are off the same side, so one that spans the whole
      // picture is still painted.
      if (std::max(a.x, b.x) < -20.0f || std::min(a.x, b.x) > canvas.width + 20.0f) continue;
      paint.Segment(a, b, 0.12f * scale_, {210, 220, 235, 255});
    }
  }
  DrawParticles(canvas);
  // The veil dims everything painted so far. The lamps are painted after it, so their glow is not
  // dimmed as well.
  if (pal.veil.a > 0) paint.Fill(canvas.screen(), pal.veil);
  if (bus != nullptr && pal.lights) {
    // The lamps glow through the dark.
    const engine::Transform& t = bus->transform();
    const engine::vec3 p = t.position(), r = t.right(), u = t.up();
    // The origin and the bus's own axes in pixels, so f.At(a, b) takes metres along and across the
    // bus. The y parts change sign because screen y grows downwards: a level bus at 40 pixels a
    // metre has axes (40, 0) and (0, -40).
    Frame f{ToScreen({p.x, p.y}), {r.x * scale_, -r.y * scale_}, {u.x * scale_, -u.y * scale_}};
    paint.FillQuad({f.At(1.75f, -0.06f), f.At(8.0f, 0.6f), f.At(8.0f, -1.7f), f.At(1.75f, -0.24f)},
                   {255, 238, 180, 40});
    paint.FillDisc(f.At(1.8f, -0.13f), 0.22f * scale_, {255, 244, 200, 110});
    paint.FillDisc(f.At(-1.78f, -0.12f), 0.16f * scale_, {255, 50, 40, 90});
  }
  return true;
}

// Names the reason for a lost level, and only while the fail dialog is open. No crash means the
// clock ran out; a crash counts as a fall when the enabled bus is below the watch's fallenBelow
// height.
LevelView::Failure LevelView::failure() const {
  const content::LevelScene* level = content::LevelScene::current;
  const GameplayScript* play = GameplayScript::instance;
  // A level that Draw has not prepared yet is refused, because crashWatch_ would still belong to
  // the one before.
  if (level == nullptr || level != prepared_ || play == nullptr ||
      play->GameFailDialog == nullptr || !play->GameFailDialog->activeInHierarchy()) {
    return Failure::None;
  }
  if (crashWatch_ == nullptr || !crashWatch_->crashed()) return Failure::Time;
  for (const stunt::Bus* b : level->buses) {
    if (b->isActiveAndEnabled() && b->position().y < crashWatch_->fallenBelow) {
      return Failure::Fall;
    }
  }
  return Failure::Crash;
}

// Paints a badge for the reason just above the middle of the canvas. Its sizes follow uiScale and
// not the camera's scale, so the zoom at the moment of failing does not change it.
void LevelView::DrawFailMark(const Canvas& canvas) const {
  const Failure why = failure();
  if (why == Failure::None) return;
  Painter& paint = *canvas.paint;
  const float u = canvas.uiScale;
  const SDL_FPoint c{static_cast<float>(canvas.width) * 0.5f,
                     static_cast<float>(canvas.height) * 0.47f};
  const float r = 70.0f * u;
  const SDL_Color red{230, 60, 50, 255}, white{245, 245, 250, 255};
  paint.FillDisc(c, r, {20, 26, 44, 255});
  paint.Ring(c, r, 8.0f * u, red);
  switch (why) {
    case Failure::Time: {
      // A clock with its hands at twelve: no time left.
      paint.Ring(c, r * 0.6f, 6.0f * u, white);
      paint.Segment(c, {c.x, c.y - r * 0.45f}, 6.0f * u, white);
      paint.Segment(c, {c.x + r * 0.3f, c.y}, 6.0f * u, white);
      paint.FillDisc(c, 6.0f * u, red);
      break;
    }
    case Failure::Crash: {
      // The bus on its roof, a burst beside it.
      SideBusState st;
      const float k = r * 0.42f;
      // Swapped signs do the turning: the frame's up axis is (0, k), down the screen, so the bus
      // lies on its roof.
      DrawSideBus(paint, {{c.x, c.y + r * 0.05f}, {k, 0}, {0, k}}, 1, st);
      for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4.0f;
        paint.Segment(
            {c.x + r * 0.55f + std::cos(a) * r * 0.08f, c.y - r * 0.45f + std::sin(a) * r * 0.08f},
            {c.x + r * 0.55f + std::cos(a) * r * 0.25f, c.y - r * 0.45f + std::sin(a) * r * 0.25f},
            4.0f * u, {255, 200, 60, 255});
      }
      break;
    }
    // Only a fall gets here, since None has already returned.
    default: {
      // The bus nose down into a gap, an arrow falling.
      SideBusState st;
      const float k = r * 0.3f;
      // Here the forward axis is (0, k), down the screen, and the up axis points right: the bus
      // stands on its nose.
      DrawSideBus(paint, {{c.x - r * 0.15f, c.y - r * 0.1f}, {0, k}, {k, 0}}, 1, st);
      paint.Segment({c.x + r * 0.45f, c.y - r * 0.45f}, {c.x + r * 0.45f, c.y + r * 0.2f}, 7.0f * u,
                    white);
      paint.FillTriangle({c.x + r * 0.45f, c.y + r * 0.5f}, {c.x + r * 0.25f, c.y + r * 0.18f},
                         {c.x + r * 0.65f, c.y + r * 0.18f}, white);
      break;
    }
  }
}

// Moves the camera for this frame and derives the scale from it. It glides towards three wanted
// values: the point to look at, how far to look ahead of it, and how many metres of height to
// show.
void LevelView::Follow(const content::LevelScene& level, const stunt::Bus* bus, float dt,
                       const Canvas& canvas) {
  vec2 focus = centre_;
  vec2 velocity{0.0f};
  const engine::GameObject* player = level.mission.player;
  // The player on foot comes before the bus, so the camera goes along when somebody walks while a
  // bus stands by.
  if (player != nullptr && player->activeInHierarchy()) {
    const engine::vec3 p = player->transform().position();
    focus = {p.x, p.y};
    if (level.mission.walker != nullptr) velocity = level.mission.walker->body().velocity();
  } else if (bus != nullptr) {
    focus = bus->position();
    velocity = bus->velocity();
  }
  // A bus falling into a gap drops out of the view rather than taking it down the pit.
  const float floor = surfaceLow_ - 3.0f;
  // The sideways movement is kept, so the camera still follows along the course while its height
  // stays 3 m under the lowest driven ground.
  if (focus.y < floor) {
    focus.y = floor;
    velocity.y = 0.0f;
  }
  const float speed = std::hypot(velocity.x, velocity.y);
  const bool air = bus != nullptr && airborne_ > 0.25f && !bus->parked();
  // Up to 6 m/s the view is 22 m high. At 16 m/s it is 22 + 10 * 0.6 = 28 m, 36 m if the bus has
  // also been in the air for more than a quarter of a second, and it stops at 40 m.
  const float wantView = std::clamp(
      kRestView + std::max(0.0f, speed - 6.0f) * 0.6f + (air ? 8.0f : 0.0f), kRestView, kWideView);
  // Ahead of the bus, a little above it, so the road to come and the landing show.
  const vec2 wantLead{std::clamp(velocity.x * 0.45f, -8.0f, 8.0f),
                      std::clamp(velocity.y * 0.2f, -3.0f, 3.0f) + 2.0f};
  // centre_ - lead_ is about where the last frame's focus was. A jump of over 60 m is a change of
  // place, not driving, and is cut to instead of panned.
  const bool snap = dt <= 0.0f || glm::distance(focus, centre_ - lead_) > 60.0f;
  if (snap) {
    lead_ = wantLead;
    viewHeight_ = wantView;
    centre_ = focus + lead_;
  } else {
    // Covers a share of the remaining way that depends on the time passed, so the glide looks
    // alike at any frame rate. At 60 frames a second the centre closes about 8 % of its distance a
    // frame, the lead 2.6 % and the view height 2 %, so the zoom is the laziest.
    lead_ += (wantLead - lead_) * (1.0f - std::exp(-dt * 1.6f));
    viewHeight_ += (wantView - viewHeight_) * (1.0f - std::exp(-dt * 1.2f));
    centre_ += (focus + lead_ - centre_) * (1.0f - std::exp(-dt * 5.0f));
  }
  // The height decides the zoom: 1080 pixels over 22 m are about 49 pixels a metre. A wider canvas
  // shows more of the course at the same size.
  scale_ = static_cast<float>(canvas.height) / viewHeight_;
  sx_ = static_cast<float>(canvas.width) * 0.5f;
  sy_ = static_cast<float>(canvas.height) * 0.5f;
}

// Writes into a fixed ring of slots. When all are in use the one emitted longest ago is
// overwritten, so a burst costs older particles but no memory.
void LevelView::Emit(vec2 at, vec2 velocity, float life, float size, SDL_Color c, bool spark) {
  Particle& p = particles_[nextParticle_];
  nextParticle_ = (nextParticle_ + 1) % particles_.size();
  p = {at, velocity, life, 0.0f, size, c, spark};
}

// Finds events by comparing this frame's bus with what was remembered from the last one, then
// emits particles and sound cues and fills note_ for the engine's sound. The remembered values are
// brought up to date only after they have been compared.
void LevelView::Happenings(const content::LevelScene& level, const stunt::Bus* bus, float dt,
                           Sound* sound) {
  // A xorshift step of its own for the looks of particles, giving 0 to 1. The state must not be
  // zero, because zero would only produce zero again.
  auto random = [this] {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ & 0xffffu) / 65535.0f;
  };
  const Palette& pal = kPalettes[environment_ - 1];
  const SDL_Color dust = Mix(pal.earth, {220, 210, 190, 255}, 0.45f);
  const BusParts* parts = nullptr;
  for (const BusParts& p : parts_) {
    if (p.bus == bus) parts = &p;
  }
  // Goes back to the defaults first, so a frame with no bus or no time passed leaves no running
  // engine behind.
  note_ = {};
  // On a change of bus the memory is taken from the new one. Otherwise the difference between the
  // two buses' speeds would pass for a crash, and a bus already on its roof for one that has just
  // rolled over.
  if (bus != lastBus_) {
    lastBus_ = bus;
    wasGrounded_ = true;
    wasUpsideDown_ = bus != nullptr && bus->upsideDown();
    airborne_ = 0.0f;
    lastVelocity_ = bus != nullptr ? bus->velocity() : vec2{0.0f};
  }
  if (bus != nullptr && dt > 0.0f) {
    const vec2 v = bus->velocity();
    const bool grounded = bus->grounded();
    const engine::Transform& t = bus->transform();
    const engine::vec3 r = t.right(), u = t.up();
    const vec2 pos = bus->position();
    auto world = [&](float a, float b) {
      return vec2{pos.x + r.x * a + u.x * b, pos.y + r.y * a + u.y * b};
    };
    if (!grounded) {
      airborne_ += dt;
    } else {
      // Hops of 0.3 s or less, as over bumps, make no thud and no dust.
      if (airborne_ > 0.3f) {
        // A landing: a thud as hard as the fall, and dust from both wheels.
        const float hit = std::clamp(std::abs(lastVelocity_.y) / 12.0f, 0.25f, 1.0f);
        // The strength comes from the last frame's falling speed, because the contact has already
        // slowed the bus in this one. 6 m/s gives 0.5, 12 m/s and more give 1, and 0.25 is the
        // least.
        if (sound != nullptr) sound->Cue("landing", hit);
        for (int i = 0; i < 2; ++i) {
          const vec2 w = world(i == 0 ? -1.1f : 1.1f, -1.0f);
          for (int k = 0; k < 10; ++k) {
            Emit(w, {(random() - 0.5f) * 6.0f + v.x * 0.2f, random() * 2.0f},
                 0.7f + random() * 0.5f, 0.25f + random() * 0.2f, dust, false);
          }
        }
      }
      airborne_ = 0.0f;
    }
    const bool upside = bus->upsideDown();
    const float jolt = glm::distance(v, lastVelocity_);
    // Rolling over counts once, in the frame it happens. Apart from that, a change of velocity of
    // more than 9 m/s within a frame is a hard knock; a parked bus is left out of that test.
    if ((upside && !wasUpsideDown_) || (jolt > 9.0f && !bus->parked())) {
      if (sound != nullptr) sound->Cue("crash", std::clamp(jolt / 15.0f, 0.5f, 1.0f));
    }
    wasUpsideDown_ = upside;
    wasGrounded_ = grounded;
    lastVelocity_ = v;
    const float speed = std::hypot(v.x, v.y);
    const stunt::Controls& c = bus->applied();
    // Sparks where the body scrapes the ground.
    if (std::cos(bus->angle()) < 0.8f && speed > 2.0f) {
      // Tries the four corners of the body, and only while the bus is tilted by more than about 37
      // degrees (cosine under 0.8) and moving.
      for (float a : {-1.75f, 1.75f}) {
        for (float b : {-0.42f, 0.95f}) {
          const vec2 corner = world(a, b);
          const std::optional<float> h = level.course.HeightAt(corner.x);
          // Over a gap there is no ground height, so nothing is struck there; elsewhere the corner
          // must be within 20 cm of the ground.
          if (h && std::abs(corner.y - *h) < 0.2f) {
            for (int k = 0; k < 3; ++k) {
              Emit(corner, {-v.x * 0.3f + (random() - 0.5f) * 5.0f, 1.0f + random() * 3.0f},
                   0.35f + random() * 0.3f, 0.08f, {255, 210, 90, 255}, true);
            }
          }
        }
      }
    }
    // Dust from a skidding or spinning rear wheel.
    float wheelSpeed = 0.0f;
    if (parts != nullptr) {
      for (const stunt::Body2D* w : parts->wheelBody) {
        if (w != nullptr && w->body() != nullptr) {
          // The faster of the two wheels counts, whichever way it turns.
          wheelSpeed = std::max(wheelSpeed, std::abs(w->body()->GetAngularVelocity()));
        }
      }
    }
    // The speed of the tyre's surface. Rolling cleanly it equals the speed of the bus; the
    // distance between the two shows slipping. At 12 m/s against 8 m/s the difference of 4 passes
    // the limit of 3 below.
    const float rim = wheelSpeed * stunt::Bus::kWheelRadius;
    if (grounded && (std::abs(rim - speed) > 3.0f || (c.brake > 0.0f && speed > 3.0f)) &&
        random() < 0.35f) {
      // The random test lets about a third of the frames through, which thins the trail. The size
      // of 0.23 lies just over the 0.22 that separates dust from flakes.
      Emit(world(-1.1f, -0.95f), {-v.x * 0.15f - 1.0f, 0.5f + random()}, 0.5f, 0.23f, dust, false);
    }
    note_.running = !bus->parked() && engine::Time::timeScale() > 0.0f;
    // The lower bound of 1 keeps a model with a tiny or zero top speed from dividing by it.
    note_.wheelShare = rim / std::max(bus->model().topSpeed, 1.0f);
    note_.throttle = std::clamp(c.throttle, 0.0f, 1.0f);
    note_.nitro = c.nitro;
    // The finish: confetti for the two seconds before the dialog.
    if (finishedFor_ < 0.0f && pos.x > level.finish) finishedFor_ = 0.0f;
  }
  // finishedFor_ is negative before the finish, counts seconds after it, and then stays past
  // kCelebration. Only Prepare sets it back, so the confetti comes once even if the bus rolls back
  // over the line.
  if (finishedFor_ >= 0.0f && finishedFor_ < kCelebration && dt > 0.0f) {
    finishedFor_ += dt;
    const float ground = finishGround_;
    static constexpr SDL_Color kConfetti[] = {{250, 60, 60, 255},
                                              {250, 210, 40, 255},
                                              {60, 200, 90, 255},
                                              {60, 140, 250, 255},
                                              {240, 120, 220, 255}};
    for (int k = 0; k < 4; ++k) {
      const float side = random() < 0.5f ? -1.8f : 1.8f;
      // Both sides throw inwards, because -side points to the middle of the gate. Multiplying by
      // 4.99 keeps the colour index at 4 or below even when random() gives exactly 1.
      Emit({level.finish + side, ground + 5.0f},
           {(random() - 0.5f) * 6.0f - side, 3.0f + random() * 5.0f}, 1.6f + random(),
           0.12f + random() * 0.08f, kConfetti[static_cast<std::size_t>(random() * 4.99f)], false);
    }
  }
  // Loose bodies: a knock when a barrier is hit, a kick when a football is.
  for (std::size_t i = 0; i < loose_.size() && i < level.loose.size(); ++i) {
    Loose& l = loose_[i];
    // The released flag on this side latches, so each body makes its noise once, in the first
    // frame after the physics lets it go.
    if (l.body == nullptr || l.released || !l.body->released()) continue;
    l.released = true;
    const bool ball = level.loose[i]->tag == "football";
    if (sound != nullptr) sound->Cue(ball ? "footballKick" : "barrierKnock", 0.8f);
    const engine::vec3 p = level.loose[i]->transform().position();
    for (int k = 0; k < 5; ++k) {
      Emit({p.x, p.y - 0.4f}, {(random() - 0.5f) * 3.0f, random() * 1.5f}, 0.5f, 0.2f, dust, false);
    }
  }
  for (Particle& p : particles_) {
    if (p.life <= 0.0f) continue;
    p.age += dt;
    if (p.age >= p.life) {
      p.life = 0.0f;
      continue;
    }
    // Sparks fall at full gravity, flakes smaller than 0.22 sink slowly, and larger dust rises a
    // little. DrawParticles splits on the same 0.22, so the two limits must change together.
    p.velocity.y -= (p.spark ? 9.8f : p.size < 0.22f ? 2.5f : -0.3f) * dt;
    // Drag as a decay over time, so it does not depend on the frame rate; sparks lose less than a
    // third as much speed as the rest.
    p.velocity *= std::exp(-dt * (p.spark ? 0.5f : 1.8f));
    p.at += p.velocity * dt;
  }
}

void LevelView::DrawSky(const Canvas& canvas) const {
  Painter& paint = *canvas.paint;
  const Palette& pal = kPalettes[environment_ - 1];
  const float w = static_cast<float>(canvas.width), h = static_cast<float>(canvas.height);
  // Only down to the ground: below it nothing of the sky shows.
  const float low = std::min(h, groundLow_);
  paint.FillGradient({0, 0, w, std::min(h * 0.7f, low)}, pal.skyTop, pal.skyLow);
  // Fills from the end of the gradient to the ground, starting one pixel higher so no line shows
  // between them.
  if (low > h * 0.7f) paint.Fill({0, h * 0.7f - 1.0f, w, low - h * 0.7f + 1.0f}, pal.skyLow);
  if (pal.stars) {
    for (int i = 0; i < 90; ++i) {
      // Places are shares of the canvas and take no account of the camera, so the stars stand
      // still while the course goes by.
      const float x = Unit(i, 11u) * w, y = Unit(i, 12u) * h * 0.55f;
      // Swings between 0.2 and 1, so alpha runs from about 40 to 200. The index shifts the phase,
      // and the stars do not blink together.
      const float twinkle = 0.6f + 0.4f * std::sin(static_cast<float>(canvas.now) * 2.0f + i);
      const float s = 1.0f + Unit(i, 13u) * 1.5f;
      paint.Fill({x, y, s, s}, {255, 255, 240, static_cast<Uint8>(200 * twinkle)});
    }
  }
  // Sun, low sun or moon, far off: it hardly moves.
  const float drift = std::fmod(centre_.x * 0.02f, w * 0.3f);
  const SDL_FPoint sun{w * (environment_ == 2 ? 0.62f : 0.78f) - drift,
                       h * (environment_ == 2 ? 0.4f : 0.18f)};
  const float r = h * (environment_ == 2 ? 0.09f : 0.055f);
  paint.FillDisc(sun, r * 2.0f, {pal.sun.r, pal.sun.g, pal.sun.b, 40});
  paint.FillDisc(sun, r * 1.4f, {pal.sun.r, pal.sun.g, pal.sun.b, 70});
  paint.FillDisc(sun, r, pal.sun);
  if (environment_ == 3) {
    paint.FillDisc({sun.x + r * 0.4f, sun.y - r * 0.2f}, r * 0.22f, {200, 202, 220, 255});
    paint.FillDisc({sun.x - r * 0.3f, sun.y + r * 0.35f}, r * 0.15f, {204, 206, 222, 255});
  }
}

// Paints four layers from back to front. Each moves by a share of camX, and the nearer the layer
// the larger the share: clouds 0.04, mountains 0.1, city 0.3, hills and trees 0.55. That
// difference gives the depth, so the shares must keep this order.
void LevelView::DrawScenery(const Canvas& canvas) const {
  Painter& paint = *canvas.paint;
  const Palette& pal = kPalettes[environment_ - 1];
  const float w = static_cast<float>(canvas.width), h = static_cast<float>(canvas.height);
  // Uses the scenery's own fixed scale instead of scale_, so a camera that zooms out does not make
  // the distant layers slide or shrink.
  const float camX = centre_.x * kSceneryPixels;
  // The horizon rises a little as the camera goes down, and sinks as it climbs.
  const float horizon =
      h * 0.62f + std::clamp((centre_.y - startGround_) * kSceneryPixels * 0.12f, -80.0f, 80.0f);
  // Clouds, slowest of all, drifting on their own.
  const float wind = static_cast<float>(engine::Time::time()) * 6.0f;
  for (int i = -1; i < 8; ++i) {
    const float span = w / 5.0f;
    const float offset = std::fmod(camX * 0.04f + wind, span);
    // Ties a cloud's looks to its place in the sky and not to its slot on screen. With a span of
    // 200 and a shift of 450, slot 0 has index 2; at 650 slot -1 has it, 200 pixels further left.
    // Without that the clouds would change shape at each wrap.
    const auto index = static_cast<std::int32_t>(std::floor((camX * 0.04f + wind) / span)) + i;
    const float x = static_cast<float>(i) * span - offset + Unit(index, 21u) * span * 0.5f;
    const float y = h * (0.08f + 0.25f * Unit(index, 22u));
    const float s = h * (0.03f + 0.03f * Unit(index, 23u));
    // Leaves out about three clouds in ten, so the row has gaps.
    if (Unit(index, 24u) < 0.3f) continue;
    // Puffs all round: a crown over a row of smaller lobes, so the underside is as soft
    // as the top.
    paint.FillDisc({x, y}, s, pal.cloud);
    paint.FillDisc({x + s * 1.1f, y + s * 0.2f}, s * 0.8f, pal.cloud);
    paint.FillDisc({x - s * 1.0f, y + s * 0.3f}, s * 0.7f, pal.cloud);
    for (int k = 0; k < 4; ++k) {
      const float lx = x + s * (-1.2f + 0.8f * static_cast<float>(k));
      paint.FillDisc({lx, y + s * (0.55f + 0.08f * static_cast<float>(k % 2))}, s * 0.52f,
                     pal.cloud);
    }
  }
  // Far mountains.
  constexpr float kStrip = 16.0f;
  for (float x = 0.0f; x < w; x += kStrip) {
    auto top = [&](float sx) {
      // The camera's shift is added before the division, so the noise belongs to the land and the
      // outline slides instead of changing. The two waves put the tops between 12 % and 38 % of
      // the canvas height above the horizon.
      const float lx = (sx + camX * 0.1f) / 260.0f;
      return horizon - h * (0.12f + 0.2f * Smooth(lx, 31u) + 0.06f * Smooth(lx * 3.1f, 32u));
    };
    // Down to just under the city, which hides the rest.
    paint.FillQuad({SDL_FPoint{x, top(x)},
                    {x + kStrip + 0.5f, top(x + kStrip)},
                    {x + kStrip + 0.5f, horizon + h * 0.04f},
                    {x, horizon + h * 0.04f}},
                   pal.far);
    // Snow or light on the peaks.
    const float t0 = top(x), t1 = top(x + kStrip);
    // Only strips whose two ends both stand over 27 % of the height get a light cap, ten pixels
    // deep along the slope.
    if (std::min(t0, t1) < horizon - h * 0.27f) {
      paint.FillQuad({SDL_FPoint{x, t0},
                      {x + kStrip + 0.5f, t1},
                      {x + kStrip + 0.5f, t1 + 10.0f},
                      {x, t0 + 10.0f}},
                     Mix(pal.far, {255, 255, 255, 255}, 0.4f));
    }
  }
  // A city's skyline in the middle distance.
  {
    const float rate = 0.3f;
    const float shift = camX * rate;
    const float unit = 46.0f;
    // The index of the plot at the left edge. The loop goes on from there until a plot starts
    // beyond the right edge, so only visible houses are worked out, and each keeps its own index
    // while it scrolls.
    const auto first = static_cast<std::int32_t>(std::floor(shift / unit));
    for (std::int32_t i = first; static_cast<float>(i) * unit - shift < w; ++i) {
      if (Unit(i, 41u) < 0.25f) continue;
      const float x = static_cast<float>(i) * unit - shift;
      const float bw = unit * (0.6f + 0.5f * Unit(i, 42u));
      // Multiplying two random shares makes most houses low and a few tall, from 12 % to 34 % of
      // the canvas height.
      const float bh = h * (0.08f + 0.22f * Unit(i, 43u) * Unit(i, 44u) + 0.04f);
      const SDL_Color c = Scaled(pal.city, 0.85f + 0.3f * Unit(i, 45u));
      paint.Fill({x, horizon - bh, bw, bh + h * 0.04f}, c);  // the hills hide its foot
      if (Unit(i, 46u) > 0.7f) {
        paint.Fill({x + bw * 0.45f, horizon - bh - 14.0f, 3.0f, 14.0f}, c);  // a mast
        if (pal.litWindows)
          paint.Fill({x + bw * 0.45f - 1.0f, horizon - bh - 16.0f, 5, 4}, {255, 60, 50, 255});
      }
      if (pal.litWindows) {
        for (int row = 0; row * 12.0f + 10.0f < bh; ++row) {
          for (int col = 0; col * 9.0f + 8.0f < bw; ++col) {
            // House, row and column go into one number, so every window stays lit or dark from
            // frame to frame; a little under half are lit.
            if (Unit(i * 977 + row * 31 + col, 47u) < 0.55f) continue;
            paint.Fill({x + 4.0f + col * 9.0f, horizon - bh + 6.0f + row * 12.0f, 4.0f, 5.0f},
                       {255, 214, 120, environment_ == 3 ? Uint8{230} : Uint8{150}});
          }
        }
      }
    }
  }
  // Near hills with trees, moving faster.
  {
    const float rate = 0.55f;
    const float base = horizon + h * 0.06f;
    // Hazier than the ground in front, so the course stands out.
    const SDL_Color hills = Mix(pal.near, pal.skyLow, 0.3f);
    auto top = [&](float sx) {
      const float lx = (sx + camX * rate) / 180.0f;
      return base - h * (0.04f + 0.1f * Smooth(lx, 51u));
    };
    // Fills the hills only as far down as the ground's lowest visible top, as what lies below is
    // covered by the course.
    const float low = std::min(h, groundLow_);
    for (float x = 0.0f; x < w; x += kStrip) {
      paint.BatchQuad({SDL_FPoint{x, top(x)},
                       {x + kStrip + 0.5f, top(x + kStrip)},
                       {x + kStrip + 0.5f, low},
                       {x, low}},
                      hills);
    }
    // The batched hills have to be painted before the trees, which are drawn directly and stand in
    // front of them.
    paint.Flush(true);
    const float unit = 34.0f;
    const float shift = camX * rate;
    // Begins one plot early, because a tree may stand up to 0.6 of a plot to the right of its
    // start and its crown reaches wider still.
    const auto first = static_cast<std::int32_t>(std::floor(shift / unit)) - 1;
    for (std::int32_t i = first; static_cast<float>(i) * unit - shift < w + unit; ++i) {
      if (Unit(i, 52u) < 0.45f) continue;
      const float x = static_cast<float>(i) * unit - shift + Unit(i, 53u) * unit * 0.6f;
      // Sets the foot four pixels into the hill, so no light shows under a trunk on a slope.
      const float ground = top(x) + 4.0f;
      const float th = h * (0.05f + 0.05f * Unit(i, 54u));
      const SDL_Color leaf = Scaled(hills, 0.75f + 0.2f * Unit(i, 55u));
      paint.Fill({x - 2.0f, ground - th * 0.35f, 4.0f, th * 0.35f}, Scaled(pal.earth, 0.6f));
      if (Unit(i, 56u) < 0.5f) {
        paint.FillTriangle({x, ground - th}, {x - th * 0.32f, ground - th * 0.25f},
                           {x + th * 0.32f, ground - th * 0.25f}, leaf);
        paint.FillTriangle({x, ground - th * 1.2f}, {x - th * 0.24f, ground - th * 0.6f},
                           {x + th * 0.24f, ground - th * 0.6f}, leaf);
      } else {
        paint.FillDisc({x, ground - th * 0.65f}, th * 0.36f, leaf);
        paint.FillDisc({x - th * 0.15f, ground - th * 0.75f}, th * 0.22f, Scaled(leaf, 1.15f));
      }
    }
  }
}

// Paints the gaps, then the ground as upright strips, one for each segment of the course's chains.
// A strip is laid from the bottom layer up: rock, earth, strata and stones, then the surface that
// suits its place, be it a half-pipe, a bumpy stretch or grass.
void LevelView::DrawGround(const Canvas& canvas, const content::LevelScene& level) const {
  Painter& paint = *canvas.paint;
  const Palette& pal = kPalettes[environment_ - 1];
  const float w = static_cast<float>(canvas.width);
  const float bottom = static_cast<float>(canvas.height) + 2.0f;
  const float s = scale_;
  // The gaps first: a dark chasm between the lips, their walls of rock.
  for (const Pit& p : pits_) {
    const SDL_FPoint a = ToScreen(p.left), b = ToScreen(p.right);
    if (b.x < -10.0f || a.x > w + 10.0f) continue;
    // The lower of the two lips, so the dark fill does not stick out above either side when they
    // differ in height.
    const float top = std::max(a.y, b.y);
    paint.FillGradient({a.x, top, b.x - a.x, bottom - top}, Scaled(pal.rock, 0.45f),
                       {8, 8, 12, 255});
    paint.FillQuad({a, {a.x + 0.6f * s, top + 1.5f * s}, {a.x + 0.6f * s, bottom}, {a.x, bottom}},
                   Scaled(pal.rock, 0.7f));
    paint.FillQuad({b, {b.x, bottom}, {b.x - 0.6f * s, bottom}, {b.x - 0.6f * s, top + 1.5f * s}},
                   Scaled(pal.rock, 0.6f));
    // Hazard posts on both lips.
    for (SDL_FPoint lip : {a, b}) {
      // The comparison tells which lip this is. The left post spans 0.25 to 0.05 m before its lip
      // and the right one the same distance behind its own, so both stand on firm ground.
      const float x = lip.x + (lip.x == a.x ? -0.25f : 0.05f) * s;
      for (int k = 0; k < 4; ++k) {
        paint.Fill({x, lip.y - (static_cast<float>(k) + 1.0f) * 0.3f * s, 0.2f * s, 0.3f * s},
                   k % 2 == 0 ? SDL_Color{250, 200, 30, 255} : SDL_Color{30, 30, 30, 255});
      }
    }
  }
  auto within = [](const std::vector<Span>& spans, float x) {
    for (const Span& sp : spans) {
      if (x >= sp.from && x <= sp.to) return true;
    }
    return false;
  };
  const SDL_Color concrete{168, 168, 172, 255};
  const SDL_Color stripeDark{30, 30, 30, 255}, stripeLight{250, 200, 30, 255};
  // One strip of ground under the segment from `wa` to `wb`, in layers down to the bottom.
  auto strip = [&](vec2 wa, vec2 wb) {
    // This also keeps the division for the slope further down away from zero.
    if (wb.x - wa.x < 1e-3f) return;  // a wall down into a gap
    const SDL_FPoint a0 = ToScreen(wa), b0 = ToScreen(wb);
    if (b0.x < -20.0f || a0.x > w + 20.0f) return;
    // Half a pixel over each neighbour: no seam between strips.
    const SDL_FPoint a{a0.x - 0.5f, a0.y}, b{b0.x + 0.5f, b0.y};
    // Paints a layer between two depths in metres, measured straight down from the surface, so it
    // follows the slope of the segment.
    auto band = [&](float d0, float d1, SDL_Color c) {
      paint.BatchQuad({SDL_FPoint{a.x, a.y + d0 * s},
                       {b.x, b.y + d0 * s},
                       {b.x, b.y + d1 * s},
                       {a.x, a.y + d1 * s}},
                      c);
    };
    // The middle of the segment decides what kind of ground it is, so a point shared by two
    // segments cannot put both into the same span.
    const float mid = (wa.x + wb.x) * 0.5f;
    paint.BatchQuad(
        {SDL_FPoint{a.x, a.y + 2.6f * s}, {b.x, b.y + 2.6f * s}, {b.x, bottom}, {a.x, bottom}},
        pal.rock);
    band(0.0f, 2.6f, pal.earth);
    // Strata in the rock, and stones in the earth.
    band(4.2f, 4.35f, Scaled(pal.rock, 0.8f));
    band(7.0f, 7.12f, Scaled(pal.rock, 1.15f));
    // Numbers the ground in half-metre cells (x = 10.3 is cell 20). Stones, seams, stripes and
    // tufts are chosen by this number, so they stay in place as the camera moves.
    const auto cell = static_cast<std::int32_t>(std::floor(mid * 2.0f));
    if (Unit(cell, 61u) < 0.35f) {
      const float d = 0.8f + 1.6f * Unit(cell, 62u), r = (0.08f + 0.1f * Unit(cell, 63u)) * s;
      const SDL_FPoint c{a.x, a.y + d * s};
      paint.BatchQuad({SDL_FPoint{c.x - r, c.y}, {c.x, c.y - r}, {c.x + r, c.y}, {c.x, c.y + r}},
                      Scaled(pal.earth, 0.7f));
    }
    if (within(pipes_, mid)) {
      // A half-pipe: a concrete shell with a blue edge and seams.
      band(0.0f, 0.9f, concrete);
      band(0.9f, 1.0f, Scaled(concrete, 0.7f));
      if (cell % 4 == 0) band(0.15f, 0.85f, Scaled(concrete, 0.92f));
      paint.BatchSegment(a, b, 0.14f * s, {70, 130, 210, 255});
      return;
    }
    const auto bumpy = std::find_if(bumps_.begin(), bumps_.end(),
                                    [mid](const Bumps& b) { return mid >= b.from && mid <= b.to; });
    if (bumpy != bumps_.end()) {
      // A bumpy stretch: a kerb of red and white, a colour a hump.
      const auto hump = static_cast<std::int32_t>(std::floor((mid - bumpy->from) / bumpy->spacing));
      // Counts humps from the start of the stretch: from = 8, spacing 2 and mid 11 give 1.5, hump
      // 1, which is white.
      band(0.0f, 0.45f,
           hump % 2 == 0 ? SDL_Color{220, 50, 40, 255} : SDL_Color{245, 245, 245, 255});
      band(0.45f, 0.6f, Scaled(pal.surface, 0.7f));
      paint.BatchSegment(a, b, 0.1f * s, {60, 60, 64, 255});
      return;
    }
    const float slope = (wb.y - wa.y) / (wb.x - wa.x);
    band(0.0f, 0.45f, pal.surface);
    band(0.45f, 0.6f, Scaled(pal.surface, 0.7f));
    paint.BatchSegment(a, b, 0.12f * s, pal.edge);
    // More than 12 cm up for each metre to the right counts as a ramp. Slopes that go down get no
    // stripes, and neither does the floor inside a tube.
    if (slope > 0.12f && !within(tubeSpans_, mid)) {
      // A ramp: warning stripes along its face.
      band(0.05f, 0.4f, cell % 2 == 0 ? stripeLight : stripeDark);
    } else if (Unit(cell, 64u) < 0.3f) {
      // Tufts of grass on the flat.
      paint.BatchQuad({SDL_FPoint{a.x, a.y - 0.25f * s},
                       {a.x + 0.05f * s, a.y},
                       {a.x, a.y + 0.05f * s},
                       {a.x - 0.1f * s, a.y + 0.05f * s}},
                      pal.edge);
    }
  };
  const auto& ground = level.course.ground;
  // The land goes on flat before the start and after the end of the course.
  if (!ground.empty() && !ground.front().empty()) {
    const vec2 first = ground.front().front();
    for (float x = first.x - 120.0f; x < first.x; x += 2.0f) {
      // Cuts the last piece at the start of the course, so it does not reach into the first real
      // segment.
      strip({x, first.y}, {std::min(x + 2.0f, first.x), first.y});
    }
  }
  for (const auto& chain : ground) {
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) strip(chain[i], chain[i + 1]);
  }
  if (!ground.empty() && !ground.back().empty()) {
    const vec2 last = ground.back().back();
    for (float x = last.x; x < last.x + 120.0f; x += 2.0f) strip({x, last.y}, {x + 2.0f, last.y});
  }
  // The strips have only been gathered until now; this paints them before the methods that draw on
  // top of the ground.
  paint.Flush(true);
}

void LevelView::DrawStructures(const Canvas& canvas, const content::LevelScene& level) const {
  Painter& paint = *canvas.paint;
  const float s = scale_;
  const float w = static_cast<float>(canvas.width);
  const float lit = kPalettes[environment_ - 1].light;
  const SDL_Color steel = Scaled({120, 128, 142, 255}, lit),
                  steelDark = Scaled({70, 76, 88, 255}, lit);
  // Loops: a thick track with its rims, on legs to the ground.
  for (const stunt::Course::Loop& loop : level.course.loops) {
    const SDL_FPoint c = ToScreen(loop.center);
    const float r = loop.radius * s;
    if (c.x + r * 1.6f < 0.0f || c.x - r * 1.6f > w) continue;
    // The loop stands with its lowest point on the ground, so its legs end at that height.
    const float ground = loop.center.y - loop.radius;
    for (float side : {-1.0f, 1.0f}) {
      // Each side has a slanting leg, an upright one and a short bar at 1.2 m that joins them.
      const SDL_FPoint top = ToScreen({loop.center.x + side * (loop.radius + 0.3f), loop.center.y});
      const SDL_FPoint foot = ToScreen({loop.center.x + side * (loop.radius + 1.8f), ground});
      const SDL_FPoint inner = ToScreen({loop.center.x + side * (loop.radius + 0.3f), ground});
      paint.Segment(top, foot, 0.35f * s, steelDark);
      paint.Segment(top, inner, 0.3f * s, steelDark);
      paint.Segment(ToScreen({loop.center.x + side * (loop.radius + 0.3f), ground + 1.2f}),
                    ToScreen({loop.center.x + side * (loop.radius + 1.35f), ground + 1.2f}),
                    0.15f * s, steel);
      paint.Fill({foot.x - 0.5f * s, foot.y - 0.2f * s, 1.0f * s, 0.3f * s}, {90, 90, 96, 255});
    }
    // The band is 0.6 m wide about r + 0.3 m, so the steel lies outside the radius that is driven
    // on. The dark rim marks its outer edge and the bright rail its inner one.
    paint.Ring(c, r + 0.3f * s, 0.6f * s, steel);
    paint.Ring(c, r + 0.6f * s, 0.1f * s, steelDark);
    paint.Ring(c, r + 0.03f * s, 0.1f * s, Scaled({230, 234, 240, 255}, lit));
    // 36 ties, one for every 10 degrees.
    for (int k = 0; k < 36; ++k) {
      const float a = 2.0f * kPi * static_cast<float>(k) / 36.0f;
      const float ca = std::cos(a), sa = std::sin(a);
      paint.Segment({c.x + ca * (r + 0.1f * s), c.y + sa * (r + 0.1f * s)},
                    {c.x + ca * (r + 0.55f * s), c.y + sa * (r + 0.55f * s)}, 0.06f * s, steelDark);
    }
    // A red and white band marks the way in.
    paint.Arc(c, r + 0.3f * s, 0.25f * s, 0.5f * kPi - 0.35f, 0.5f * kPi + 0.35f,
              Scaled({220, 50, 40, 255}, lit));
  }
  // Tubes: a see-through pipe over the floor, with a steel roof and ribs.
  for (const Tube& t : tubes_) {
    for (std::size_t i = 0; i + 1 < t.roof.size(); ++i) {
      const vec2 ra = t.roof[i], rb = t.roof[i + 1];
      const SDL_FPoint a = ToScreen(ra), b = ToScreen(rb);
      if (std::max(a.x, b.x) < -20.0f || std::min(a.x, b.x) > w + 20.0f) continue;
      // The roof and floor lists run in step, so index i names the same place in both.
      const SDL_FPoint fa = ToScreen({ra.x, t.floor[i]}), fb = ToScreen({rb.x, t.floor[i + 1]});
      paint.FillQuad({a, b, fb, fa}, {40, 60, 80, 120});
      paint.FillQuad({a, b, {b.x, b.y - 0.5f * s}, {a.x, a.y - 0.5f * s}}, steel);
      paint.Segment({a.x, a.y - 0.5f * s}, {b.x, b.y - 0.5f * s}, 0.1f * s, steelDark);
      // Places a rib where a segment passes a multiple of 3 m: from 5.5 to 6.5 the numbers are 1
      // and 2, so one is drawn. The ribs thus stay 3 m apart however finely the roof is divided,
      // provided no segment is longer than that.
      if (static_cast<std::int32_t>(std::floor(ra.x / 3.0f)) !=
          static_cast<std::int32_t>(std::floor(rb.x / 3.0f))) {
        paint.Segment({a.x, a.y - 0.5f * s}, {fa.x, fa.y + 0.3f * s}, 0.25f * s,
                      {90, 100, 118, 200});
      }
    }
  }
}

// Draws the start or finish gate at `x`, standing on `ground`. The finish is red and the start
// blue; everything else is shared.
void LevelView::DrawGate(const Canvas& canvas, float x, float ground, bool finish) const {
  Painter& paint = *canvas.paint;
  const float s = scale_;
  const SDL_FPoint foot = ToScreen({x, ground});
  // The margin is given in metres and grows with the zoom, so the gate does not vanish while part
  // of its banner is still in view.
  if (foot.x < -4.0f * s || foot.x > static_cast<float>(canvas.width) + 4.0f * s) return;
  const SDL_Color post = Scaled(finish ? SDL_Color{220, 40, 40, 255} : SDL_Color{40, 120, 220, 255},
                                kPalettes[environment_ - 1].light);
  for (float side : {-1.9f, 1.9f}) {
    const SDL_FPoint b = ToScreen({x + side, ground});
    paint.Fill({b.x - 0.18f * s, b.y - 5.2f * s, 0.36f * s, 5.2f * s}, post);
    paint.Fill({b.x - 0.18f * s, b.y - 5.2f * s, 0.1f * s, 5.2f * s}, Scaled(post, 1.3f));
    paint.Fill({b.x - 0.35f * s, b.y - 0.2f * s, 0.7f * s, 0.25f * s}, {60, 60, 66, 255});
  }
  // The chequered banner across the top.
  const SDL_FPoint tl = ToScreen({x - 2.1f, ground + 5.6f});
  const float bw = 4.2f * s, bh = 1.0f * s;
  paint.Fill({tl.x - 0.05f * s, tl.y - 0.05f * s, bw + 0.1f * s, bh + 0.1f * s}, {20, 20, 20, 255});
  constexpr int kCols = 14, kRows = 3;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      // Only the white squares are painted; the dark ones are the board showing through.
      if ((row + col) % 2 != 0) continue;
      paint.Fill(
          {tl.x + bw * col / kCols, tl.y + bh * row / kRows, bw / kCols + 0.5f, bh / kRows + 0.5f},
          {245, 245, 245, 255});
    }
  }
  const Rect board{foot.x - 1.4f * s, tl.y - 0.9f * s, 2.8f * s, 0.8f * s};
  paint.FillRounded(board, 0.15f * s, post);
  // The size of the letters follows the zoom but not below 8 pixels.
  canvas.Label(finish ? "FINISH" : "START", std::max(8, static_cast<int>(0.55f * s)),
               {255, 255, 255, 255}, board.cx(), board.cy());
}

// Draws seesaws and lifts where their objects stand now. Place and tilt come live from the
// transform, while the size, the height of the ground and the reach are those noted by Prepare.
void LevelView::DrawMoving(const Canvas& canvas) const {
  Painter& paint = *canvas.paint;
  const float s = scale_;
  const float w = static_cast<float>(canvas.width);
  const float bottom = static_cast<float>(canvas.height) + 2.0f;
  const float lit = kPalettes[environment_ - 1].light;
  const SDL_Color steel = Scaled({150, 158, 172, 255}, lit),
                  steelDark = Scaled({70, 76, 88, 255}, lit),
                  shine = Scaled({214, 220, 230, 255}, lit);
  const SDL_Color yellow = Scaled({250, 200, 30, 255}, lit), black{30, 30, 30, 255};
  for (const Moving& m : moving_) {
    const engine::vec3 p = m.transform->position(), r = m.transform->right(), u = m.transform->up();
    const float half = 0.5f * m.size.x, thick = 0.5f * m.size.y;
    const SDL_FPoint centre = ToScreen({p.x, p.y});
    if (centre.x + (half + 2.0f) * s < 0.0f || centre.x - (half + 2.0f) * s > w) continue;
    const Frame f{centre, {r.x * s, -r.y * s}, {u.x * s, -u.y * s}};
    if (!m.lift) {
      // The stand: an A-frame from the ground up to the pin the plank turns on.
      const SDL_FPoint pin = centre;
      for (float side : {-1.0f, 1.0f}) {
        const SDL_FPoint foot = ToScreen({p.x + side * 0.9f, m.ground});
        paint.Segment(pin, foot, 0.28f * s, steelDark);
        paint.Fill({foot.x - 0.3f * s, foot.y - 0.15f * s, 0.6f * s, 0.2f * s}, {90, 90, 96, 255});
      }
      const float brace = 0.45f;  // the cross-bar, part way up
      const float bar = m.ground + (p.y - m.ground) * brace;
      // The bar sits 45 % of the way up, where the legs have closed in from 0.9 m to 0.9 * 0.55 =
      // 0.495 m on either side, so its ends meet them.
      paint.Segment(ToScreen({p.x - 0.9f * (1.0f - brace), bar}),
                    ToScreen({p.x + 0.9f * (1.0f - brace), bar}), 0.16f * s, steel);
      // The plank: a dark edge, then yellow and black stripes along it, a steel lip at each end.
      paint.FillQuad(
          {f.At(-half, -thick), f.At(half, -thick), f.At(half, thick), f.At(-half, thick)}, black);
      // About one stripe for every 0.8 m, but at least two: a 4 m plank gets five. Only the even
      // ones are painted yellow, over the black plank.
      const int stripes = std::max(2, static_cast<int>(std::round(m.size.x / 0.8f)));
      for (int k = 0; k < stripes; ++k) {
        const float a0 = -half + 0.1f + (m.size.x - 0.2f) * k / stripes;
        const float a1 = -half + 0.1f + (m.size.x - 0.2f) * (k + 1) / stripes;
        if (k % 2 != 0) continue;
        paint.FillQuad({f.At(a0, -thick + 0.08f), f.At(a1, -thick + 0.08f), f.At(a1, thick - 0.08f),
                        f.At(a0, thick - 0.08f)},
                       yellow);
      }
      for (float end : {-half, half - 0.25f}) {
        paint.FillQuad({f.At(end, -thick), f.At(end + 0.25f, -thick), f.At(end + 0.25f, thick),
                        f.At(end, thick)},
                       steel);
      }
      paint.Segment(f.At(-half, thick), f.At(half, thick), 0.06f * s, shine);
      // The pin, over the plank.
      paint.FillDisc(pin, 0.32f * s, steelDark);
      paint.FillDisc(pin, 0.16f * s, shine);
      continue;
    }
    // A lift: guide rails up the walls of its pit, a ram under the deck, a steel deck with a
    // hazard edge and a lamp on each rail.
    const float top = m.ground + m.reach + 0.8f;
    for (float side : {-1.0f, 1.0f}) {
      const float x = p.x + side * (half + 0.12f);
      const SDL_FPoint railTop = ToScreen({x, top});
      const SDL_FPoint railLow{railTop.x, bottom};
      paint.Segment(railTop, railLow, 0.2f * s, steelDark);
      paint.Segment({railTop.x - side * 0.06f * s, railTop.y},
                    {railLow.x - side * 0.06f * s, bottom}, 0.05f * s, shine);
      // Rungs stand at whole metres above a fixed point of the world, so they stay still while the
      // deck moves past. Those under the bottom of the picture are skipped.
      for (float y = std::floor(m.ground - 12.0f); y < top; y += 1.0f) {
        const SDL_FPoint rung = ToScreen({x, y});
        if (rung.y > bottom) continue;
        paint.Segment({rung.x - 0.16f * s, rung.y}, {rung.x + 0.16f * s, rung.y}, 0.08f * s,
                      steelDark);
      }
      paint.Fill({railTop.x - 0.18f * s, railTop.y - 0.2f * s, 0.36f * s, 0.22f * s}, steel);
      paint.FillDisc({railTop.x, railTop.y - 0.32f * s}, 0.14f * s, {255, 150, 30, 255});
      // The deck's shoe on its rail.
      const SDL_FPoint shoe = ToScreen({x, p.y});
      paint.Fill({shoe.x - 0.16f * s, shoe.y - 0.35f * s, 0.32f * s, 0.7f * s}, steel);
    }
    // The ram: a fixed cylinder low in the pit and its polished rod up to the deck.
    const float rodTop = p.y - thick;
    // The cylinder ends 1.2 m below the lowest point that the middle of the deck reaches, so the
    // deck does not sink into it and some rod is left showing.
    const float cylinderTop = m.ground - m.reach - 1.2f;
    const SDL_FPoint rodA = ToScreen({p.x, rodTop}), rodB = ToScreen({p.x, cylinderTop});
    // The heights are held at zero or more, because a rectangle may otherwise turn over when the
    // cylinder's top lies below the picture.
    paint.Fill({rodA.x - 0.14f * s, rodA.y, 0.28f * s, std::max(0.0f, rodB.y - rodA.y)}, shine);
    paint.Fill({rodB.x - 0.4f * s, rodB.y, 0.8f * s, std::max(0.0f, bottom - rodB.y)}, steelDark);
    paint.Fill({rodB.x - 0.5f * s, rodB.y, 1.0f * s, 0.25f * s}, steel);
    // The deck.
    paint.FillQuad({f.At(-half, -thick), f.At(half, -thick), f.At(half, thick), f.At(-half, thick)},
                   steelDark);
    paint.FillQuad({f.At(-half + 0.05f, -thick + 0.06f), f.At(half - 0.05f, -thick + 0.06f),
                    f.At(half - 0.05f, thick - 0.14f), f.At(-half + 0.05f, thick - 0.14f)},
                   steel);
    const int stripes = std::max(2, static_cast<int>(std::round(m.size.x / 0.5f)));
    for (int k = 0; k < stripes; ++k) {
      const float a0 = -half + m.size.x * k / stripes, a1 = -half + m.size.x * (k + 1) / stripes;
      paint.FillQuad(
          {f.At(a0, thick - 0.14f), f.At(a1, thick - 0.14f), f.At(a1, thick), f.At(a0, thick)},
          k % 2 == 0 ? yellow : black);
    }
    // Five rivets at the sixths of the deck, none on its ends.
    for (int k = 1; k < 6; ++k) {
      paint.FillDisc(f.At(-half + m.size.x * k / 6.0f, -0.02f), 0.05f * s, steelDark);
    }
  }
}

// Draws the loose footballs and barriers, the arrows that lead to the ticket stop, and the sign at
// that stop. The bodies are drawn in their own turned frame, so they roll and topple with the
// physics.
void LevelView::DrawLoose(const Canvas& canvas, const content::LevelScene& level) const {
  Painter& paint = *canvas.paint;
  const float s = scale_;
  for (const engine::GameObject* o : level.loose) {
    if (!o->activeInHierarchy()) continue;
    const engine::Transform& t = o->transform();
    const engine::vec3 p = t.position(), r = t.right(), u = t.up();
    const Frame f{ToScreen({p.x, p.y}), {r.x * s, -r.y * s}, {u.x * s, -u.y * s}};
    // The tag alone tells a football from a barrier; a body with any other tag is drawn as a
    // barrier.
    if (o->tag == "football") {
      // A ball of white hide and black patches that rolls as it goes.
      const SDL_FPoint c = f.origin;
      paint.FillDisc(c, 0.35f * s, {245, 245, 245, 255});
      paint.FillDisc(f.At(0.0f, 0.0f), 0.12f * s, {30, 30, 30, 255});
      for (int k = 0; k < 5; ++k) {
        const float a = static_cast<float>(k) * 2.0f * kPi / 5.0f;
        // The five patches are placed through the frame, so they turn with the ball and make its
        // rolling visible; the round hide alone would not.
        paint.FillDisc(f.At(std::cos(a) * 0.27f, std::sin(a) * 0.27f), 0.07f * s,
                       {30, 30, 30, 255});
      }
      paint.Ring(c, 0.35f * s, std::max(1.0f, 0.03f * s), {150, 150, 150, 255});
      continue;
    }
    // A road barrier: a striped board on two feet.
    paint.FillQuad({f.At(-0.2f, -0.6f), f.At(0.2f, -0.6f), f.At(0.2f, 0.6f), f.At(-0.2f, 0.6f)},
                   {40, 40, 44, 255});
    for (int k = 0; k < 5; ++k) {
      // Bands of 0.2 m with a gap of 2 cm, from -0.5 up to 0.58, so they stay inside the dark
      // board that ends at 0.6.
      const float b0 = -0.5f + 0.22f * static_cast<float>(k), b1 = b0 + 0.2f;
      paint.FillQuad({f.At(-0.17f, b0), f.At(0.17f, b0), f.At(0.17f, b1), f.At(-0.17f, b1)},
                     k % 2 == 0 ? SDL_Color{230, 40, 36, 255} : SDL_Color{250, 250, 250, 255});
    }
    paint.FillDisc(f.At(0.0f, 0.62f), 0.1f * s, {255, 170, 40, 255});
  }
  // The way to the ticket point, once the player asks for it: chevrons along the ground that
  // march towards the stop as the strip's texture scrolls.
  if (arrows_ != nullptr && arrows_->gameObject().activeInHierarchy()) {
    const engine::vec3 at = arrows_->transform().position();
    const float half = 0.5f * arrows_->size.x;
    const engine::Color c = arrows_->material.color;
    const SDL_Color glow{static_cast<Uint8>(255 * c.r), static_cast<Uint8>(255 * c.g),
                         static_cast<Uint8>(255 * c.b), 255};
    constexpr float kSpacing = 1.0f;
    // The texture offset is a share of the strip, so it is multiplied by the strip's width to get
    // metres.
    const float march = -arrows_->material.mainTextureOffset.x * 2.0f * half;
    // Brings the march into 0 up to one spacing, for negative values too: -0.3 becomes 0.7. After
    // a whole metre the row looks the same as before, so it seems to march on endlessly.
    const float shift = march - std::floor(march / kSpacing) * kSpacing;
    for (float x = at.x - half + shift; x < at.x + half; x += kSpacing) {
      const float ground = level.course.WalkHeightAt(x);
      // Chevrons fade in and out over the last 0.8 m at each end; without that they would pop up
      // and vanish at the ends.
      const float fade = std::min({1.0f, (x - (at.x - half)) / 0.8f, (at.x + half - x) / 0.8f});
      const SDL_Color ink{glow.r, glow.g, glow.b, static_cast<Uint8>(255 * std::max(0.0f, fade))};
      const SDL_FPoint tip = ToScreen({x + 0.3f, ground + 0.45f});
      const SDL_FPoint top = ToScreen({x - 0.1f, ground + 0.75f});
      const SDL_FPoint low = ToScreen({x - 0.1f, ground + 0.15f});
      // A wider dark stroke under each coloured one keeps the arrow readable on bright ground. It
      // carries the same alpha, so both fade together.
      paint.Segment(top, tip, 0.2f * s, {30, 30, 30, ink.a});
      paint.Segment(low, tip, 0.2f * s, {30, 30, 30, ink.a});
      paint.Segment(top, tip, 0.12f * s, ink);
      paint.Segment(low, tip, 0.12f * s, ink);
    }
  }
  // The parking-ticket stop: a blue sign on its pole.
  if (const engine::GameObject* challan = level.mission.challanPoint) {
    const engine::vec3 p = challan->transform().position();
    const SDL_FPoint foot = ToScreen({p.x, p.y - 1.2f});
    paint.Fill({foot.x - 0.06f * s, foot.y - 2.6f * s, 0.12f * s, 2.6f * s}, {160, 164, 170, 255});
    const Rect sign{foot.x - 0.45f * s, foot.y - 3.4f * s, 0.9f * s, 0.9f * s};
    paint.FillRounded(sign, 0.1f * s, {240, 240, 240, 255});
    paint.FillRounded(
        {sign.x + 0.05f * s, sign.y + 0.05f * s, sign.w - 0.1f * s, sign.h - 0.1f * s}, 0.08f * s,
        {30, 90, 200, 255});
    canvas.Label("P", std::max(8, static_cast<int>(0.7f * s)), {255, 255, 255, 255}, sign.cx(),
                 sign.cy());
  }
}

// Collects the state of the wheels, lamps and nitro from the physics and leaves the painting to
// DrawSideBus. The sizes handed over are in metres within the bus's own frame.
void LevelView::DrawBus(const Canvas& canvas, const stunt::Bus& bus) const {
  const BusParts* parts = nullptr;
  int model = 1;
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    if (parts_[i].bus == &bus) {
      parts = &parts_[i];
      // The place in the level's list chooses the look. Index 0 is raised to 1, so the first two
      // entries are drawn alike, and a bus that is not in parts_ gets model 1 as well.
      model = std::max(1, static_cast<int>(i));
    }
  }
  const engine::Transform& t = bus.transform();
  const engine::vec3 p = t.position(), r = t.right(), u = t.up();
  const Frame f{ToScreen({p.x, p.y}), {r.x * scale_, -r.y * scale_}, {u.x * scale_, -u.y * scale_}};
  SideBusState st;
  const float angle = AngleOf(t);
  if (parts != nullptr) {
    for (int i = 0; i < 2; ++i) {
      if (parts->wheel[i] == nullptr) continue;
      const engine::vec3 w = parts->wheel[i]->position();
      const vec2 d{w.x - p.x, w.y - p.y};
      // Projects the wheel's offset onto the bus's own axes, which removes the tilt of the body.
      // What remains is where the springs hold the wheel.
      st.wheelAt[i][0] = Dot(d, {r.x, r.y});
      st.wheelAt[i][1] = Dot(d, {u.x, u.y});
      // The frame already turns with the body, so only the wheel's turn beyond it is passed on;
      // the full angle would count the body's tilt twice.
      st.wheelTurn[i] = AngleOf(*parts->wheel[i]) - angle;
    }
  }
  const stunt::Controls& c = bus.applied();
  st.lights = kPalettes[environment_ - 1].lights;
  // The brake lights stay off at a standstill, even with the brake held.
  st.braking = c.brake > 0.0f && bus.speed() > 0.5f;
  st.nitro = c.nitro && !bus.parked();
  st.flicker = static_cast<float>(engine::Time::time());
  DrawSideBus(*canvas.paint, f, model, st);
}

// Draws the ghost from its recorded pose with the same painter as the real bus. It has no springs
// and no applied controls, so the rest of the SideBusState keeps its defaults.
void LevelView::DrawGhost(const Canvas& canvas, const GhostRider& ghost) const {
  const progress::GhostPose& pose = ghost.pose();
  const SDL_FPoint at = ToScreen({pose.x, pose.y});
  const float reach = 2.5f * scale_;  // the bus and its wheels at any turn
  if (at.x < -reach || at.x > static_cast<float>(canvas.width) + reach || at.y < -reach ||
      at.y > static_cast<float>(canvas.height) + reach) {
    return;
  }
  const float c = std::cos(pose.angle) * scale_, s = std::sin(pose.angle) * scale_;
  // The axes come from the angle, as a pose has no transform: right is (cos, sin) and up (-sin,
  // cos), each with y turned over for the screen.
  const Frame f{at, {c, -s}, {-s, -c}};
  SideBusState st;
  for (int i = 0; i < 2; ++i) st.wheelTurn[i] = pose.wheel[i] - pose.angle;
  // Pale and cool, so it never reads as a second bus to hit.
  Painter::Fade fade(*canvas.paint, {215, 235, 255, 120}, 125);
  // The bus number comes with the ghost and is held to the models that can be drawn.
  DrawSideBus(*canvas.paint, f, std::clamp(ghost.bus(), 1, kSideBusModels), st);
}

namespace {

// The values index kLooks in Person, so both must keep the same order.
enum class Who { Player, Policeman, Passenger, Dancer };

// A person from the side, feet at `feet`, 1.75 m tall: legs that stride with `stride`
// (radians of the step), arms that swing, and a dance when `dance` is above zero.
void Person(Painter& paint, const LevelView& view, float scale, vec2 feet, float facing, Who who,
            float stride, float dance) {
  struct Look {
    SDL_Color coat, legs, skin, hair, shoes;
  };
  static constexpr Look kLooks[] = {
      {{200, 50, 46, 255},
       {40, 60, 120, 255},
       {236, 192, 150, 255},
       {70, 44, 26, 255},
       {30, 30, 30, 255}},
      {{30, 40, 80, 255},
       {26, 32, 64, 255},
       {214, 170, 130, 255},
       {20, 20, 20, 255},
       {10, 10, 10, 255}},
      {{150, 70, 160, 255},
       {70, 60, 80, 255},
       {190, 140, 100, 255},
       {30, 24, 20, 255},
       {60, 30, 30, 255}},
      {{240, 180, 40, 255},
       {40, 60, 120, 255},
       {236, 192, 150, 255},
       {70, 44, 26, 255},
       {30, 30, 30, 255}},
  };
  // One row per Who, picked by its number.
  const Look& look = kLooks[static_cast<int>(who)];
  // Bob and sway exist only in the dance. With `dance` at zero the figure stands or walks, and
  // `stride` alone moves it.
  const float bob = dance > 0.0f ? 0.08f * std::abs(std::sin(dance * 2.0f)) : 0.0f;
  const float sway = dance > 0.0f ? 0.12f * std::sin(dance) : 0.0f;
  // Takes metres from the feet, forward and up. `facing` is 1 or -1 and mirrors the forward part,
  // so all shapes below are written for a figure looking right.
  auto at = [&](float a, float b) { return view.ToScreen({feet.x + a * facing, feet.y + b}); };
  const vec2 hip{sway, 0.92f - bob};
  const float limb = 0.14f * scale;
  for (int side = 0; side < 2; ++side) {
    // The second leg is half a cycle behind the first, so they pass each other.
    const float phase = stride + (side == 0 ? 0.0f : kPi);
    const float swing =
        dance > 0.0f ? 0.35f * std::sin(dance * 2.0f + side * kPi) : 0.45f * std::sin(phase);
    // Not below zero, so the knee bends one way only and does not fold forward.
    const float bend = dance > 0.0f ? 0.2f : 0.25f * std::max(0.0f, std::sin(phase + 1.2f));
    // The leg is built downwards as a chain: the thigh hangs from the hip by `swing`, and the shin
    // from the knee by the swing less the bend.
    const vec2 knee{hip.x + std::sin(swing) * 0.46f, hip.y - std::cos(swing) * 0.46f};
    const vec2 foot{knee.x + std::sin(swing - bend) * 0.46f,
                    knee.y - std::cos(swing - bend) * 0.44f};
    const SDL_Color legs = side == 0 ? look.legs : Scaled(look.legs, 0.8f);
    paint.Segment(at(hip.x, hip.y), at(knee.x, knee.y), limb, legs);
    paint.Segment(at(knee.x, knee.y), at(foot.x, foot.y), limb, legs);
    paint.Segment(at(foot.x - 0.02f, foot.y + 0.03f), at(foot.x + 0.16f, foot.y + 0.03f),
                  0.08f * scale, look.shoes);
  }
  const vec2 neck{hip.x + sway * 0.5f, hip.y + 0.56f};
  // The body: a coat from the hips to the shoulders.
  paint.FillQuad({at(hip.x - 0.16f, hip.y - 0.05f), at(hip.x + 0.16f, hip.y - 0.05f),
                  at(neck.x + 0.15f, neck.y), at(neck.x - 0.17f, neck.y)},
                 look.coat);
  if (who == Who::Policeman) {
    paint.Segment(at(hip.x - 0.16f, hip.y + 0.08f), at(hip.x + 0.16f, hip.y + 0.08f), 0.06f * scale,
                  {240, 240, 240, 255});
    paint.FillDisc(at(neck.x + 0.06f, neck.y - 0.14f), 0.04f * scale, {250, 210, 60, 255});
  }
  for (int side = 0; side < 2; ++side) {
    // The half cycle is given to the other side than for the legs, so each arm swings against the
    // leg on its side.
    const float phase = stride + (side == 0 ? kPi : 0.0f);
    vec2 hand, elbow;
    const vec2 shoulder{neck.x, neck.y - 0.06f};
    if (dance > 0.0f) {
      // Arms up, waving to the beat.
      const float wave = 0.5f * std::sin(dance * 2.0f + side * kPi);
      elbow = {shoulder.x + (side == 0 ? 0.25f : -0.2f), shoulder.y + 0.2f};
      hand = {elbow.x + std::sin(wave) * 0.25f, elbow.y + 0.28f};
    } else {
      const float swing = 0.4f * std::sin(phase);
      elbow = {shoulder.x + std::sin(swing) * 0.3f, shoulder.y - std::cos(swing) * 0.3f};
      hand = {elbow.x + std::sin(swing + 0.4f) * 0.28f, elbow.y - std::cos(swing + 0.4f) * 0.28f};
    }
    const SDL_Color sleeve = side == 0 ? Scaled(look.coat, 0.85f) : look.coat;
    paint.Segment(at(shoulder.x, shoulder.y), at(elbow.x, elbow.y), 0.11f * scale, sleeve);
    paint.Segment(at(elbow.x, elbow.y), at(hand.x, hand.y), 0.1f * scale, sleeve);
    paint.FillDisc(at(hand.x, hand.y), 0.055f * scale, look.skin);
  }
  const vec2 head{neck.x + 0.02f, neck.y + 0.18f};
  paint.FillDisc(at(head.x, head.y), 0.15f * scale, look.skin);
  paint.FillDisc(at(head.x + 0.09f, head.y + 0.02f), 0.022f * scale, {30, 30, 30, 255});
  if (who == Who::Policeman) {
    // A peaked cap with a badge.
    paint.FillQuad({at(head.x - 0.17f, head.y + 0.06f), at(head.x + 0.15f, head.y + 0.06f),
                    at(head.x + 0.13f, head.y + 0.2f), at(head.x - 0.15f, head.y + 0.2f)},
                   {24, 30, 64, 255});
    paint.Segment(at(head.x + 0.05f, head.y + 0.06f), at(head.x + 0.26f, head.y + 0.04f),
                  0.04f * scale, {10, 10, 10, 255});
    paint.FillDisc(at(head.x, head.y + 0.13f), 0.035f * scale, {250, 210, 60, 255});
  } else {
    paint.FillQuad({at(head.x - 0.16f, head.y), at(head.x + 0.1f, head.y + 0.1f),
                    at(head.x + 0.08f, head.y + 0.16f), at(head.x - 0.14f, head.y + 0.14f)},
                   look.hair);
  }
}

}  // namespace

// Draws whoever of the mission's people is active. The game objects only give place and
// visibility; the pose is worked out here from speed and time.
void LevelView::DrawPeople(const Canvas& canvas, const content::LevelScene& level) const {
  Painter& paint = *canvas.paint;
  const content::MissionObjects& m = level.mission;
  const float now = static_cast<float>(engine::Time::time());
  // The dancing policeman being active is the sign for the whole dance scene, the figure beside
  // him and the notes included.
  const bool dance = m.FakePoliceMan != nullptr && m.FakePoliceMan->activeInHierarchy();
  auto feetOf = [](const engine::GameObject* o) {
    const engine::vec3 p = o->transform().position();
    // The objects' origin is taken to be 0.85 m above the ground, while Person wants the feet.
    return vec2{p.x, p.y - 0.85f};
  };
  auto shown = [](const engine::GameObject* o) { return o != nullptr && o->activeInHierarchy(); };
  float playerX = 0.0f;
  if (shown(m.player)) {
    const vec2 v = m.walker != nullptr ? m.walker->body().velocity() : vec2{0.0f};
    const vec2 feet = feetOf(m.player);
    playerX = feet.x;
    // The step follows the distance walked and not the clock, so the feet do not slide: a full
    // cycle takes 2 * pi * 0.32, about 2 m. Under 0.2 m/s the legs stand still.
    const float stride = std::abs(v.x) > 0.2f ? feet.x / 0.32f : 0.0f;
    Person(paint, *this, scale_, feet, v.x < -0.1f ? -1.0f : 1.0f, Who::Player, stride, 0.0f);
  }
  // Turns a figure towards the player. Without a player in view playerX stays 0, the start of the
  // course's x axis.
  auto facingPlayer = [&](vec2 feet) { return playerX < feet.x ? -1.0f : 1.0f; };
  if (shown(m.passengercharacter)) {
    const vec2 feet = feetOf(m.passengercharacter);
    Person(paint, *this, scale_, feet, facingPlayer(feet), Who::Passenger, 0.0f, 0.0f);
  }
  if (shown(m.PlayerAnimator)) {
    // The policeman waiting at the stop.
    const vec2 feet = feetOf(m.PlayerAnimator);
    Person(paint, *this, scale_, feet, -1.0f, Who::Policeman, 0.0f, 0.0f);
  }
  if (dance) {
    Person(paint, *this, scale_, feetOf(m.FakePoliceMan), -1.0f, Who::Policeman, 0.0f, now * 4.0f);
    // The figure left standing when the dance begins dances too.
    if (shown(m.Pivvo)) {
      Person(paint, *this, scale_, feetOf(m.Pivvo) + vec2{-1.2f, 0.0f}, 1.0f, Who::Dancer, 0.0f,
             now * 4.0f + 1.0f);
    }
    // Notes in the air above them.
    const SDL_FPoint above = ToScreen(feetOf(m.FakePoliceMan) + vec2{0.0f, 2.4f});
    for (int k = 0; k < 3; ++k) {
      // Each note rises from 0 to 1 in 1.25 s and begins again. The thirds spread the three out,
      // and the alpha falls with the height, so the jump back is not seen.
      const float t = std::fmod(now * 0.8f + static_cast<float>(k) / 3.0f, 1.0f);
      const SDL_FPoint n{above.x + (static_cast<float>(k) - 1.0f) * 0.8f * scale_,
                         above.y - t * 1.2f * scale_};
      const SDL_Color ink{255, 255, 255, static_cast<Uint8>(255 * (1.0f - t))};
      paint.FillDisc(n, 0.12f * scale_, ink);
      paint.Segment({n.x + 0.1f * scale_, n.y}, {n.x + 0.1f * scale_, n.y - 0.45f * scale_},
                    0.05f * scale_, ink);
    }
  }
}

// Draws the living particles in one of three ways, chosen by the spark flag and then by size:
// streaks, flakes or puffs.
void LevelView::DrawParticles(const Canvas& canvas) const {
  Painter& paint = *canvas.paint;
  for (const Particle& p : particles_) {
    if (p.life <= 0.0f) continue;
    const float left = 1.0f - p.age / p.life;
    const SDL_FPoint at = ToScreen(p.at);
    if (p.spark) {
      // The tail points to where the spark was about 0.04 s ago, so fast ones leave longer
      // streaks.
      const SDL_FPoint tail = ToScreen(p.at - p.velocity * 0.04f);
      paint.Segment(tail, at, std::max(1.5f, p.size * scale_),
                    {p.colour.r, p.colour.g, p.colour.b, static_cast<Uint8>(255 * left)});
    } else if (p.size < 0.22f) {
      // Confetti: small flakes that flutter.
      const float turn = p.age * 9.0f + p.at.x;
      // The height swings with the cosine of the turn, as if the flake tumbled, and the extra
      // pixel keeps it visible edge-on. Its x is part of the turn, so flakes do not tumble in
      // step.
      const float hw = p.size * scale_, hh = p.size * scale_ * std::abs(std::cos(turn)) + 1.0f;
      // Twice the remaining share, capped at 1, keeps a flake opaque for the first half of its
      // life and fades it over the second.
      paint.Fill(
          {at.x - hw * 0.5f, at.y - hh * 0.5f, hw, hh},
          {p.colour.r, p.colour.g, p.colour.b, static_cast<Uint8>(255 * std::min(1.0f, left * 2))});
    } else {
      // Puffs widen by one and a half times their size each second while their alpha drops from
      // 110 to nothing, which looks like dust thinning out.
      const float grow = 1.0f + p.age * 1.5f;
      paint.FillDisc(at, p.size * grow * scale_,
                     {p.colour.r, p.colour.g, p.colour.b, static_cast<Uint8>(110 * left)});
    }
  }
}

}  // namespace app::window
