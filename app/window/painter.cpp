/*
 * Turns rectangles, discs, arcs, polygons and line segments into vertices for SDL and draws them
 * on the renderer the Painter was given. Discs, circles and rounded corners read their directions
 * from two unit-circle tables that the constructor fills once. Each drawing call has its colour
 * pass through Ink exactly once, so a method that hands over to another one passes the colour on
 * untouched. Batched quads wait in two member vectors until Flush, while the other shapes go to
 * SDL at once. A live Fade changes what Ink returns for the calls made meanwhile.
 */
#include "app/window/painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace app::window {

namespace {

// The quad of a line `width` wide from a to b; none for a line too short to have a direction.
std::optional<std::array<SDL_FPoint, 4>> SegmentQuad(SDL_FPoint a, SDL_FPoint b, float width) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len = std::hypot(dx, dy);
  // Dividing by a length near zero would give a huge or undefined normal, so a segment shorter
  // than a thousandth of a pixel yields no quad and its callers draw nothing.
  if (len < 1e-3f) return std::nullopt;
  const float half = std::max(width, 1.0f) * 0.5f;
  // The unit normal scaled to half the width. From (0, 0) to (10, 0) at width 4 it is (0, 2),
  // giving corners (0, 2), (10, 2), (10, -2) and (0, -2), in order round the edge.
  const float nx = -dy / len * half, ny = dx / len * half;
  return std::array<SDL_FPoint, 4>{SDL_FPoint{a.x + nx, a.y + ny},
                                   {b.x + nx, b.y + ny},
                                   {b.x - nx, b.y - ny},
                                   {a.x - nx, a.y - ny}};
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer) : r_(renderer) {
  // Both ends are stored, 0 and 90 degrees with steps of 18 between, so each quarter arc meets the
  // straight sides exactly.
  for (int i = 0; i <= kCornerSteps; ++i) {
    const double a = 0.5 * std::numbers::pi * i / kCornerSteps;
    corner_[i] = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
  }
  // The full turn is not stored again as a last point, so code that closes the circle has to wrap
  // its index back to 0.
  for (int i = 0; i < kDiscSteps; ++i) {
    const double a = 2.0 * std::numbers::pi * i / kDiscSteps;
    disc_[i] = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
  }
}

void Painter::Fill(const Rect& rc, SDL_Color c) {
  c = Ink(c);
  SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
  const SDL_FRect f{rc.x, rc.y, rc.w, rc.h};
  SDL_RenderFillRectF(r_, &f);
}

void Painter::Outline(const Rect& rc, SDL_Color c, float width) {
  if (width <= 1.0f) {
    c = Ink(c);
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    const SDL_FRect f{rc.x, rc.y, rc.w, rc.h};
    SDL_RenderDrawRectF(r_, &f);
    return;
  }
  // The colour goes on as given because Fill inks it; inking here too would wash it twice. The
  // side strips leave out the corners that the top and bottom strips cover, otherwise a
  // translucent outline would blend twice there.
  Fill({rc.x, rc.y, rc.w, width}, c);
  Fill({rc.x, rc.bottom() - width, rc.w, width}, c);
  Fill({rc.x, rc.y + width, width, rc.h - 2 * width}, c);
  Fill({rc.right() - width, rc.y + width, width, rc.h - 2 * width}, c);
}

void Painter::FillRounded(const Rect& rc, float radius, SDL_Color c) {
  // Half the shorter side is the most the corners can take before they overlap: a 100 by 20 box
  // asked for radius 14 gets 10.
  radius = std::min({radius, rc.w * 0.5f, rc.h * 0.5f});
  if (radius < 1.0f) return Fill(rc, c);
  c = Ink(c);
  // Corners clockwise from the top left (y grows downwards), each a quarter arc.
  const std::array<SDL_FPoint, 4> centres = {SDL_FPoint{rc.x + radius, rc.y + radius},
                                             {rc.x + rc.w - radius, rc.y + radius},
                                             {rc.x + rc.w - radius, rc.y + rc.h - radius},
                                             {rc.x + radius, rc.y + rc.h - radius}};
  std::array<SDL_Vertex, kRoundPoints + 1> v{};
  int n = 0;
  for (int q = 0; q < 4; ++q) {
    for (int i = 0; i <= kCornerSteps; ++i) {
      // Each turn from (x, y) to (-y, x) adds 90 degrees, clockwise with y downwards. Quarter 0
      // turns twice, so (1, 0) becomes (-1, 0) and its arc runs from the left side to the top;
      // quarter 2 needs no turn.
      SDL_FPoint u = corner_[i];
      // Quarter q starts at angle (q + 2) * 90 degrees.
      for (int t = 0; t < (q + 2) % 4; ++t) u = {-u.y, u.x};
      v[n++] = {{centres[q].x + u.x * radius, centres[q].y + u.y * radius}, c, {0, 0}};
    }
  }
  v[n] = {{rc.cx(), rc.cy()}, c, {0, 0}};
  std::array<int, kRoundPoints * 3> idx{};
  // The 24 rim points fan out from the centre vertex at index 24. The wrap joins point 23 to point
  // 0, and the triangles between neighbouring arcs form the straight sides.
  for (int i = 0; i < kRoundPoints; ++i) {
    idx[i * 3] = kRoundPoints;
    idx[i * 3 + 1] = i;
    idx[i * 3 + 2] = (i + 1) % kRoundPoints;
  }
  SDL_RenderGeometry(r_, nullptr, v.data(), n + 1, idx.data(), static_cast<int>(idx.size()));
}

void Painter::FillQuad(const std::array<SDL_FPoint, 4>& p, SDL_Color c) {
  c = Ink(c);
  const std::array<SDL_Vertex, 4> v = {SDL_Vertex{p[0], c, {0, 0}}, SDL_Vertex{p[1], c, {0, 0}},
                                       SDL_Vertex{p[2], c, {0, 0}}, SDL_Vertex{p[3], c, {0, 0}}};
  // Two triangles share the diagonal from corner 0 to corner 2, which is why the corners must come
  // in order round a convex quad.
  static constexpr std::array<int, 6> kIdx = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r_, nullptr, v.data(), 4, kIdx.data(), 6);
}

void Painter::BatchQuad(const std::array<SDL_FPoint, 4>& p, SDL_Color c) {
  // Inked when gathered, not at Flush, so a Fade has to be alive during this call to affect the
  // quad.
  c = Ink(c);
  // Indices count from the start of the whole batch: the second quad adds 4, 5, 6, 4, 6, 7.
  const int base = static_cast<int>(batch_.size());
  for (const SDL_FPoint& q : p) batch_.push_back({q, c, {0, 0}});
  for (int k : {0, 1, 2, 0, 2, 3}) batchOrder_.push_back(base + k);
}

void Painter::BatchSegment(SDL_FPoint a, SDL_FPoint b, float width, SDL_Color c) {
  if (auto quad = SegmentQuad(a, b, width)) BatchQuad(*quad, c);
}

void Painter::Flush(bool opaque) {
  if (!batch_.empty()) {
    // Geometry without a texture uses the renderer's draw blend mode. Afterwards the mode is set
    // to blending, whatever it was before.
    if (opaque) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(r_, nullptr, batch_.data(), static_cast<int>(batch_.size()),
                       batchOrder_.data(), static_cast<int>(batchOrder_.size()));
    if (opaque) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  }
  // The two are emptied together because the indices are positions in batch_.
  batch_.clear();
  batchOrder_.clear();
}

void Painter::FillGradient(const Rect& rc, SDL_Color top, SDL_Color bottom) {
  top = Ink(top);
  bottom = Ink(bottom);
  const std::array<SDL_Vertex, 4> v = {SDL_Vertex{{rc.x, rc.y}, top, {0, 0}},
                                       SDL_Vertex{{rc.right(), rc.y}, top, {0, 0}},
                                       SDL_Vertex{{rc.right(), rc.bottom()}, bottom, {0, 0}},
                                       SDL_Vertex{{rc.x, rc.bottom()}, bottom, {0, 0}}};
  static constexpr std::array<int, 6> kIdx = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r_, nullptr, v.data(), 4, kIdx.data(), 6);
}

void Painter::FillTriangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color colour) {
  colour = Ink(colour);
  const std::array<SDL_Vertex, 3> v = {SDL_Vertex{a, colour, {0, 0}}, SDL_Vertex{b, colour, {0, 0}},
                                       SDL_Vertex{c, colour, {0, 0}}};
  SDL_RenderGeometry(r_, nullptr, v.data(), 3, nullptr, 0);
}

void Painter::FillConvex(std::span<const SDL_FPoint> points, SDL_Color c) {
  c = Ink(c);
  constexpr std::size_t kMax = 64;
  // Points past the 64th are dropped, and fewer than three draw nothing. The fan has n - 2
  // triangles, so 7 points give 5 triangles and 15 indices.
  const std::size_t n = std::min(points.size(), kMax);
  if (n < 3) return;
  std::array<SDL_Vertex, kMax> v{};
  std::array<int, (kMax - 2) * 3> idx{};
  for (std::size_t i = 0; i < n; ++i) v[i] = {points[i], c, {0, 0}};
  for (std::size_t i = 0; i + 2 < n; ++i) {
    idx[i * 3] = 0;
    idx[i * 3 + 1] = static_cast<int>(i + 1);
    idx[i * 3 + 2] = static_cast<int>(i + 2);
  }
  SDL_RenderGeometry(r_, nullptr, v.data(), static_cast<int>(n), idx.data(),
                     static_cast<int>((n - 2) * 3));
}

void Painter::FillDisc(SDL_FPoint centre, float radius, SDL_Color c) {
  c = Ink(c);
  std::array<SDL_Vertex, kDiscSteps + 1> v{};
  for (int i = 0; i < kDiscSteps; ++i) {
    v[i] = {{centre.x + disc_[i].x * radius, centre.y + disc_[i].y * radius}, c, {0, 0}};
  }
  v[kDiscSteps] = {centre, c, {0, 0}};
  std::array<int, kDiscSteps * 3> idx{};
  for (int i = 0; i < kDiscSteps; ++i) {
    idx[i * 3] = kDiscSteps;
    idx[i * 3 + 1] = i;
    idx[i * 3 + 2] = (i + 1) % kDiscSteps;
  }
  SDL_RenderGeometry(r_, nullptr, v.data(), kDiscSteps + 1, idx.data(),
                     static_cast<int>(idx.size()));
}

void Painter::Ring(SDL_FPoint centre, float radius, float width, SDL_Color c) {
  Arc(centre, radius, width, 0.0f, 2.0f * std::numbers::pi_v<float>, c);
}

void Painter::Arc(SDL_FPoint centre, float radius, float width, float from, float to, SDL_Color c) {
  c = Ink(c);
  constexpr int kSteps = 40;
  std::array<SDL_Vertex, (kSteps + 1) * 2> v{};
  std::array<int, kSteps * 6> idx{};
  // The width straddles the radius: radius 10 and width 4 cover 8 to 12. The inner edge stops at
  // the centre, since a negative radius would come out on the opposite side.
  const float inner = std::max(0.0f, radius - width * 0.5f), outer = radius + width * 0.5f;
  for (int i = 0; i <= kSteps; ++i) {
    const float a = from + (to - from) * static_cast<float>(i) / kSteps;
    const float ca = std::cos(a), sa = std::sin(a);
    v[i * 2] = {{centre.x + ca * inner, centre.y + sa * inner}, c, {0, 0}};
    v[i * 2 + 1] = {{centre.x + ca * outer, centre.y + sa * outer}, c, {0, 0}};
  }
  // Even vertices lie on the inner edge and odd ones on the outer, so k to k + 3 are the corners
  // of one step. Nothing wraps: for a full ring the last pair falls on the first.
  for (int i = 0; i < kSteps; ++i) {
    const int k = i * 2;
    idx[i * 6] = k;
    idx[i * 6 + 1] = k + 1;
    idx[i * 6 + 2] = k + 3;
    idx[i * 6 + 3] = k;
    idx[i * 6 + 4] = k + 3;
    idx[i * 6 + 5] = k + 2;
  }
  SDL_RenderGeometry(r_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

void Painter::WireCircle(SDL_FPoint centre, float radius, SDL_Color c) {
  c = Ink(c);
  SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
  // One point more than the table holds, because a line strip does not close itself; the last
  // point repeats the first.
  std::array<SDL_FPoint, kDiscSteps + 1> p{};
  for (int i = 0; i <= kDiscSteps; ++i) {
    const SDL_FPoint d = disc_[i % kDiscSteps];
    p[i] = {centre.x + d.x * radius, centre.y + d.y * radius};
  }
  SDL_RenderDrawLinesF(r_, p.data(), static_cast<int>(p.size()));
}

void Painter::Segment(SDL_FPoint a, SDL_FPoint b, float width, SDL_Color c) {
  if (auto quad = SegmentQuad(a, b, width)) FillQuad(*quad, c);
}

Painter::Fade::Fade(Painter& paint, SDL_Color wash, std::uint8_t alpha) : paint_(paint) {
  paint_.fading_ = true;
  paint_.wash_ = wash;
  paint_.alpha_ = alpha;
}

// Resetting the flag is enough, as Ink ignores the wash and alpha while it is off. The Painter has
// one flag, so use one Fade at a time: the end of an inner one would end the outer one too.
Painter::Fade::~Fade() {
  paint_.fading_ = false;
}

}  // namespace app::window
