/*
 * Draws the game's small pictures, the menu backdrop and the bus seen from above, all out of
 * Painter shapes. DrawPicture matches a name, reads the number at its end where there is one, and
 * hands the box to the drawing function for it. The icon functions here first fit a rectangle of
 * fixed proportions into the box and then place their parts as fractions of its size, so they
 * scale without distortion. Later shapes cover earlier ones, which makes the order of the paint
 * calls part of each picture. Nothing is kept between calls: movement comes from the time, frame
 * number or control state used for that call.
 */
#include "app/window/pictures.h"

#include "app/window/side_bus.h"
#include "app/window/stunt_pictures.h"
#include "stuntphysics/bus.h"
#include "stuntphysics/controls.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace app::window {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Reads the number that makes up the rest of a name after its prefix. "garage_bus_12" gives 12,
// while another prefix, no digits, trailing characters or a number too big for int give -1. A
// minus sign is accepted by from_chars, so callers must check the lower bound themselves.
int Suffix(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return -1;
  int n = -1;
  const std::string_view digits = name.substr(prefix.size());
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  return r.ec == std::errc{} && r.ptr == digits.data() + digits.size() ? n : -1;
}

// The largest rectangle of aspect w:h centred in `box`.
Rect Fit(const Rect& box, float w, float h) {
  // The smaller of the two ratios is the largest scale at which both sides still fit. A 100 by 100
  // box at 12:4.6 gives 8.33, so the result is 100 wide and about 38 high.
  const float k = std::min(box.w / w, box.h / h);
  return {box.cx() - w * k * 0.5f, box.cy() - h * k * 0.5f, w * k, h * k};
}

}  // namespace

SDL_Color BusColour(int index) {
  static constexpr std::array<SDL_Color, 8> kColours = {
      SDL_Color{238, 190, 32, 255}, {214, 58, 52, 255},  {48, 112, 214, 255}, {54, 168, 88, 255},
      {240, 128, 34, 255},          {150, 78, 200, 255}, {32, 170, 178, 255}, {200, 200, 210, 255}};
  // Any index finds a colour: 9 wraps to entry 1, and the absolute value keeps a negative index
  // from becoming a huge unsigned one.
  return kColours[static_cast<std::size_t>(std::abs(index)) % kColours.size()];
}

// The tint reaches the stunt menu pictures alone; the other branches choose their own colours. A
// known prefix with a number below its limit, such as "garage_bus_0", matches no branch and
// returns false with nothing drawn.
bool DrawPicture(const Canvas& canvas, std::string_view name, const Rect& box, SDL_Color tint) {
  Painter& paint = *canvas.paint;
  if (int g = Suffix(name, "garage_bus_"); g >= 1) {
    DrawGarageBus(paint, box, g, canvas.now);
  } else if (int m = Suffix(name, "stunt_menu_"); m >= 1) {
    DrawStuntMenuPicture(paint, box, m, Opaque(tint), canvas.now);
  } else if (name == "steeringWheel") {
    // A quarter turn in radians, so a tilt of 1 turns into about 1.57 and a tilt of 0 stays 0. The
    // controls are read at each draw, so the picture follows the player.
    constexpr float kQuarter = 1.5707964f;
    DrawSteeringWheel(paint, box, stunt::WithKeys(stunt::Controls::Player()).tilt * kQuarter);
  } else if (name == "joystick") {
    const engine::vec2 stick = stunt::WithKeys(stunt::Controls::Player()).joystick;
    DrawJoystick(paint, box, stick.x, stick.y);
  } else if (name == "tick") {
    DrawTick(paint, box);
  } else if (int n = Suffix(name, "showroom_bus_"); n >= 0) {
    DrawBusSide(paint, box, BusColour(n));
  } else if (name == "bus") {
    DrawBusSide(paint, box, BusColour(0));
  } else if (name == "lock") {
    // Over a whole card the lock veils it and sits in the middle at a readable size.
    if (box.w > 200.0f * canvas.uiScale && box.h > 120.0f * canvas.uiScale) {
      // Light enough that what is locked (a bus to buy, a level's details) shows through.
      paint.FillRounded(box, 14.0f * canvas.uiScale, {8, 10, 16, 110});
      // The lock goes near the top right corner of the card. At uiScale 1, a 300 by 200 card gives
      // a side of 64 and puts the lock 12 pixels in from the top and right edges; tall cards stop
      // at 100.
      const float side = std::min(box.h * 0.32f, 100.0f * canvas.uiScale);
      const float margin = 12.0f * canvas.uiScale;
      DrawLock(paint, {box.right() - side - margin, box.y + margin, side, side});
    } else {
      DrawLock(paint, box);
    }
  } else if (int k = Suffix(name, "opponent_"); k >= 0) {
    // A little smaller than its box and up in it, so the name under it stays clear.
    const float side = std::min(box.w, box.h) * 0.82f;
    // Centred across but aligned to the top, so a 100 by 100 box holds an 82 pixel portrait with
    // 18 pixels free below it.
    DrawPortrait(paint, {box.cx() - side * 0.5f, box.y, side, side}, k);
  } else if (int f = Suffix(name, "flame"); f >= 1) {
    DrawFlame(paint, box, f);
  } else if (name == "pause") {
    DrawPauseIcon(paint, box, {255, 255, 255, 255});
  } else if (name == "close") {
    DrawCross(paint, box, {255, 255, 255, 255});
  } else if (name == "arrow_left" || name == "arrow_right") {
    DrawArrow(paint, box, name == "arrow_right", {255, 255, 255, 255});
  } else {
    return false;
  }
  return true;
}

void DrawBusSide(Painter& paint, const Rect& box, SDL_Color body) {
  // A coach from the side, facing right: 12 units long, 4 high with its wheels.
  const Rect r = Fit(box, 12.0f, 4.6f);
  // Pixels per drawing unit; the offsets below are in these units. The wheels reach down to 4.55
  // units, which is why the fitted height is 4.6 and not 4.
  const float u = r.w / 12.0f;
  const SDL_Color dark = Scaled(body, 0.62f), light = Scaled(body, 1.2f);
  // Shadow on the floor.
  paint.FillRounded({r.x + 0.3f * u, r.y + 3.9f * u, r.w - 0.6f * u, 0.6f * u}, 0.3f * u,
                    {0, 0, 0, 70});
  const Rect hull{r.x, r.y + 0.2f * u, r.w, 3.6f * u};
  // The body colour goes over the dark hull but ends 0.25 units higher, which leaves a dark sill
  // along the bottom.
  paint.FillRounded(hull, 0.5f * u, dark);
  paint.FillRounded({hull.x, hull.y, hull.w, hull.h - 0.25f * u}, 0.5f * u, body);
  paint.Fill({hull.x + 0.3f * u, hull.y + 0.35f * u, hull.w - 0.6f * u, 0.25f * u}, light);
  // Windows along the side, a windscreen at the front, a door behind it.
  const SDL_Color glass{46, 70, 96, 255}, shine{120, 160, 200, 255};
  // Windows are 1.3 units wide and start every 1.55, leaving gaps of 0.25. The last one ends at
  // 9.65 units, past the door's left edge at 9.45, so the door must be painted after them.
  for (int i = 0; i < 6; ++i) {
    const Rect w{r.x + (0.6f + 1.55f * static_cast<float>(i)) * u, hull.y + 0.8f * u, 1.3f * u,
                 1.2f * u};
    paint.FillRounded(w, 0.15f * u, glass);
    paint.Fill({w.x + 0.1f * u, w.y + 0.1f * u, w.w * 0.35f, 0.15f * u}, shine);
  }
  paint.FillRounded({r.x + 10.1f * u, hull.y + 0.8f * u, 1.5f * u, 1.6f * u}, 0.3f * u, glass);
  paint.FillRounded({r.x + 9.45f * u, hull.y + 0.9f * u, 0.55f * u, 2.3f * u}, 0.1f * u,
                    Scaled(glass, 0.8f));
  // A stripe, lights and the number board.
  paint.Fill({hull.x, hull.y + 2.35f * u, hull.w, 0.3f * u}, {250, 250, 250, 230});
  // The bus faces right, so the pale headlight sits at the right end and the red tail light at the
  // left.
  paint.FillRounded({r.right() - 0.45f * u, hull.y + 2.75f * u, 0.35f * u, 0.35f * u}, 0.1f * u,
                    {255, 244, 190, 255});
  paint.FillRounded({r.x + 0.1f * u, hull.y + 2.75f * u, 0.3f * u, 0.35f * u}, 0.1f * u,
                    {220, 40, 30, 255});
  // Wheels with hubs.
  for (float at : {2.3f, 9.3f}) {
    // The hubs sit just above the hull's lower edge, so the tyres cover part of the body and must
    // be painted after it.
    const SDL_FPoint c{r.x + at * u, hull.bottom() - 0.05f * u};
    paint.FillDisc(c, 0.8f * u, {28, 28, 30, 255});
    paint.FillDisc(c, 0.42f * u, {170, 170, 178, 255});
    paint.FillDisc(c, 0.15f * u, {90, 90, 96, 255});
  }
}

void DrawLock(Painter& paint, const Rect& box) {
  const Rect r = Fit(box, 1.0f, 1.2f);
  const float s = r.w;
  const SDL_FPoint top{r.cx(), r.y + s * 0.5f};
  // With y downwards, the angles from pi to 2 pi run from the left over the top to the right,
  // which makes the upper half of the shackle.
  paint.Arc(top, s * 0.3f, s * 0.12f, kPi, 2.0f * kPi, {190, 196, 206, 255});
  // The legs run down to 0.7 of the width while the body starts at 0.62. The body is painted later
  // and hides the overlap, so no gap shows at the joint.
  paint.Segment({r.cx() - s * 0.3f, top.y}, {r.cx() - s * 0.3f, r.y + s * 0.7f}, s * 0.12f,
                {190, 196, 206, 255});
  paint.Segment({r.cx() + s * 0.3f, top.y}, {r.cx() + s * 0.3f, r.y + s * 0.7f}, s * 0.12f,
                {190, 196, 206, 255});
  const Rect body{r.x + s * 0.08f, r.y + s * 0.62f, s * 0.84f, s * 0.58f};
  // A darker copy set slightly lower shows below the body as a thick edge.
  paint.FillRounded({body.x, body.y + s * 0.03f, body.w, body.h}, s * 0.1f, {120, 84, 10, 255});
  paint.FillRounded(body, s * 0.1f, {232, 176, 40, 255});
  paint.FillDisc({body.cx(), body.y + body.h * 0.42f}, s * 0.09f, {70, 48, 8, 255});
  paint.Segment({body.cx(), body.y + body.h * 0.42f}, {body.cx(), body.y + body.h * 0.75f},
                s * 0.07f, {70, 48, 8, 255});
}

void DrawPortrait(Painter& paint, const Rect& box, int who) {
  const Rect r = Fit(box, 1.0f, 1.0f);
  const float s = r.w;
  const SDL_FPoint c{r.cx(), r.cy()};
  static constexpr std::array<SDL_Color, 5> kSkin = {SDL_Color{241, 200, 160, 255},
                                                     {224, 172, 128, 255},
                                                     {190, 132, 90, 255},
                                                     {140, 94, 62, 255},
                                                     {250, 214, 180, 255}};
  static constexpr std::array<SDL_Color, 5> kHair = {SDL_Color{40, 30, 24, 255},
                                                     {120, 70, 30, 255},
                                                     {220, 180, 90, 255},
                                                     {20, 20, 20, 255},
                                                     {160, 60, 40, 255}};
  // One number settles the whole face, so a rival looks the same at each draw. The absolute value
  // keeps the table lookups in range for negative numbers.
  const auto pick = static_cast<std::size_t>(std::abs(who));
  paint.FillDisc(c, s * 0.5f, BusColour(who));
  paint.FillDisc(c, s * 0.45f, Scaled(BusColour(who), 0.7f));
  // Shoulders, head, hair, eyes and a smile.
  paint.FillDisc({c.x, c.y + s * 0.3f}, s * 0.2f, Scaled(BusColour(who + 3), 0.9f));
  const SDL_Color skin = kSkin[pick % kSkin.size()];
  // Stepping by 3 through five entries reaches all of them but in another order than the skins:
  // rival 0 gets skin 0 and hair 1, rival 1 gets skin 1 and hair 4.
  const SDL_Color hair = kHair[(pick * 3 + 1) % kHair.size()];
  // The hair is a larger disc set higher than the face, so it shows as a rim once the face covers
  // its middle. The fringe comes after the face because it lies across the forehead.
  paint.FillDisc({c.x, c.y - s * 0.1f}, s * 0.24f, hair);
  paint.FillDisc({c.x, c.y - s * 0.03f}, s * 0.21f, skin);
  paint.Fill({c.x - s * 0.22f, c.y - s * 0.24f, s * 0.44f, s * 0.09f}, hair);
  paint.FillDisc({c.x - s * 0.08f, c.y - s * 0.05f}, s * 0.028f, {30, 30, 40, 255});
  paint.FillDisc({c.x + s * 0.08f, c.y - s * 0.05f}, s * 0.028f, {30, 30, 40, 255});
  // Angles between 0 and pi lie below the centre on screen, so this stretch curves like a smile.
  paint.Arc({c.x, c.y + s * 0.02f}, s * 0.08f, s * 0.025f, 0.2f * kPi, 0.8f * kPi,
            {150, 60, 60, 255});
}

void DrawFlame(Painter& paint, const Rect& box, int frame) {
  const Rect r = Fit(box, 1.0f, 1.3f);
  const float s = r.w;
  // Four frames of a flicker: the tip sways and the core breathes.
  const float sway = 0.06f * std::sin(static_cast<float>(frame) * 1.9f);
  // Odd frames stand 6 percent taller than even ones. Frame 1 also leans right by about 0.11 of
  // the width at the tip, since its sway of 0.057 is doubled there; frame 2 leans left by about
  // 0.07.
  const float grow = 1.0f + 0.06f * static_cast<float>(frame % 2);
  // One layer of the flame, with width and height as fractions of the fitted width. The points go
  // round from the tip down the right side and up the left; FillConvex needs them in order and the
  // outline convex, so keep that when changing the numbers.
  auto tongue = [&](float width, float height, SDL_Color c) {
    const SDL_FPoint base{r.cx(), r.bottom() - s * 0.28f};
    const float w = width * s, h = height * s * grow;
    std::array<SDL_FPoint, 7> p = {SDL_FPoint{base.x + (sway * 2.0f) * s, base.y - h},
                                   {base.x + w * 0.45f, base.y - h * 0.45f},
                                   {base.x + w * 0.5f, base.y - h * 0.05f},
                                   {base.x + w * 0.25f, base.y + w * 0.45f},
                                   {base.x - w * 0.25f, base.y + w * 0.45f},
                                   {base.x - w * 0.5f, base.y - h * 0.05f},
                                   {base.x - w * 0.45f, base.y - h * 0.45f}};
    paint.FillConvex(p, c);
  };
  // Largest first, so that each smaller and brighter layer stays visible on top. The sway is the
  // same distance for all three, which keeps their tips leaning together.
  tongue(0.9f, 0.95f, {220, 60, 20, 255});
  tongue(0.62f, 0.7f, {250, 150, 30, 255});
  tongue(0.34f, 0.42f, {255, 236, 140, 255});
}

void DrawPauseIcon(Painter& paint, const Rect& box, SDL_Color c) {
  const Rect r = Fit(box, 1.0f, 1.0f);
  const float s = r.w;
  // The bars cover 0.22 to 0.42 and 0.58 to 0.78 of the width, so the pair is centred with a gap
  // of 0.16.
  paint.FillRounded({r.x + s * 0.22f, r.y + s * 0.18f, s * 0.2f, s * 0.64f}, s * 0.05f, c);
  paint.FillRounded({r.x + s * 0.58f, r.y + s * 0.18f, s * 0.2f, s * 0.64f}, s * 0.05f, c);
}

void DrawCross(Painter& paint, const Rect& box, SDL_Color c) {
  const Rect r = Fit(box, 1.0f, 1.0f);
  const float s = r.w, arm = s * 0.28f;
  const SDL_FPoint m{r.cx(), r.cy()};
  paint.Segment({m.x - arm, m.y - arm}, {m.x + arm, m.y + arm}, s * 0.12f, c);
  paint.Segment({m.x - arm, m.y + arm}, {m.x + arm, m.y - arm}, s * 0.12f, c);
}

void DrawArrow(Painter& paint, const Rect& box, bool right, SDL_Color c) {
  const Rect r = Fit(box, 1.0f, 1.0f);
  // The sign k mirrors the triangle about the middle. In a 100 pixel square the right arrow has
  // its tip at 78 and its base at 30, the left one its tip at 22 and its base at 70.
  const float s = r.w, k = right ? 1.0f : -1.0f;
  const SDL_FPoint m{r.cx(), r.cy()};
  paint.FillTriangle({m.x + k * s * 0.28f, m.y}, {m.x - k * s * 0.2f, m.y - s * 0.32f},
                     {m.x - k * s * 0.2f, m.y + s * 0.32f}, c);
}

// Behind the menus: a dusk sky over a road running to the horizon, so a screen without a
// world of its own still looks like the game's.
void DrawBackdrop(Painter& paint, const Rect& all, float uiScale) {
  const float horizon = all.y + all.h * 0.62f;
  paint.FillGradient({all.x, all.y, all.w, horizon}, {22, 30, 64, 255}, {96, 64, 110, 255});
  // A sun setting behind the far hills.
  paint.FillDisc({all.x + all.w * 0.7f, horizon}, 40.0f * uiScale, {250, 190, 120, 110});
  paint.FillDisc({all.x + all.w * 0.7f, horizon}, 26.0f * uiScale, {255, 214, 150, 230});
  // The ground is opaque and painted after the sun, whose centre is on the horizon, so it covers
  // the lower half and the sun appears to be setting.
  paint.FillGradient({all.x, horizon, all.w, all.bottom() - horizon}, {34, 50, 40, 255},
                     {18, 26, 22, 255});
  const float cx = all.cx();
  // The road widens from 4 percent of the screen's width at the horizon to 84 percent at the
  // bottom, which gives the perspective.
  paint.FillQuad({SDL_FPoint{cx - all.w * 0.02f, horizon},
                  {cx + all.w * 0.02f, horizon},
                  {cx + all.w * 0.42f, all.bottom()},
                  {cx - all.w * 0.42f, all.bottom()}},
                 {44, 46, 54, 255});
  // Centre dashes, closer together towards the horizon.
  for (int k = 0; k < 7; ++k) {
    // Each dash fills the first half of its seventh of the road. The power squeezes small values:
    // dash 0 covers 0 to 1.5 percent of the way down from the horizon, dash 6 about 78 to 89
    // percent.
    const float t0 = std::pow(static_cast<float>(k) / 7.0f, 1.6f);
    const float t1 = std::pow((static_cast<float>(k) + 0.5f) / 7.0f, 1.6f);
    const float y0 = horizon + (all.bottom() - horizon) * t0,
                y1 = horizon + (all.bottom() - horizon) * t1;
    // Half widths in pixels. The constant 1 keeps the farthest dash two pixels wide, where the
    // scaled part is zero.
    const float w0 = 1.0f + 6.0f * t0 * uiScale, w1 = 1.0f + 6.0f * t1 * uiScale;
    paint.FillQuad({SDL_FPoint{cx - w0, y0}, {cx + w0, y0}, {cx + w1, y1}, {cx - w1, y1}},
                   {220, 210, 150, 200});
  }
}

// Works in the bus's own coordinates, where -1 to 1 spans its width and its length, and converts
// them through the view. The vector f must have length 1, or the bus would be stretched.
void DrawBusTop(Painter& paint, const GroundView& view, engine::vec2 centre, engine::vec2 f,
                float length, float width, const BusLook& look) {
  // In these vectors y holds world z. A bus heading along +z has f = (0, 1), and its right is (1,
  // 0).
  const engine::vec2 rt{f.y, -f.x};  // right of the heading, on the ground
  // Maps own coordinates to the screen. For a bus 12 m long and 2.5 m wide, at(1, 1) is the front
  // right corner, 1.25 m to the right and 6 m ahead of the centre; values beyond 1 lie outside the
  // body.
  auto at = [&](float across, float along) {
    const engine::vec2 p = centre + rt * (across * width * 0.5f) + f * (along * length * 0.5f);
    return view.ToScreen(p.x, p.y);
  };
  auto quad = [&](float x0, float z0, float x1, float z1, SDL_Color c) {
    paint.FillQuad({at(x0, z0), at(x1, z0), at(x1, z1), at(x0, z1)}, c);
  };
  const float px = view.scale;  // pixels per metre
  // Shadow, wheels peeking out, then the body with a darker rim.
  const engine::vec2 shadow = centre + engine::vec2{0.5f, -0.5f};
  // The lambda at holds centre by reference, so moving centre shifts what quad draws. It has to be
  // put back before the wheels and body. The offset is in world axes, so the shadow falls the same
  // way whatever the heading.
  const engine::vec2 keep = centre;
  centre = shadow;
  quad(-1.0f, -1.0f, 1.0f, 1.0f, {0, 0, 0, 60});
  centre = keep;
  // Each wheel reaches 1.08 half widths out and the body painted next covers up to 1, so a strip
  // of 0.08 stays visible on either side.
  for (float z : {-0.62f, 0.62f}) {
    for (float x : {-1.08f, 0.78f}) quad(x, z - 0.12f, x + 0.3f, z + 0.12f, {24, 24, 26, 255});
  }
  // The dark shade fills the full outline and the body colour a slightly smaller one, which leaves
  // the rim.
  quad(-1.0f, -1.0f, 1.0f, 1.0f, Scaled(look.body, 0.6f));
  quad(-0.86f, -0.95f, 0.86f, 0.95f, look.body);
  // Roof: windscreen at the front, rear window, side windows as a darker band.
  quad(-0.75f, 0.72f, 0.75f, 0.9f, {40, 60, 84, 255});
  quad(-0.7f, -0.92f, 0.7f, -0.84f, {40, 60, 84, 255});
  quad(-0.86f, -0.7f, -0.7f, 0.66f, {52, 74, 100, 255});
  quad(0.7f, -0.7f, 0.86f, 0.66f, {52, 74, 100, 255});
  quad(-0.45f, -0.5f, 0.45f, 0.5f, Scaled(look.body, 1.12f));  // roof panel
  // Head and tail lights.
  quad(-0.85f, 0.95f, -0.45f, 1.0f, {255, 246, 200, 255});
  quad(0.45f, 0.95f, 0.85f, 1.0f, {255, 246, 200, 255});
  const SDL_Color tail = look.braking ? SDL_Color{255, 40, 30, 255} : SDL_Color{150, 20, 20, 255};
  quad(-0.85f, -1.0f, -0.5f, -0.95f, tail);
  quad(0.5f, -1.0f, 0.85f, -0.95f, tail);
  if (look.player) {
    // The player's bus: a white roof star and a ring, so it reads at a glance.
    const SDL_FPoint c = view.ToScreen(centre.x, centre.y);
    // The lower limits keep the marker visible when zoomed out: a 12 m bus at 1 pixel per metre
    // would give a radius of 7.4, so 10 is used.
    paint.Ring(c, std::max(length * 0.62f * px, 10.0f), std::max(2.0f, 0.25f * px),
               {255, 255, 255, 150});
    const float r = std::max(width * 0.3f * px, 3.0f);
    std::array<SDL_FPoint, 10> star{};
    // Ten points, 36 degrees apart, alternate between the outer and the inner radius. The first is
    // straight up on screen, and as the points do not go through at, the star stays upright when
    // the bus turns.
    for (int i = 0; i < 10; ++i) {
      const float a = -kPi * 0.5f + static_cast<float>(i) * kPi / 5.0f;
      const float rr = i % 2 == 0 ? r : r * 0.45f;
      star[static_cast<std::size_t>(i)] = {c.x + std::cos(a) * rr, c.y + std::sin(a) * rr};
    }
    // A star is not convex, so it cannot go to FillConvex. Each even point is a tip, joined to the
    // centre and its two inner neighbours; for tip 0 these are points 1 and 9, the latter through
    // the wrap.
    for (int i = 0; i < 10; i += 2) {
      paint.FillTriangle(c, star[static_cast<std::size_t>(i)],
                         star[static_cast<std::size_t>((i + 1) % 10)], {255, 255, 255, 255});
      paint.FillTriangle(c, star[static_cast<std::size_t>((i + 9) % 10)],
                         star[static_cast<std::size_t>(i)], {255, 255, 255, 255});
    }
  }
  if (look.nitro) {
    // The rear edge is at -1, so the flame starts just behind it. For a 12 m bus it runs from 0.3
    // m to 3.3 m behind, and the narrower bright core, painted over it, ends at 1.8 m.
    const SDL_FPoint a = at(0.0f, -1.05f), b = at(0.0f, -1.55f);
    paint.Segment(a, b, std::max(2.0f, width * 0.35f * px), {255, 150, 30, 220});
    paint.Segment(a, at(0.0f, -1.3f), std::max(1.5f, width * 0.18f * px), {255, 240, 170, 255});
  }
}

}  // namespace app::window
