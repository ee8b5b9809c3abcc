#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace app::window {

// Rendered texts, kept while they are drawn. A label that changes every frame makes a new
// texture each frame; the old ones go after a while unused.
//
// A text asked for within a box is wrapped at word boundaries to the box's width and, when
// it still does not fit, set smaller (down to `kMinPixels`), so a label never runs out of
// its rectangle. What is drawn is exactly what was measured.
class TextCache {
 public:
  static constexpr int kMinPixels = 9;

  struct Entry {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;   // pixels of the rendered text
    int pixelSize = 0;  // the size it was set in, after fitting
    bool fits = true;   // inside the box it was asked for
    std::uint64_t lastUsed = 0;
  };

  explicit TextCache(SDL_Renderer* renderer);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // One line (or the text's own line breaks), at this size.
  const Entry* Get(std::string_view text, int pixelSize, SDL_Color colour);
  // Wrapped and, if need be, shrunk to fit a box of `boxW` x `boxH` pixels.
  const Entry* Fitted(std::string_view text, int pixelSize, SDL_Color colour, int boxW, int boxH);

  void EndFrame();
  bool ready() const { return !fontPath_.empty(); }

 private:
  struct Key {
    std::string text;
    int size;
    Uint32 rgba;
    int boxW, boxH;  // 0: not fitted
  };
  struct KeyView {
    std::string_view text;
    int size;
    Uint32 rgba;
    int boxW, boxH;
    friend bool operator==(const KeyView&, const KeyView&) = default;
  };
  static KeyView View(const Key& k) { return {k.text, k.size, k.rgba, k.boxW, k.boxH}; }
  static KeyView View(const KeyView& k) { return k; }
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(const KeyView& k) const;
    std::size_t operator()(const Key& k) const { return (*this)(View(k)); }
  };
  struct Equal {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return View(a) == View(b);
    }
  };

  const Entry* Lookup(const KeyView& key, SDL_Color colour);
  TTF_Font* Font(int size);
  // Breaks `text` into lines no wider than `width`; the widest line's width in `widest`.
  std::string Wrap(TTF_Font* font, std::string_view text, int width, int& lines, int& widest);
  void Render(const Key& key, SDL_Color colour, Entry& entry);
  void Clear();

  SDL_Renderer* r_;
  bool ttf_ = false;
  std::string fontPath_;
  std::vector<std::pair<int, TTF_Font*>> fonts_;
  std::unordered_map<Key, Entry, Hash, Equal> entries_;
  std::uint64_t frame_ = 0;
  std::string scratch_;
};

}  // namespace app::window
