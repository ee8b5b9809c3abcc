#pragma once

#include <SDL.h>

#include <string_view>

#include "app/window/draw_types.h"
#include "app/window/painter.h"
#include "app/window/text_cache.h"

namespace app::window {

// What every drawing pass of a frame shares: the renderer, shapes, texts and the size and
// scale of the window.
struct Canvas {
  SDL_Renderer* renderer = nullptr;
  Painter* paint = nullptr;
  TextCache* text = nullptr;
  int width = 1, height = 1;  // drawing size in pixels
  float uiScale = 1.0f;       // window pixels per reference pixel
  double now = 0.0;           // wall seconds, for the window's own animations only
  bool overWorld = false;     // the UI is drawn over the world's ground, not a backdrop

  Rect screen() const { return {0, 0, static_cast<float>(width), static_cast<float>(height)}; }
  int FontPixels(int fontSize, float factor = 1.0f) const;
  // A text centred on a point, on one line (or its own line breaks).
  void Label(std::string_view text, int pixelSize, SDL_Color colour, float cx, float cy) const;
  // A text wrapped and shrunk to fit a rectangle, centred in it.
  const TextCache::Entry* LabelIn(std::string_view text, int pixelSize, SDL_Color colour,
                                  const Rect& box) const;
};

}  // namespace app::window
