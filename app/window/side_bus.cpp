/*
 * Paints a bus from the side out of flat shapes laid out in metres, with one table row per model
 * choosing its colours, hull and extras. DrawSideBus joins the painter and the caller's Frame in a
 * Pen, which turns metre positions into screen points, so the same drawing works at any size or
 * tilt. Later shapes cover earlier ones, so the order of the calls is the depth order and must be
 * kept. DrawGarageBus draws a turntable, builds an upright frame and a resting state, and ends in
 * DrawSideBus. Nothing is remembered between calls.
 */
#include "app/window/side_bus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace app::window {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBottom = -0.42f;  // of the hull
// The hull's ends in metres along the bus, the tail on the negative side. Bumpers, lights and some
// noses reach a few centimetres past them.
constexpr float kRear = -1.75f, kFront = 1.75f;
// The tyre's radius in metres. A wheel centred at -0.55 touches the ground at -1.0, which is where
// the turntable lies.
constexpr float kTyre = 0.45f;
// Where the struts start and the arches sit, rear then front. These stay fixed to the hull while
// the wheels themselves follow SideBusState.
constexpr float kNominalWheel[2] = {-1.1f, 1.1f};

// One bus's look. Lengths are metres in the same plane as the hull, with heights measured from the
// bus's origin and not from the ground.
struct Model {
  // The body colour is also scaled darker and lighter for the outline, door and roof line, so a
  // model needs no extra shades.
  SDL_Color body, trim, band;
  float roof;   // top of the body
  float belt;   // bottom of the windows
  int decks;    // 1 or 2
  int nose;     // 0 flat front, 1 raked windscreen, 2 bonnet
  // Counts the lower deck only; an upper deck gets one more, since its row also runs over the
  // door.
  int windows;  // side windows behind the door
  // The lower windows stop 0.3 m short of this point and the side bands leave a gap around it, so
  // moving the door moves them too.
  float door;   // middle of the door, along
  int stripe;   // 0 band, 1 twin racing stripes, 2 lightning
  bool rack, spoiler, airCon;
};

// City Hopper, Road Runner, Hill Climber, Sky Leaper, Loop Master, Thunder Coach.
constexpr std::array<Model, kSideBusModels> kModels = {{
    {{232, 160, 40, 255},
     {60, 60, 66, 255},
     {250, 250, 245, 255},
     0.95f,
     0.2f,
     1,
     0,
     4,
     1.35f,
     0,
     false,
     false,
     false},
    {{46, 120, 210, 255},
     {22, 40, 80, 255},
     {240, 240, 250, 255},
     0.9f,
     0.12f,
     1,
     1,
     5,
     1.2f,
     0,
     false,
     false,
     true},
    {{70, 160, 80, 255},
     {44, 60, 40, 255},
     {240, 210, 80, 255},
     1.0f,
     0.25f,
     1,
     2,
     4,
     0.85f,
     0,
     true,
     false,
     false},
    {{206, 52, 48, 255},
     {70, 20, 20, 255},
     {250, 240, 220, 255},
     1.5f,
     0.15f,
     2,
     0,
     4,
     1.35f,
     0,
     false,
     false,
     false},
    {{150, 82, 200, 255},
     {40, 26, 60, 255},
     {250, 250, 255, 255},
     0.85f,
     0.15f,
     1,
     1,
     3,
     1.15f,
     1,
     false,
     true,
     false},
    {{228, 206, 80, 255},
     {30, 30, 34, 255},
     {30, 30, 34, 255},
     1.05f,
     0.18f,
     1,
     1,
     5,
     1.2f,
     2,
     false,
     false,
     true},
}};

// Models count from 1 and the table from 0. A number out of range is clamped to the nearest model:
// 0 gives the first and 9 the sixth.
const Model& ModelOf(int model) {
  return kModels[static_cast<std::size_t>(std::clamp(model, 1, kSideBusModels) - 1)];
}

// Draws in the frame's metres. It holds references to the painter and the frame, so it must not
// outlive either.
class Pen {
 public:
  Pen(Painter& paint, const Frame& f) : paint_(paint), f_(f) {}
  // Each corner is mapped on its own, so the box leans with a tilted frame. The corners go round
  // the edge in order; swapping two would cross the quad.
  void Box(float a0, float b0, float a1, float b1, SDL_Color c) {
    paint_.FillQuad({f_.At(a0, b0), f_.At(a1, b0), f_.At(a1, b1), f_.At(a0, b1)}, c);
  }
  template <std::size_t N>
  void Poly(const std::array<float, N * 2>& p, SDL_Color c) {
    // The list holds a, b pairs, so N corners take 2N numbers, and callers must write N because it
    // cannot be deduced from N * 2. The corners must form a convex shape, as FillConvex is given
    // them directly.
    std::array<SDL_FPoint, N> s{};
    for (std::size_t i = 0; i < N; ++i) s[i] = f_.At(p[i * 2], p[i * 2 + 1]);
    paint_.FillConvex(s, c);
  }
  void Disc(float a, float b, float r, SDL_Color c) { paint_.FillDisc(f_.At(a, b), r * px(), c); }
  void Line(float a0, float b0, float a1, float b1, float w, SDL_Color c) {
    paint_.Segment(f_.At(a0, b0), f_.At(a1, b1), w * px(), c);
  }
  // The part of a circle above the chord at height `cut`.
  void Cap(float a, float b, float r, float cut, SDL_Color c) {
    // The chord's height as a sine. For a wheel arch it is (-0.42 + 0.55) / 0.54 = 0.24, so the
    // arc runs from about 14 to 166 degrees. The clamp keeps asin valid when the chord misses the
    // circle: above it nothing is left, below it the whole circle is.
    const float s = std::clamp((cut - b) / r, -1.0f, 1.0f);
    const float from = std::asin(s), to = kPi - from;
    constexpr int kSteps = 14;
    // Both ends of the arc are included, hence the extra point; the edge from the last point back
    // to the first is the chord.
    std::array<SDL_FPoint, kSteps + 1> p{};
    for (int i = 0; i <= kSteps; ++i) {
      const float t = from + (to - from) * static_cast<float>(i) / kSteps;
      p[static_cast<std::size_t>(i)] = f_.At(a + r * std::cos(t), b + r * std::sin(t));
    }
    paint_.FillConvex(p, c);
  }
  // Takes the scale from the length of `u` alone, so radii and line widths match the shapes only
  // when `u` and `v` are equally long.
  float px() const { return f_.pixels(); }

 private:
  Painter& paint_;
  const Frame& f_;
};

// Three quads from the tail, drawn largest first so the paler, shorter ones lie on top: the full
// length, then 0.75 and 0.45 of it.
void Flame(Pen& pen, float flicker) {
  // The product of two sines at unrelated speeds stays within -1 to 1 and has no obvious beat.
  // Sway is then 0 to 1 and the length 1.6 to 2.4 m; at flicker 0 it is 2.0 m.
  const float sway = 0.5f + 0.5f * std::sin(flicker * 37.0f) * std::sin(flicker * 23.0f);
  const float len = 1.6f + 0.8f * sway;
  const float y = -0.2f;
  pen.Poly<4>({kRear, y + 0.3f, kRear - len * 0.5f, y + 0.22f, kRear - len, y, kRear, y - 0.28f},
              {230, 70, 20, 210});
  pen.Poly<4>(
      {kRear, y + 0.2f, kRear - len * 0.4f, y + 0.14f, kRear - len * 0.75f, y, kRear, y - 0.18f},
      {255, 160, 40, 240});
  pen.Poly<4>(
      {kRear, y + 0.1f, kRear - len * 0.25f, y + 0.07f, kRear - len * 0.45f, y, kRear, y - 0.09f},
      {255, 245, 200, 255});
  pen.Box(kRear - 0.12f, y - 0.08f, kRear + 0.02f, y + 0.08f, {60, 60, 66, 255});  // the nozzle
}

// Discs from the tyre inwards, each covering the middle of the last, so only rings remain visible.
void Wheel(Pen& pen, float a, float b, float turn) {
  pen.Disc(a, b, kTyre, {26, 26, 28, 255});
  pen.Disc(a, b, kTyre * 0.86f, {44, 44, 48, 255});
  pen.Disc(a, b, kTyre * 0.62f, {176, 178, 186, 255});
  pen.Disc(a, b, kTyre * 0.5f, {120, 122, 130, 255});
  // Five spokes 72 degrees apart. At turn 0 the first points at the nose, and a growing turn moves
  // them anticlockwise.
  for (int k = 0; k < 5; ++k) {
    const float t = turn + static_cast<float>(k) * 2.0f * kPi / 5.0f;
    pen.Line(a, b, a + std::cos(t) * kTyre * 0.56f, b + std::sin(t) * kTyre * 0.56f, 0.07f,
             {200, 202, 210, 255});
  }
  // A valve on the tyre's edge shows the turn at any size.
  pen.Disc(a + std::cos(turn) * kTyre * 0.74f, b + std::sin(turn) * kTyre * 0.74f, 0.05f,
           {150, 150, 150, 255});
  // Drawn last to hide where the spokes meet.
  pen.Disc(a, b, kTyre * 0.16f, {70, 70, 76, 255});
}

}  // namespace

// Goes through the same clamp as DrawSideBus, so both agree on the colour for any number.
SDL_Color SideBusColour(int model) {
  return ModelOf(model).body;
}

// Paints from back to front: flame and suspension, hull, glass and door, livery, extras, arches
// and lights, then the wheels. A part moved earlier may vanish under the hull.
void DrawSideBus(Painter& paint, const Frame& frame, int model, const SideBusState& st) {
  const Model& m = ModelOf(model);
  Pen pen(paint, frame);
  const SDL_Color dark = Scaled(m.body, 0.66f), light = Scaled(m.body, 1.18f);
  const SDL_Color glass{38, 58, 84, 255}, shine{110, 150, 190, 255};
  if (st.nitro) Flame(pen, st.flicker);
  // Suspension: a strut from the body to each wheel, longer as the wheel drops.
  for (int i = 0; i < 2; ++i) {
    const float wa = st.wheelAt[i][0], wb = st.wheelAt[i][1];
    pen.Line(kNominalWheel[i], -0.1f, wa, wb, 0.12f, {60, 62, 68, 255});
    // Negative while the wheel is below the spring's top, so the coils step downwards. With the
    // wheel at -0.55 the length is -0.4.
    const float top = -0.15f, len = wb - top;
    // Four slanted strokes, each covering half of its quarter of the spring. At rest they run from
    // -0.15 to -0.20, then -0.25 to -0.30 and so on, and spread as the wheel drops.
    for (int k = 0; k < 4; ++k) {
      const float b0 = top + len * static_cast<float>(k) / 4.0f;
      const float b1 = top + len * (static_cast<float>(k) + 0.5f) / 4.0f;
      pen.Line(wa - 0.09f, b0, wa + 0.09f, b1, 0.045f, {200, 60, 40, 255});
    }
  }
  // The hull, by the shape of the front.
  const float roof = m.roof;
  // Each hull shape is painted twice, first dark and then slightly smaller in the body colour,
  // which leaves a dark outline. The two outlines must be changed together.
  if (m.nose == 0) {
    pen.Poly<6>({kRear, kBottom, kFront, kBottom, kFront, roof - 0.12f, kFront - 0.12f, roof,
                 kRear + 0.1f, roof, kRear, roof - 0.1f},
                dark);
    pen.Poly<6>({kRear + 0.03f, kBottom + 0.1f, kFront - 0.03f, kBottom + 0.1f, kFront - 0.03f,
                 roof - 0.14f, kFront - 0.14f, roof - 0.03f, kRear + 0.12f, roof - 0.03f,
                 kRear + 0.03f, roof - 0.12f},
                m.body);
  } else if (m.nose == 1) {
    // The front edge rises straight to just under the belt, then slopes back 0.33 m to the roof.
    pen.Poly<6>({kRear, kBottom, kFront + 0.03f, kBottom, kFront + 0.03f, m.belt - 0.05f,
                 kFront - 0.3f, roof, kRear + 0.1f, roof, kRear, roof - 0.1f},
                dark);
    pen.Poly<6>(
        {kRear + 0.03f, kBottom + 0.1f, kFront, kBottom + 0.1f, kFront, m.belt - 0.07f,
         kFront - 0.32f, roof - 0.03f, kRear + 0.12f, roof - 0.03f, kRear + 0.03f, roof - 0.12f},
        m.body);
  } else {
    // The bonnet goes first and starts at 1.0, so the cab, which ends at 1.2, covers its rear edge
    // and leaves no seam.
    pen.Poly<4>({1.0f, kBottom, kFront + 0.05f, kBottom, kFront + 0.05f, m.belt - 0.02f, 1.0f,
                 m.belt + 0.05f},
                dark);
    pen.Poly<4>({1.0f, kBottom + 0.1f, kFront + 0.02f, kBottom + 0.1f, kFront + 0.02f,
                 m.belt - 0.05f, 1.0f, m.belt + 0.02f},
                m.body);
    pen.Box(kFront - 0.05f, kBottom + 0.15f, kFront + 0.08f, m.belt - 0.12f, {60, 60, 60, 255});
    pen.Poly<6>({kRear, kBottom, 1.2f, kBottom, 1.2f, roof - 0.12f, 1.08f, roof, kRear + 0.1f, roof,
                 kRear, roof - 0.1f},
                dark);
    pen.Poly<6>({kRear + 0.03f, kBottom + 0.1f, 1.17f, kBottom + 0.1f, 1.17f, roof - 0.14f, 1.06f,
                 roof - 0.03f, kRear + 0.12f, roof - 0.03f, kRear + 0.03f, roof - 0.12f},
                m.body);
  }
  // Roof light line and skirt.
  pen.Box(kRear + 0.15f, roof - 0.12f, (m.nose == 2 ? 1.0f : kFront - 0.35f), roof - 0.06f, light);
  pen.Box(kRear, kBottom, kFront, kBottom + 0.12f, m.trim);
  // Windows: a row per deck behind the door, with pillars between.
  const float front = m.nose == 1 ? kFront - 0.45f : m.nose == 2 ? 1.05f : kFront - 0.12f;
  // Top of the lower windows. The two-deck model has belt 0.15 and roof 1.5, giving 0.745, so its
  // upper row runs from 0.905 to 1.34; with one deck it lies 0.16 below the roof.
  const float deckTop = m.decks == 2 ? (m.belt + roof) * 0.5f - 0.08f : roof - 0.16f;
  for (int deck = 0; deck < m.decks; ++deck) {
    const float b0 = deck == 0 ? m.belt : deckTop + 0.16f;
    const float b1 = deck == 0 ? deckTop : roof - 0.16f;
    const float from = kRear + 0.18f;
    const float to = deck == 0 ? m.door - 0.3f : front - 0.05f;
    const int n = deck == 0 ? m.windows : m.windows + 1;
    // The row is shared out evenly, and 0.04 taken off each side of a pane leaves the pillars. The
    // first model has 2.62 m for 4 windows: 0.655 a step, so panes of 0.575 with 0.08 between.
    const float step = (to - from) / static_cast<float>(n);
    for (int k = 0; k < n; ++k) {
      const float a0 = from + step * static_cast<float>(k) + 0.04f;
      const float a1 = from + step * static_cast<float>(k + 1) - 0.04f;
      pen.Box(a0, b0, a1, b1, glass);
      // A slanted, half-clear streak near the pane's rear edge, as a reflection.
      pen.Poly<4>({a0 + 0.05f, b1 - 0.04f, a0 + 0.2f, b1 - 0.04f, a0 + 0.08f, b0 + 0.05f,
                   a0 + 0.03f, b0 + 0.05f},
                  {shine.r, shine.g, shine.b, 120});
    }
    if (deck == 0 && m.door + 0.3f < front - 0.06f) {
      // The driver's side window between the door and the front.
      pen.Box(m.door + 0.3f, b0, front - 0.04f, b1, glass);
    }
  }
  // The windscreen, seen edge on.
  if (m.nose == 1) {
    // Leans back 0.3 m from the belt to the top, close to the slope of the raked hull edge in
    // front of it.
    pen.Poly<4>({kFront - 0.04f, m.belt, kFront - 0.34f, roof - 0.08f, kFront - 0.46f, roof - 0.08f,
                 kFront - 0.46f, m.belt},
                glass);
  } else if (m.nose == 2) {
    pen.Box(1.04f, m.belt, 1.14f, roof - 0.16f, glass);
  } else {
    pen.Box(kFront - 0.1f, m.belt - 0.05f, kFront - 0.01f, roof - 0.16f, glass);
  }
  // The door: two folding leaves with glass.
  pen.Box(m.door - 0.27f, kBottom + 0.12f, m.door + 0.27f, deckTop + 0.02f, Scaled(m.body, 0.8f));
  // The panes stop 0.02 either side of the middle, which leaves room for the fold line drawn
  // below.
  pen.Box(m.door - 0.23f, kBottom + 0.3f, m.door - 0.02f, deckTop - 0.04f, glass);
  pen.Box(m.door + 0.02f, kBottom + 0.3f, m.door + 0.23f, deckTop - 0.04f, glass);
  pen.Line(m.door, kBottom + 0.14f, m.door, deckTop, 0.03f, m.trim);
  // Livery.
  switch (m.stripe) {
    case 0:
      // The band comes in two pieces that end 0.28 from the door's middle, just outside the door's
      // half width of 0.27, so it does not run across the leaves.
      pen.Box(kRear, m.belt - 0.16f, m.door - 0.28f, m.belt - 0.08f, m.band);
      pen.Box(m.door + 0.28f, m.belt - 0.16f, kFront, m.belt - 0.08f, m.band);
      break;
    case 1:
      // These stripes sit at fixed heights instead of following the belt: a wide one, and a narrow
      // one 0.04 above it.
      pen.Box(kRear, -0.1f, m.door - 0.28f, -0.02f, m.band);
      pen.Box(kRear, 0.02f, m.door - 0.28f, 0.06f, m.band);
      pen.Box(m.door + 0.28f, -0.1f, kFront, -0.02f, m.band);
      pen.Box(m.door + 0.28f, 0.02f, kFront, 0.06f, m.band);
      break;
    default:
      // A bolt along the side.
      pen.Poly<4>({-1.5f, -0.05f, -0.3f, 0.05f, -0.35f, -0.05f, -1.5f, -0.12f}, m.trim);
      // The zigzag is built from three overlapping pieces because Poly takes convex shapes only.
      pen.Poly<4>({-0.4f, -0.05f, -0.3f, 0.05f, 0.1f, -0.22f, 0.0f, -0.25f}, m.trim);
      pen.Poly<4>({-0.05f, -0.22f, 0.6f, -0.12f, 0.62f, -0.2f, 0.0f, -0.28f}, m.trim);
      break;
  }
  // Extras by model.
  if (m.rack) {
    pen.Line(kRear + 0.3f, roof + 0.12f, 0.8f, roof + 0.12f, 0.04f, {40, 40, 40, 255});
    for (float a : {-1.3f, -0.5f, 0.3f})
      pen.Line(a, roof, a, roof + 0.12f, 0.04f, {40, 40, 40, 255});
    // The two loads fit between the posts at -1.3, -0.5 and 0.3, and stand higher than the rail.
    pen.Box(-1.2f, roof + 0.02f, -0.6f, roof + 0.24f, {150, 110, 60, 255});
    pen.Box(-0.4f, roof + 0.02f, 0.1f, roof + 0.2f, {90, 110, 150, 255});
  }
  // Starts just below the roof line so that no gap shows under it.
  if (m.airCon) pen.Box(-0.9f, roof - 0.02f, 0.2f, roof + 0.1f, Scaled(m.body, 0.9f));
  if (m.spoiler) {
    pen.Line(kRear + 0.15f, roof, kRear + 0.05f, roof + 0.18f, 0.05f, m.trim);
    // The wing rests on the strut's upper end and overhangs the tail by 0.12.
    pen.Box(kRear - 0.12f, roof + 0.16f, kRear + 0.4f, roof + 0.24f, m.trim);
  }
  if (m.nose == 0) {
    // A destination board over the windscreen.
    pen.Box(kFront - 0.7f, roof - 0.14f, kFront - 0.12f, roof - 0.03f, {30, 30, 30, 255});
    pen.Box(kFront - 0.65f, roof - 0.12f, kFront - 0.16f, roof - 0.05f, {255, 170, 40, 255});
  }
  // Wheel arches, then the lights and bumpers.
  for (float a : kNominalWheel) pen.Cap(a, -0.55f, 0.54f, kBottom, {20, 20, 22, 255});
  const bool on = st.lights;
  const SDL_Color head = on ? SDL_Color{255, 250, 215, 255} : SDL_Color{220, 216, 190, 255};
  pen.Box(kFront - 0.04f, -0.22f, kFront + 0.05f, -0.05f, head);
  if (on) pen.Disc(kFront + 0.03f, -0.13f, 0.18f, {255, 240, 180, 90});
  pen.Box(kFront - 0.03f, -0.32f, kFront + 0.04f, -0.25f, {255, 150, 30, 255});
  // Braking wins over the lights, so the brightest red shows by day or night; with neither, the
  // lamp is still drawn, but dull.
  const SDL_Color tail = st.braking ? SDL_Color{255, 40, 30, 255}
                         : on       ? SDL_Color{230, 40, 30, 255}
                                    : SDL_Color{150, 24, 24, 255};
  pen.Box(kRear - 0.04f, -0.24f, kRear + 0.04f, 0.0f, tail);
  // The glow is wider for braking, 0.22 against 0.14, so the two can be told apart with the lights
  // on.
  if (st.braking || on)
    pen.Disc(kRear - 0.02f, -0.12f, st.braking ? 0.22f : 0.14f, {255, 40, 30, 80});
  pen.Box(kFront - 0.05f, kBottom - 0.02f, kFront + 0.09f, kBottom + 0.1f, {70, 70, 76, 255});
  pen.Box(kRear - 0.09f, kBottom - 0.02f, kRear + 0.05f, kBottom + 0.1f, {70, 70, 76, 255});
  if (m.nose != 2) {
    // A mirror on its arm at the front.
    pen.Line(kFront - 0.05f, roof - 0.25f, kFront + 0.12f, roof - 0.3f, 0.03f, m.trim);
    pen.Box(kFront + 0.1f, roof - 0.5f, kFront + 0.15f, roof - 0.28f, m.trim);
  }
  // The wheels go last, over the arches and strut ends, at whatever height the suspension gives
  // them.
  for (int i = 0; i < 2; ++i) Wheel(pen, st.wheelAt[i][0], st.wheelAt[i][1], st.wheelTurn[i]);
}

void DrawGarageBus(Painter& paint, const Rect& box, int model, double seconds) {
  // The bus and its turntable fill 4.4 m by 3 m of the box.
  const float k = std::min(box.w / 4.4f, box.h / 3.0f);
  const SDL_FPoint centre{box.cx(), box.cy() + 0.35f * k};
  // One turn in 12 seconds. The remainder is taken in double before narrowing, so the angle stays
  // smooth however long the clock has run.
  const float spin = static_cast<float>(std::fmod(seconds, 12.0)) / 12.0f * 2.0f * kPi;
  // The turntable: a flattened disc with a rim and marks that go round.
  constexpr int kSteps = 40;
  std::array<SDL_FPoint, kSteps> rim{}, top{};
  // One metre below the bus's origin, where the resting tyres touch; screen y grows downwards, so
  // this adds k.
  const SDL_FPoint base{centre.x, centre.y - (-1.0f) * k};
  for (int i = 0; i < kSteps; ++i) {
    const float t = 2.0f * kPi * static_cast<float>(i) / kSteps;
    // The rim is a little wider and 0.08 m lower than the top, so it shows as the edge of a thick
    // plate.
    rim[static_cast<std::size_t>(i)] = {base.x + std::cos(t) * 2.15f * k,
                                        base.y + 0.08f * k + std::sin(t) * 0.42f * k};
    top[static_cast<std::size_t>(i)] = {base.x + std::cos(t) * 2.1f * k,
                                        base.y + std::sin(t) * 0.38f * k};
  }
  paint.FillConvex(rim, {24, 26, 32, 255});
  paint.FillConvex(top, {70, 76, 90, 255});
  for (int i = 0; i < 12; ++i) {
    const float t = spin + 2.0f * kPi * static_cast<float>(i) / 12.0f;
    // A positive sine is lower on the screen, which is the side towards the viewer.
    if (std::sin(t) < 0.0f) continue;  // only the marks on the near half show
    // Both ends use a height of 0.18 of their radius, the same flattening as the top, so the marks
    // lie flat on it.
    paint.Segment({base.x + std::cos(t) * 1.5f * k, base.y + std::sin(t) * 0.27f * k},
                  {base.x + std::cos(t) * 2.0f * k, base.y + std::sin(t) * 0.36f * k},
                  std::max(1.0f, 0.04f * k), {120, 128, 146, 255});
  }
  SideBusState st;
  // Positive turns are anticlockwise, so the minus sign rolls the wheels towards the nose, at 2
  // radians a second.
  const float roll = -static_cast<float>(seconds) * 2.0f;
  st.wheelTurn[0] = st.wheelTurn[1] = roll;
  st.wheelAt[0][1] = st.wheelAt[1][1] = -0.55f;
  DrawSideBus(paint, Frame::Upright(centre, k), model, st);
}

}  // namespace app::window
