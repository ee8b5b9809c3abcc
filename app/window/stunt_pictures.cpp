/*
 * Draws moving side-view scenes and a few driving controls out of plain shapes, with everything
 * worked out afresh from the arguments, so no state is kept between frames. DrawStuntMenuPicture
 * turns the clock into a time, picks one scene function and lays its shading over the result. The
 * scene first calls Set, which paints sky, hills and ground and returns a Stage that maps metres
 * to pixels. It then adds its props and works out the bus's pose from the time, which Stage::Bus
 * turns into a drawing frame. The controls skip the Stage and size themselves from their box.
 * Later shapes cover earlier ones, so the order of the calls matters throughout.
 */
#include "app/window/stunt_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "app/window/side_bus.h"

namespace app::window {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A little side-view world in a box: metres from the middle of its ground line, up.
struct Stage {
  Rect box;
  float k;          // pixels per metre
  SDL_FPoint zero;  // the ground's middle
  SDL_FPoint At(float x, float y) const { return {zero.x + x * k, zero.y - y * k}; }
  // The bus with its middle at (x, y), turned by `angle` (anticlockwise), facing right or
  // left, its wheels rolled by `roll`.
  void Bus(Painter& paint, int model, float x, float y, float angle, bool right, float roll) const {
    const float c = std::cos(angle), s = std::sin(angle), f = right ? 1.0f : -1.0f;
    // The frame holds the nose and roof directions in pixels per metre, with y negated because
    // screen y grows downwards. At angle 0 facing right they are (k, 0) and (0, -k). Facing left
    // flips the nose axis alone, so the bus stays upright.
    const Frame frame{At(x, y), {c * k * f, -s * k * f}, {-s * k, -c * k}};
    SideBusState st;
    // Mirroring the nose axis also reverses the sense of an angle measured in the frame, hence the
    // factor f.
    st.wheelTurn[0] = st.wheelTurn[1] = -roll * f;
    DrawSideBus(paint, frame, model, st);
  }
};

Stage Set(Painter& paint, const Rect& box, SDL_Color tint, float groundAt) {
  // The box is 16 metres tall whatever its size. At 320 pixels high, k is 20, and a groundAt of
  // 0.8 leaves 12.8 m above the ground line and 3.2 m below it.
  Stage st{box, box.h / 16.0f, {box.cx(), box.y + box.h * groundAt}};
  const SDL_Color top = Scaled(tint, 0.55f), low = Mix(tint, {250, 196, 150, 255}, 0.55f);
  paint.FillGradient({box.x, box.y, box.w, st.zero.y - box.y}, top, low);
  // Hills behind, in the picture's own colour.
  constexpr int kStrips = 48;
  for (int i = 0; i < kStrips; ++i) {
    const float x0 = box.x + box.w * static_cast<float>(i) / kStrips;
    const float x1 = box.x + box.w * static_cast<float>(i + 1) / kStrips;
    auto hill = [&](float x) {
      const float t = (x - box.x) / box.w;
      // The two waves together take away at most 0.10 of the box height from 0.12, so the hills
      // stay at least 0.02 above the ground line.
      return st.zero.y - box.h * (0.12f + 0.06f * std::sin(t * 9.0f) + 0.04f * std::sin(t * 23.0f));
    };
    // Half a pixel of overlap to the right keeps seams from showing between neighbouring strips.
    paint.FillQuad(
        {SDL_FPoint{x0, hill(x0)}, {x1 + 0.5f, hill(x1)}, {x1 + 0.5f, st.zero.y}, {x0, st.zero.y}},
        Mix(top, low, 0.35f));
  }
  // Soil fills everything below the ground line first, then grass, a bright edge and deep rock go
  // over it.
  paint.Fill({box.x, st.zero.y, box.w, box.bottom() - st.zero.y}, {112, 80, 52, 255});
  paint.Fill({box.x, st.zero.y, box.w, 0.5f * st.k}, {84, 168, 70, 255});
  paint.Fill({box.x, st.zero.y - 0.1f * st.k, box.w, 0.18f * st.k}, {140, 210, 96, 255});
  // The rock starts 2.4 m down, so groundAt must stay below 0.85 for this height to be positive.
  paint.Fill({box.x, st.zero.y + 2.4f * st.k, box.w, box.bottom() - st.zero.y - 2.4f * st.k},
             {88, 78, 76, 255});
  return st;
}

// A bus round a loop: in along the ground, once round, out again.
void LoopPicture(Painter& paint, const Rect& box, SDL_Color tint, float t) {
  const Stage st = Set(paint, box, tint, 0.8f);
  // r is the radius of the riding surface. The centre stands r above the ground, so the loop's
  // lowest point touches the ground line.
  const float r = 4.6f, cx = 6.0f;
  const SDL_FPoint c = st.At(cx, r);
  for (float side : {-1.0f, 1.0f}) {
    paint.Segment(st.At(cx + side * (r + 0.3f), r), st.At(cx + side * (r + 1.8f), 0.0f),
                  0.35f * st.k, {70, 76, 88, 255});
  }
  paint.Ring(c, (r + 0.3f) * st.k, 0.6f * st.k, {120, 128, 142, 255});
  paint.Ring(c, (r + 0.03f) * st.k, 0.1f * st.k, {230, 234, 240, 255});
  // One pass takes 6 seconds: 1.8 s in, 2.7 s round the loop and 1.5 s out.
  const float p = std::fmod(t / 6.0f, 1.0f);
  float x = 0, y = 0.95f, angle = 0;
  if (p < 0.3f) {
    x = cx - 14.0f + (p / 0.3f) * 14.0f;
  } else if (p < 0.75f) {
    // The bus's middle keeps 0.95 m inside the surface, the same height it has on the flat, so the
    // three parts join. At a = 0 it is at (6, 0.95), and at a = pi it is at (6, 8.25), upside
    // down.
    const float a = (p - 0.3f) / 0.45f * 2.0f * kPi;
    x = cx + (r - 0.95f) * std::sin(a);
    y = r - (r - 0.95f) * std::cos(a);
    angle = a;
  } else {
    x = cx + (p - 0.75f) / 0.25f * 14.0f;
  }
  st.Bus(paint, 5, x, y, angle, true, t * 12.0f);
}

// A bus off a kicker, over a gap, onto the landing.
void JumpPicture(Painter& paint, const Rect& box, SDL_Color tint, float t) {
  const Stage st = Set(paint, box, tint, 0.8f);
  // The gap: a dark pit between the lips.
  const SDL_FPoint a = st.At(-3.0f, 0.0f), b = st.At(4.0f, 0.0f);
  // Starts 0.2 m above the ground line to cover the bright grass edge, which stands 0.1 m above
  // it.
  paint.FillGradient({a.x, a.y - 0.2f * st.k, b.x - a.x, box.bottom() - a.y + 0.2f * st.k},
                     {40, 30, 26, 255}, {6, 6, 8, 255});
  // The kicker, striped.
  paint.FillTriangle(st.At(-8.0f, 0.0f), st.At(-3.0f, 0.0f), st.At(-3.0f, 2.0f),
                     {112, 80, 52, 255});
  // Five stripes of one metre each follow the kicker's slope of 2 m in 5 m, which is the 0.4 here
  // and the 0.38 radians of the bus's climb below.
  for (int k = 0; k < 5; ++k) {
    const float x0 = -8.0f + k, x1 = x0 + 1.0f;
    paint.Segment(st.At(x0, (x0 + 8.0f) * 0.4f), st.At(x1, (x1 + 8.0f) * 0.4f), 0.35f * st.k,
                  k % 2 == 0 ? SDL_Color{250, 200, 30, 255} : SDL_Color{30, 30, 30, 255});
  }
  const float p = std::fmod(t / 4.0f, 1.0f);
  // x and y have no starting value, so every branch below must set both.
  float x, y, angle = 0.0f;
  if (p < 0.3f) {
    x = -16.0f + p / 0.3f * 8.0f;
    y = 0.95f;
  } else if (p < 0.45f) {
    const float q = (p - 0.3f) / 0.15f;
    x = -8.0f + q * 5.0f;
    y = 0.95f + q * 2.0f;
    angle = 0.38f;
  } else if (p < 0.8f) {
    // In the air: up and over, the nose dropping for the landing.
    const float q = (p - 0.45f) / 0.35f;
    x = -3.0f + q * 11.0f;
    // The arc leaves the lip at 2.95, where the climb ended, passes 4.2 halfway and comes down to
    // 0.95, the height on the flat.
    y = 2.95f + 4.5f * q * (1.0f - q) * 2.0f - 2.0f * q;
    angle = 0.38f - 0.6f * q;
  } else {
    x = 8.0f + (p - 0.8f) / 0.2f * 8.0f;
    y = 0.95f;
  }
  st.Bus(paint, 4, x, y, angle, true, t * 12.0f);
}

// A bus rocking in a half-pipe.
void PipePicture(Painter& paint, const Rect& box, SDL_Color tint, float t) {
  // A higher ground line than in the other scenes makes room for the bowl below it.
  const Stage st = Set(paint, box, tint, 0.62f);
  const float r = 6.0f;
  // With the centre 3 m up and a radius of 6 m, the bowl's bottom lies 3 m under the ground line,
  // and its ends come out about 0.3 m above it.
  const SDL_FPoint c = st.At(0.0f, r - 3.0f);
  // The bowl dug into the ground: concrete with a blue rim.
  paint.Arc(c, (r + 0.4f) * st.k, 0.8f * st.k, 0.15f * kPi, 0.85f * kPi, {168, 168, 172, 255});
  paint.Arc(c, r * st.k, 0.14f * st.k, 0.15f * kPi, 0.85f * kPi, {70, 130, 210, 255});
  // Swings one radian to each side in about 3.9 seconds, inside the bowl's half-span of 0.35 pi,
  // about 1.1 radians.
  const float phi = 1.0f * std::sin(t * 1.6f);
  // The cosine has the sign of the swing's speed, so the bus faces the way it moves and turns
  // round at the ends, where it stands still.
  const bool right = std::cos(t * 1.6f) > 0.0f;
  const float x = (r - 0.95f) * std::sin(phi), y = r - 3.0f - (r - 0.95f) * std::cos(phi);
  // The roll follows phi and not the clock, so the wheels turn back when the bus does.
  st.Bus(paint, 2, x, y, phi, right, phi * 8.0f);
}

// A bus flipping over a ramp in the city.
void CityPicture(Painter& paint, const Rect& box, SDL_Color tint, float t) {
  const Stage st = Set(paint, box, tint, 0.8f);
  for (int i = 0; i < 14; ++i) {
    const float x = -20.0f + static_cast<float>(i) * 3.1f;
    // Scatters the heights without a random source, so the skyline is the same in every frame: 4,
    // 6, 8, 10, 5, 7, 9 metres, then the same again.
    const float hgt = 4.0f + static_cast<float>((i * 37) % 7);
    const SDL_FPoint top = st.At(x, hgt);
    const Rect tower{top.x, top.y, 2.6f * st.k, hgt * st.k};
    paint.Fill(tower, Scaled(tint, 0.45f));
    // Starting at 1 leaves a bare metre under the roof, and the lowest window ends half a metre
    // above the ground.
    for (int row = 1; row < static_cast<int>(hgt); ++row) {
      for (int col = 0; col < 3; ++col) {
        // One column in three stays dark, and which one shifts from tower to tower: left in the
        // first, right in the second, middle in the third.
        if ((i + row * 3 + col) % 3 == 0) continue;
        paint.Fill(
            {tower.x + (0.3f + col * 0.8f) * st.k, tower.y + row * st.k, 0.4f * st.k, 0.5f * st.k},
            {255, 214, 120, 220});
      }
    }
  }
  // The road covers the grass and its bright edge exactly, from 0.1 m above the ground line to 0.5
  // m below.
  paint.Fill({box.x, st.zero.y - 0.1f * st.k, box.w, 0.6f * st.k}, {60, 62, 70, 255});
  paint.FillTriangle(st.At(-6.0f, 0.0f), st.At(-2.0f, 0.0f), st.At(-2.0f, 1.6f),
                     {250, 200, 30, 255});
  const float p = std::fmod(t / 4.0f, 1.0f);
  float x, y, angle = 0.0f;
  if (p < 0.35f) {
    x = -16.0f + p / 0.35f * 14.0f;
    // The bus climbs only once x passes the ramp's foot at -6. At the lip, x = -2, this gives 0.95
    // + 4 * 0.4 = 2.55, where the flight begins.
    y = 0.95f + std::max(0.0f, x + 6.0f) * 0.4f;
    angle = x > -6.0f ? 0.38f : 0.0f;
  } else if (p < 0.8f) {
    // A whole turn in the air.
    const float q = (p - 0.35f) / 0.45f;
    x = -2.0f + q * 11.0f;
    y = 2.55f + 12.0f * q * (1.0f - q) - 1.6f * q;
    // Starts at the ramp's slope and ends at a full 2 pi, which is level again, so the landing
    // shows no jerk.
    angle = 0.38f + q * (2.0f * kPi - 0.38f);
  } else {
    x = 9.0f + (p - 0.8f) / 0.2f * 8.0f;
    y = 0.95f;
  }
  st.Bus(paint, 6, x, y, angle, true, t * 12.0f);
}

}  // namespace

void DrawStuntMenuPicture(Painter& paint, const Rect& box, int which, SDL_Color tint,
                          double seconds) {
  // Wrapping each hour, while still in double, keeps the float fine enough for smooth motion. An
  // hour holds whole numbers of the 4 and 6 second cycles, so those do not jump at the wrap.
  const float t = static_cast<float>(std::fmod(seconds, 3600.0));
  switch (which) {
    case 1:
      LoopPicture(paint, box, tint, t);
      break;
    case 2:
      JumpPicture(paint, box, tint, t);
      break;
    case 3:
      PipePicture(paint, box, tint, t);
      break;
    // Takes 4 and any number outside 1 to 3.
    default:
      CityPicture(paint, box, tint, t);
      break;
  }
  // Shade towards the top and the bottom, so the title and the buttons stand out.
  paint.FillGradient({box.x, box.y, box.w, box.h * 0.3f}, {0, 0, 0, 120}, {0, 0, 0, 0});
  // The upper shade ends at 0.3 of the height and this one starts at 0.55, so the band between
  // keeps its full colours.
  paint.FillGradient({box.x, box.y + box.h * 0.55f, box.w, box.h * 0.45f}, {0, 0, 0, 0},
                     {0, 0, 0, 150});
}

void DrawSteeringWheel(Painter& paint, const Rect& box, float turn) {
  // At 0.46 the shadow disc, which reaches 1.08 r below the centre, still ends inside the box.
  const float r = std::min(box.w, box.h) * 0.46f;
  const SDL_FPoint c{box.cx(), box.cy()};
  paint.FillDisc({c.x, c.y + r * 0.06f}, r * 1.02f, {0, 0, 0, 90});
  paint.Ring(c, r * 0.88f, r * 0.22f, {36, 38, 44, 255});
  paint.Ring(c, r * 0.94f, r * 0.06f, {80, 84, 94, 255});
  // Three spokes and the hub, turned with the steering; a mark at the top shows the turn.
  for (float a : {0.5f * kPi, kPi * 7.0f / 6.0f, kPi * 11.0f / 6.0f}) {
    // Screen y points down, so adding the turn moves a spoke clockwise. Unturned, the spokes point
    // down, up left and up right.
    const float s = a + turn;
    paint.Segment(c, {c.x + std::cos(s) * r * 0.8f, c.y + std::sin(s) * r * 0.8f}, r * 0.16f,
                  {60, 64, 72, 255});
  }
  paint.FillDisc(c, r * 0.28f, {50, 54, 62, 255});
  paint.FillDisc(c, r * 0.15f, {200, 60, 50, 255});
  const float top = -0.5f * kPi + turn;
  paint.Segment({c.x + std::cos(top) * r * 0.74f, c.y + std::sin(top) * r * 0.74f},
                {c.x + std::cos(top) * r * 1.0f, c.y + std::sin(top) * r * 1.0f}, r * 0.12f,
                {250, 200, 40, 255});
}

void DrawJoystick(Painter& paint, const Rect& box, float x, float y) {
  const float r = std::min(box.w, box.h) * 0.5f;
  const SDL_FPoint c{box.cx(), box.cy()};
  paint.FillDisc(c, r, {20, 24, 32, 150});
  paint.Ring(c, r * 0.94f, r * 0.08f, {220, 226, 236, 200});
  for (int k = 0; k < 4; ++k) {
    const float a = static_cast<float>(k) * 0.5f * kPi;
    const SDL_FPoint tip{c.x + std::cos(a) * r * 0.8f, c.y + std::sin(a) * r * 0.8f};
    // A step at right angles to the arrow's direction, used both ways to give the two corners of
    // its base.
    const SDL_FPoint side{-std::sin(a) * r * 0.08f, std::cos(a) * r * 0.08f};
    paint.FillTriangle(
        tip, {tip.x - std::cos(a) * r * 0.12f + side.x, tip.y - std::sin(a) * r * 0.12f + side.y},
        {tip.x - std::cos(a) * r * 0.12f - side.x, tip.y - std::sin(a) * r * 0.12f - side.y},
        {220, 226, 236, 200});
  }
  // The knob follows the stick, up on screen for up.
  const SDL_FPoint knob{c.x + std::clamp(x, -1.0f, 1.0f) * r * 0.5f,
                        c.y - std::clamp(y, -1.0f, 1.0f) * r * 0.5f};
  // Each axis moves the knob by at most half of r, so pushed fully right its edge reaches 0.84 r.
  paint.FillDisc({knob.x, knob.y + r * 0.05f}, r * 0.36f, {0, 0, 0, 110});
  paint.FillDisc(knob, r * 0.34f, {70, 130, 220, 255});
  paint.FillDisc({knob.x - r * 0.08f, knob.y - r * 0.1f}, r * 0.14f, {140, 186, 250, 255});
}

void DrawTick(Painter& paint, const Rect& box) {
  const float s = std::min(box.w, box.h);
  const SDL_FPoint c{box.cx(), box.cy()};
  paint.FillDisc(c, s * 0.5f, {60, 180, 90, 255});
  const SDL_FPoint a{c.x - s * 0.24f, c.y + s * 0.02f}, m{c.x - s * 0.06f, c.y + s * 0.2f},
      b{c.x + s * 0.26f, c.y - s * 0.18f};
  paint.Segment(a, m, s * 0.12f, {255, 255, 255, 255});
  // The long stroke starts a little before the corner and below it, so the two strokes overlap
  // there without a notch.
  paint.Segment({m.x - s * 0.04f, m.y + s * 0.03f}, b, s * 0.12f, {255, 255, 255, 255});
}

void DrawPedal(Painter& paint, const Rect& box, bool throttle, bool pressed) {
  // A metal plate on its arm, seen from the driver's seat: narrower at the top, with
  // rubber ribs; pressed, it sits lower and darker.
  const float w = box.w * (throttle ? 0.62f : 0.9f), h = box.h * 0.86f;
  // Top margin, drop and plate add up to 0.04 + 0.06 + 0.86 = 0.96 of the box height, so a pressed
  // pedal still fits.
  const float drop = pressed ? box.h * 0.06f : 0.0f;
  const float x = box.cx(), top = box.y + box.h * 0.04f + drop;
  const SDL_Color metal = pressed ? SDL_Color{120, 124, 134, 255} : SDL_Color{168, 172, 182, 255};
  paint.FillQuad({SDL_FPoint{x - w * 0.4f + 3.0f, top + 5.0f},
                  {x + w * 0.4f + 3.0f, top + 5.0f},
                  {x + w * 0.5f + 3.0f, top + h + 5.0f},
                  {x - w * 0.5f + 3.0f, top + h + 5.0f}},
                 {0, 0, 0, 110});
  // This darker plate shows as a rim round the slightly smaller face drawn over it.
  paint.FillQuad({SDL_FPoint{x - w * 0.4f, top},
                  {x + w * 0.4f, top},
                  {x + w * 0.5f, top + h},
                  {x - w * 0.5f, top + h}},
                 Scaled(metal, 0.7f));
  paint.FillQuad({SDL_FPoint{x - w * 0.37f, top + h * 0.04f},
                  {x + w * 0.37f, top + h * 0.04f},
                  {x + w * 0.46f, top + h * 0.95f},
                  {x - w * 0.46f, top + h * 0.95f}},
                 metal);
  const SDL_Color rib = pressed ? SDL_Color{40, 40, 44, 255} : SDL_Color{56, 56, 62, 255};
  for (int k = 0; k < 5; ++k) {
    const float t = 0.14f + 0.17f * static_cast<float>(k);
    // The ribs widen downwards with the plate, and the 0.06 w taken off each end below keeps them
    // inside the face.
    const float half = w * (0.38f + 0.08f * t);
    const float y = top + h * t;
    paint.Fill({x - half + w * 0.06f, y, 2.0f * half - w * 0.12f, h * 0.07f}, rib);
  }
}

}  // namespace app::window
