#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "app/window/draw_types.h"

namespace app::window {

// Filled shapes through SDL's geometry rendering, built on the stack each call.
class Painter {
 public:
  explicit Painter(SDL_Renderer* renderer);

  void Fill(const Rect& rc, SDL_Color c);
  void Outline(const Rect& rc, SDL_Color c, float width = 1.0f);
  void FillRounded(const Rect& rc, float radius, SDL_Color c);
  void FillQuad(const std::array<SDL_FPoint, 4>& p, SDL_Color c);
  // A rectangle shading from `top` to `bottom`.
  void FillGradient(const Rect& rc, SDL_Color top, SDL_Color bottom);
  void FillTriangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color colour);
  // A convex polygon, as a fan from its first point; at most 64 points.
  void FillConvex(std::span<const SDL_FPoint> points, SDL_Color c);
  void FillDisc(SDL_FPoint centre, float radius, SDL_Color c);
  void Ring(SDL_FPoint centre, float radius, float width, SDL_Color c);
  // Part of a ring from angle `from` to `to` (radians, 0 pointing right, clockwise on screen).
  void Arc(SDL_FPoint centre, float radius, float width, float from, float to, SDL_Color c);
  void WireCircle(SDL_FPoint centre, float radius, SDL_Color c);
  // A segment as a thin quad, at least one pixel wide.
  void Segment(SDL_FPoint a, SDL_FPoint b, float width, SDL_Color c);

  // Quads gathered, each in its own colour, and drawn in one call at Flush: for the
  // many strips of the ground. The buffers are kept from frame to frame.
  void BatchQuad(const std::array<SDL_FPoint, 4>& p, SDL_Color c);
  void BatchSegment(SDL_FPoint a, SDL_FPoint b, float width, SDL_Color c);
  // `opaque`: every quad is solid, so nothing need be blended.
  void Flush(bool opaque = false);

  SDL_Renderer* renderer() const { return r_; }

  // While it lives, everything painted is washed towards `wash` (its alpha says how far, 0..255)
  // and made `alpha` (0..255) as opaque: a see-through copy drawn with the ordinary drawing
  // code, at no extra cost.
  class Fade {
   public:
    Fade(Painter& paint, SDL_Color wash, std::uint8_t alpha);
    ~Fade();
    Fade(const Fade&) = delete;
    Fade& operator=(const Fade&) = delete;

   private:
    Painter& paint_;
  };

 private:
  static constexpr int kCornerSteps = 5;
  static constexpr int kRoundPoints = 4 * (kCornerSteps + 1);
  static constexpr int kDiscSteps = 32;
  SDL_Color Ink(SDL_Color c) const {
    if (!fading_) return c;
    auto mix = [k = wash_.a](Uint8 from, Uint8 to) {
      return static_cast<Uint8>((from * (255 - k) + to * k) / 255);
    };
    return {mix(c.r, wash_.r), mix(c.g, wash_.g), mix(c.b, wash_.b),
            static_cast<Uint8>(c.a * alpha_ / 255)};
  }

  SDL_Renderer* r_;
  bool fading_ = false;
  SDL_Color wash_{255, 255, 255, 0};
  std::uint8_t alpha_ = 255;
  std::array<SDL_FPoint, kCornerSteps + 1> corner_{};
  std::array<SDL_FPoint, kDiscSteps> disc_{};
  std::vector<SDL_Vertex> batch_;
  std::vector<int> batchOrder_;
};

}  // namespace app::window
