/*
 * Turns reference font sizes into pixels and draws cached text textures centred on a point or in a
 * box, drawing nothing when the cache has no entry to give.
 */
#include "app/window/canvas.h"

#include <algorithm>
#include <cmath>

namespace app::window {

int Canvas::FontPixels(int fontSize, float factor) const {
  return std::max(6,
                  static_cast<int>(std::lround(static_cast<float>(fontSize) * uiScale * factor)));
}

void Canvas::Label(std::string_view text, int pixelSize, SDL_Color colour, float cx,
                   float cy) const {
  const TextCache::Entry* e = this->text->Get(text, pixelSize, colour);
  if (e == nullptr) return;
  // The corner is rounded to a whole pixel and the texture keeps its own size, so the text is not
  // resampled.
  const SDL_FRect dst{std::round(cx - static_cast<float>(e->w) * 0.5f),
                      std::round(cy - static_cast<float>(e->h) * 0.5f), static_cast<float>(e->w),
                      static_cast<float>(e->h)};
  SDL_RenderCopyF(renderer, e->texture, nullptr, &dst);
}

const TextCache::Entry* Canvas::LabelIn(std::string_view text, int pixelSize, SDL_Color colour,
                                        const Rect& box) const {
  // Rounding the box down keeps the fitted text from spilling over a fractional edge.
  const TextCache::Entry* e =
      this->text->Fitted(text, pixelSize, colour, static_cast<int>(std::floor(box.w)),
                         static_cast<int>(std::floor(box.h)));
  if (e == nullptr) return nullptr;
  const SDL_FRect dst{std::round(box.cx() - static_cast<float>(e->w) * 0.5f),
                      std::round(box.cy() - static_cast<float>(e->h) * 0.5f),
                      static_cast<float>(e->w), static_cast<float>(e->h)};
  SDL_RenderCopyF(renderer, e->texture, nullptr, &dst);
  return e;
}

}  // namespace app::window
