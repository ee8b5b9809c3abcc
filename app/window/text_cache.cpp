/*
 * Turns strings into SDL textures and keeps them between frames, so an unchanged label is rendered
 * once. Get and Fitted build a key from text, size, colour and box; Lookup renders on a miss and
 * stamps the entry with the current frame number. EndFrame is meant to run once per frame: it
 * advances that number and from time to time frees what has gone unused, so a returned Entry
 * pointer should not be kept past it. Fonts are opened on demand, one per pixel size, from a
 * single path chosen at construction.
 */
#include "app/window/text_cache.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/log.h"

namespace app::window {
namespace {

constexpr int kTextKeepFrames = 120;  // text textures unused this long are freed

// Red ends up in the top byte: {255, 204, 64, 255} gives 0xFFCC40FF. Alpha is part of the key, so
// one text at two opacities makes two entries.
Uint32 Pack(SDL_Color c) {
  return Uint32{c.r} << 24 | Uint32{c.g} << 16 | Uint32{c.b} << 8 | c.a;
}

}  // namespace

std::size_t TextCache::Hash::operator()(const KeyView& k) const {
  std::size_t h = std::hash<std::string_view>{}(k.text);
  // The shifted fields may share bits. That costs collisions at worst, because Equal compares the
  // fields themselves.
  const std::size_t extra = (static_cast<std::size_t>(k.size) << 32 | k.rgba) ^
                            (static_cast<std::size_t>(k.boxW) << 20) ^
                            static_cast<std::size_t>(k.boxH) << 44;
  h ^= extra + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

TextCache::TextCache(SDL_Renderer* renderer) : r_(renderer) {
  if (TTF_Init() != 0) {
    engine::Log::Error(fmt::format("No text in the window: {}", TTF_GetError()));
    return;
  }
  ttf_ = true;
  static constexpr std::array<const char*, 3> kFonts = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
      "/usr/share/fonts/dejavu/DejaVuSans.ttf"};
  // An override is taken without trying to open it; a bad path shows up at the first Font call,
  // which then clears it.
  if (const char* own = std::getenv("BUSRACE_FONT"); own != nullptr && *own != '\0') {
    fontPath_ = own;
  } else {
    for (const char* f : kFonts) {
      if (SDL_RWops* rw = SDL_RWFromFile(f, "rb")) {
        SDL_RWclose(rw);
        fontPath_ = f;
        break;
      }
    }
  }
  if (fontPath_.empty()) engine::Log::Error("No text in the window: DejaVuSans.ttf not found");
}

TextCache::~TextCache() {
  // Textures belong to the renderer, so the cache must be destroyed before it. Fonts have to be
  // closed before TTF_Quit.
  Clear();
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
  if (ttf_) TTF_Quit();
}

const TextCache::Entry* TextCache::Get(std::string_view text, int pixelSize, SDL_Color colour) {
  if (text.empty() || pixelSize <= 0) return nullptr;
  return Lookup({text, pixelSize, Pack(colour), 0, 0}, colour);
}

const TextCache::Entry* TextCache::Fitted(std::string_view text, int pixelSize, SDL_Color colour,
                                          int boxW, int boxH) {
  if (text.empty() || pixelSize <= 0) return nullptr;
  // A box width of 0 in the key means "not fitted", so a degenerate box is raised to 1 x 1 to stay
  // a fitted request.
  return Lookup({text, pixelSize, Pack(colour), std::max(boxW, 1), std::max(boxH, 1)}, colour);
}

// A failed render is stored too, with a null texture. The caller gets nullptr, and the attempt is
// not repeated while the text keeps being asked for.
const TextCache::Entry* TextCache::Lookup(const KeyView& key, SDL_Color colour) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    it = entries_
             .emplace(Key{std::string(key.text), key.size, key.rgba, key.boxW, key.boxH}, Entry{})
             .first;
    Render(it->first, colour, it->second);
  }
  it->second.lastUsed = frame_;
  return it->second.texture != nullptr ? &it->second : nullptr;
}

void TextCache::EndFrame() {
  ++frame_;
  if (frame_ % kTextKeepFrames != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Sweeps come at multiples of 120. A text last used at frame 100 survives the sweep at 120
    // (220 is not below 120) and goes at 240.
    if (it->second.lastUsed + kTextKeepFrames < frame_) {
      if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  // Resizing the window asks for ever new sizes; let the old fonts go now and then.
  if (fonts_.size() > 32) {
    // Finished textures do not depend on their font, so closing them all is harmless to the
    // entries; Font reopens a size when it is next needed.
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
  }
}

TTF_Font* TextCache::Font(int size) {
  for (auto& [s, font] : fonts_) {
    if (s == size) return font;
  }
  if (!ttf_ || fontPath_.empty()) return nullptr;
  TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), size);
  if (font == nullptr) {
    engine::Log::Error(fmt::format("Could not open the window's font: {}", TTF_GetError()));
    // Clearing the path stops further attempts, so the error is logged once and ready() turns
    // false. Sizes already open are still served.
    fontPath_.clear();
    return nullptr;
  }
#if SDL_TTF_VERSION_ATLEAST(2, 20, 0)
  TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
#endif
  fonts_.emplace_back(size, font);
  return font;
}

// Greedy filling: words join the line until the next one would pass `width`. A single word wider
// than that keeps its own line and shows in `widest`, which makes Render try a smaller size. Runs
// of spaces collapse to one.
std::string TextCache::Wrap(TTF_Font* font, std::string_view text, int width, int& lines,
                            int& widest) {
  std::string out;
  lines = 0;
  widest = 0;
  auto measure = [&](const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
  };
  std::string line;
  auto endLine = [&] {
    if (!out.empty()) out += '\n';
    out += line;
    widest = std::max(widest, measure(line));
    ++lines;
    line.clear();
  };
  std::size_t at = 0;
  // `<=` gives the text after a final line break its own, empty line: "a\n" counts as two lines.
  while (at <= text.size()) {
    const std::size_t brk = std::min(text.find('\n', at), text.size());
    const std::string_view paragraph = text.substr(at, brk - at);
    std::size_t w = 0;
    while (w < paragraph.size()) {
      const std::size_t space = std::min(paragraph.find(' ', w), paragraph.size());
      const std::string word(paragraph.substr(w, space - w));
      w = space + 1;
      if (word.empty()) continue;
      std::string candidate = line.empty() ? word : line + ' ' + word;
      if (!line.empty() && measure(candidate) > width) {
        endLine();
        candidate = word;
      }
      line = std::move(candidate);
    }
    endLine();
    at = brk + 1;
  }
  return out;
}

void TextCache::Render(const Key& key, SDL_Color colour, Entry& entry) {
  const SDL_Color opaque{colour.r, colour.g, colour.b, 255};
  int size = key.size;
  std::string_view shown = key.text;
  if (key.boxW > 0) {
    // The largest size, not above the asked one, whose wrapped lines fit the box.
    for (;; --size) {
      TTF_Font* font = Font(size);
      if (font == nullptr) return;
      int lines = 0, widest = 0;
      scratch_ = Wrap(font, key.text, key.boxW, lines, widest);
      const int height = lines * TTF_FontLineSkip(font);
      entry.fits = widest <= key.boxW && height <= key.boxH;
      // At the minimum size the loop ends even without a fit; the text is still drawn and `fits`
      // stays false.
      if (entry.fits || size <= kMinPixels) break;
    }
    shown = scratch_;
  }
  TTF_Font* font = Font(size);
  if (font == nullptr) return;
  const std::string text(shown);
  // Width 0: lines break only where the text has a line break.
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), opaque, 0);
  if (surface == nullptr) return;
  entry.texture = SDL_CreateTextureFromSurface(r_, surface);
  entry.w = surface->w;
  entry.h = surface->h;
  entry.pixelSize = size;
  SDL_FreeSurface(surface);
  if (entry.texture != nullptr) {
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    // The glyphs were rendered opaque, so the colour's alpha is applied here, once, to the whole
    // texture.
    SDL_SetTextureAlphaMod(entry.texture, colour.a);
  }
}

void TextCache::Clear() {
  for (auto& [key, entry] : entries_) {
    if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
  }
  entries_.clear();
}

}  // namespace app::window
