/*
 * Runs the game in an SDL window: it feeds keyboard and pointer input to the engine, advances it
 * by a fixed step and draws the result. Each pass of the loop handles events, checks the drag
 * target, steps the engine, collects what there is to draw, then paints the world, minimap, UI,
 * banners, full-screen advertisement and toast in that order. The pointers collected after a step
 * serve both that frame's drawing and the next pass's world picking. UI hit tests walk the object
 * tree as the drawing does, so the two must stay in step. With a screenshot path the same loop
 * runs silently and ends by writing a PNG.
 */
#include "app/window.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <numbers>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/level_view.h"
#include "app/png_writer.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/render.h"
#include "engine/script.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui.h"

#if __has_include("vehicle/chase_camera.h")
#include "vehicle/chase_camera.h"
#include "vehicle/vehicle_controller.h"
// Defined when the vehicle headers are on the include path; the chase camera code below sits
// behind this switch, so the window also builds without them.
#define BUSRACE_WINDOW_CHASE 1
#endif
#if __has_include("adsdk/network.h")
#include "adsdk/network.h"
// Without this switch BannerRect disappears and the other advertisement functions have empty
// bodies, so Run can call them unconditionally.
#define BUSRACE_WINDOW_ADS 1
#endif

namespace app {
namespace {

using engine::GameObject;

// The UI is laid out for this screen and scaled uniformly to the window.
constexpr float kReferenceWidth = 1280.0f;
constexpr float kReferenceHeight = 720.0f;
constexpr double kFrameSeconds = 1.0 / 60.0;
// Thirty steps of 1/60 s, so the picture shows the game after half a second of engine time.
constexpr int kScreenshotFrames = 30;
// Counted on now_, the wall clock, and not in engine time.
constexpr double kToastSeconds = 3.5;
// "Mouse X" per reference pixel of pointer movement.
constexpr float kPointerAxisPerPixel = 0.1f;
// Half the height of the world seen behind a chase camera without a camera of its own.
constexpr float kChaseViewSize = 40.0f;
constexpr float kMinimapSize = 220.0f;  // reference pixels
constexpr int kTextKeepFrames = 120;    // text textures unused this long are freed

constexpr SDL_Color kBackground{26, 30, 38, 255};
constexpr SDL_Color kButtonColour{44, 92, 168, 255};
constexpr SDL_Color kBarBack{58, 62, 72, 255};
constexpr SDL_Color kBarFill{86, 190, 96, 255};

// Top left corner and size in drawing pixels, with y growing downwards.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  // The right and bottom edges are outside, so two touching rectangles cannot both claim a point,
  // and one without area contains nothing.
  bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  float cx() const { return x + w * 0.5f; }
  float cy() const { return y + h * 0.5f; }
};

// Clamps before scaling, because a value outside 0 to 1 would not fit a byte. 0.5 gives 127.5,
// which rounds to 128.
Uint8 Channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
SDL_Color ToSdl(const engine::Color& c, float alpha = 1.0f) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a * alpha)};
}
// A light above 1 brightens and one below 1 darkens: 168 at 1.18 becomes 198, while 240 stops at
// 255. The alpha factor is not clamped and must stay within 0 to 1.
SDL_Color Scaled(SDL_Color c, float light, float alpha = 1.0f) {
  auto ch = [light](Uint8 v) { return static_cast<Uint8>(std::clamp(v * light, 0.0f, 255.0f)); };
  return {ch(c.r), ch(c.g), ch(c.b), static_cast<Uint8>(c.a * alpha)};
}
// Toward grey, for controls that cannot be used.
SDL_Color Greyed(SDL_Color c) {
  // Squeezes each channel into 83 to 172, so a trace of the hue stays: 0 gives 83.2 and 255 gives
  // 172.45, both cut to whole numbers.
  auto mix = [](Uint8 v) { return static_cast<Uint8>(v * 0.35f + 128 * 0.65f); };
  return {mix(c.r), mix(c.g), mix(c.b), static_cast<Uint8>(c.a * 0.7f)};
}

// ---------------------------------------------------------------------------------------
// Filled shapes, built on the stack each call.
class Painter {
 public:
  // Works out the unit vectors once, so drawing needs no trigonometry. The corner table runs from
  // 0 to 90 degrees in steps of 18 with both ends included. The disc table leaves out its end,
  // which would repeat the start, so its users wrap the index.
  explicit Painter(SDL_Renderer* renderer) : r_(renderer) {
    for (int i = 0; i <= kCornerSteps; ++i) {
      const double a = 0.5 * std::numbers::pi * i / kCornerSteps;
      corner_[i] = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
    }
    for (int i = 0; i < kDiscSteps; ++i) {
      const double a = 2.0 * std::numbers::pi * i / kDiscSteps;
      disc_[i] = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
    }
  }

  // The alpha of the colour counts because Open sets the renderer's blend mode; the shapes sent
  // through SDL_RenderGeometry depend on that too.
  void Fill(const Rect& rc, SDL_Color c) {
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    const SDL_FRect f{rc.x, rc.y, rc.w, rc.h};
    SDL_RenderFillRectF(r_, &f);
  }

  void Outline(const Rect& rc, SDL_Color c) {
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    const SDL_FRect f{rc.x, rc.y, rc.w, rc.h};
    SDL_RenderDrawRectF(r_, &f);
  }

  void FillRounded(const Rect& rc, float radius, SDL_Color c) {
    // Keeps the arcs of neighbouring corners from crossing. A 200 x 40 bar asked for radius 50
    // gets 20, which makes its ends half circles.
    radius = std::min({radius, rc.w * 0.5f, rc.h * 0.5f});
    // A radius under one pixel would not show. This also catches empty rectangles, whose radius
    // comes out as zero.
    if (radius < 1.0f) return Fill(rc, c);
    // Corners clockwise from the top left (y grows downwards), each a quarter arc.
    const std::array<SDL_FPoint, 4> centres = {SDL_FPoint{rc.x + radius, rc.y + radius},
                                               {rc.x + rc.w - radius, rc.y + radius},
                                               {rc.x + rc.w - radius, rc.y + rc.h - radius},
                                               {rc.x + radius, rc.y + rc.h - radius}};
    // Quarter q starts at angle (q + 2) * 90 degrees.
    std::array<SDL_Vertex, kRoundPoints + 1> v{};
    // Counts the rim points and ends at kRoundPoints, the slot kept for the centre vertex.
    int n = 0;
    for (int q = 0; q < 4; ++q) {
      for (int i = 0; i <= kCornerSteps; ++i) {
        // For the top left corner two quarter turns take (1, 0) to (-1, 0) and (0, 1) to (0, -1),
        // so the arc runs from the left edge to the top edge. The bottom right corner, q = 2,
        // needs no turn.
        SDL_FPoint u = corner_[i];
        // Rotate (cos, sin) of the step by (q + 2) quarter turns.
        for (int t = 0; t < (q + 2) % 4; ++t) u = {-u.y, u.x};
        v[n++] = {{centres[q].x + u.x * radius, centres[q].y + u.y * radius}, c, {0, 0}};
      }
    }
    v[n] = {{rc.cx(), rc.cy()}, c, {0, 0}};
    std::array<int, kRoundPoints * 3> idx{};
    // A fan of triangles from the centre, which works because the shape is convex. The modulo
    // closes the rim: the last triangle joins points 23 and 0.
    for (int i = 0; i < kRoundPoints; ++i) {
      idx[i * 3] = kRoundPoints;
      idx[i * 3 + 1] = i;
      idx[i * 3 + 2] = (i + 1) % kRoundPoints;
    }
    SDL_RenderGeometry(r_, nullptr, v.data(), n + 1, idx.data(), static_cast<int>(idx.size()));
  }

  // The points must follow the outline of a convex shape in order. They are split along the
  // diagonal from p[0] to p[2], so a crossed order would leave a gap and an overlap.
  void FillQuad(const std::array<SDL_FPoint, 4>& p, SDL_Color c) {
    const std::array<SDL_Vertex, 4> v = {SDL_Vertex{p[0], c, {0, 0}}, SDL_Vertex{p[1], c, {0, 0}},
                                         SDL_Vertex{p[2], c, {0, 0}}, SDL_Vertex{p[3], c, {0, 0}}};
    static constexpr std::array<int, 6> kIdx = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r_, nullptr, v.data(), 4, kIdx.data(), 6);
  }

  void FillDisc(SDL_FPoint centre, float radius, SDL_Color c) {
    std::array<SDL_Vertex, kDiscSteps + 1> v{};
    for (int i = 0; i < kDiscSteps; ++i) {
      v[i] = {{centre.x + disc_[i].x * radius, centre.y + disc_[i].y * radius}, c, {0, 0}};
    }
    v[kDiscSteps] = {centre, c, {0, 0}};
    std::array<int, kDiscSteps * 3> idx{};
    // The same fan as in FillRounded, with the centre stored after the rim.
    for (int i = 0; i < kDiscSteps; ++i) {
      idx[i * 3] = kDiscSteps;
      idx[i * 3 + 1] = i;
      idx[i * 3 + 2] = (i + 1) % kDiscSteps;
    }
    SDL_RenderGeometry(r_, nullptr, v.data(), kDiscSteps + 1, idx.data(),
                       static_cast<int>(idx.size()));
  }

  void WireCircle(SDL_FPoint centre, float radius, SDL_Color c) {
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    std::array<SDL_FPoint, kDiscSteps + 1> p{};
    // Goes one step past the table, back to its first point, so that the line strip closes.
    for (int i = 0; i <= kDiscSteps; ++i) {
      const SDL_FPoint d = disc_[i % kDiscSteps];
      p[i] = {centre.x + d.x * radius, centre.y + d.y * radius};
    }
    SDL_RenderDrawLinesF(r_, p.data(), static_cast<int>(p.size()));
  }

  // A segment as a thin quad, at least one pixel wide.
  void Segment(SDL_FPoint a, SDL_FPoint b, float width, SDL_Color c) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::hypot(dx, dy);
    // Too short to have a direction; dividing by its length below would give useless corners.
    if (len < 1e-3f) return;
    const float half = std::max(width, 1.0f) * 0.5f;
    // The normal of the segment, scaled to half the width. From (0, 0) to (10, 0) at width 4 it is
    // (0, 2), so the quad covers y from -2 to 2.
    const float nx = -dy / len * half, ny = dx / len * half;
    FillQuad({SDL_FPoint{a.x + nx, a.y + ny},
              {b.x + nx, b.y + ny},
              {b.x - nx, b.y - ny},
              {a.x - nx, a.y - ny}},
             c);
  }

  SDL_Renderer* renderer() const { return r_; }

 private:
  static constexpr int kCornerSteps = 5;
  // Both ends of each arc are kept, since the straight edges run between them: 4 * 6 = 24.
  static constexpr int kRoundPoints = 4 * (kCornerSteps + 1);
  static constexpr int kDiscSteps = 32;
  // Borrowed from Window, which destroys it after the painter.
  SDL_Renderer* r_;
  std::array<SDL_FPoint, kCornerSteps + 1> corner_{};
  std::array<SDL_FPoint, kDiscSteps> disc_{};
};

// ---------------------------------------------------------------------------------------
// Rendered texts, kept while they are drawn. A label that changes every frame makes a new
// texture each frame; the old ones go after a while unused.
class TextCache {
 public:
  // A null texture marks a text that could not be rendered. The entry is kept all the same, so the
  // attempt is not repeated every frame.
  struct Entry {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::uint64_t lastUsed = 0;
  };

  explicit TextCache(SDL_Renderer* renderer) : r_(renderer) {
    // A failure here leaves ttf_ false; Font then returns null and the window runs on without
    // text.
    if (TTF_Init() != 0) {
      engine::Log::Error(fmt::format("No text in the window: {}", TTF_GetError()));
      return;
    }
    ttf_ = true;
    static constexpr std::array<const char*, 3> kFonts = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf"};
    // An empty value counts as unset. The path is not tried here: a wrong one shows at the first
    // Font call, which logs it.
    if (const char* own = std::getenv("BUSRACE_FONT"); own != nullptr && *own != '\0') {
      fontPath_ = own;
    } else {
      for (const char* f : kFonts) {
        // Opened just to see whether it is there; the first font that opens is taken.
        if (SDL_RWops* rw = SDL_RWFromFile(f, "rb")) {
          SDL_RWclose(rw);
          fontPath_ = f;
          break;
        }
      }
    }
    if (fontPath_.empty()) engine::Log::Error("No text in the window: DejaVuSans.ttf not found");
  }

  // Needs the renderer still alive, because the textures belong to it, and closes the fonts before
  // the library shuts down.
  ~TextCache() {
    Clear();
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    if (ttf_) TTF_Quit();
  }
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Returns null when there is nothing to draw. The pointer goes into a map node, so later calls
  // to Get leave it valid, but EndFrame may free it; do not keep it past the frame.
  const Entry* Get(std::string_view text, int pixelSize, SDL_Color colour) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    // A borrowed key, so that finding a text already in the cache copies no string.
    const KeyView key{text, pixelSize, Pack(colour)};
    auto it = entries_.find(key);
    if (it == entries_.end()) {
      // The stored key owns its text. Render reads that copy, not the caller's view.
      it = entries_.emplace(Key{std::string(text), pixelSize, key.rgba}, Entry{}).first;
      Render(it->first, colour, it->second);
    }
    // Marked even when rendering failed, which keeps the failed entry from being swept and tried
    // again while it is still asked for.
    it->second.lastUsed = frame_;
    return it->second.texture != nullptr ? &it->second : nullptr;
  }

  // Call once a frame after the last Get. Every 120th frame it frees what has been idle for more
  // than 120 frames: at frame 240 an entry last used at 100 goes, while one last used at 130 stays
  // until a later sweep.
  void EndFrame() {
    ++frame_;
    if (frame_ % kTextKeepFrames != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second.lastUsed + kTextKeepFrames < frame_) {
        if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
        // erase hands back the next entry, so the loop must not advance by itself here.
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
    // Resizing the window asks for ever new sizes; let the old fonts go now and then.
    if (fonts_.size() > 24) {
      // Rendered textures do not depend on their font, so they stay usable; Font opens a size
      // again when it is next needed.
      for (auto& [size, font] : fonts_) TTF_CloseFont(font);
      fonts_.clear();
    }
  }

 private:
  struct Key {
    std::string text;
    int size;
    Uint32 rgba;
  };
  // Borrows its text, so it must not outlive the string it was made from. It is used for lookups
  // and comparisons, while Key is what the map stores.
  struct KeyView {
    std::string_view text;
    int size;
    Uint32 rgba;
    friend bool operator==(const KeyView&, const KeyView&) = default;
  };
  // These two overloads bring both key types to one form, so that hashing and comparing cannot
  // treat them differently.
  static KeyView View(const Key& k) { return {k.text, k.size, k.rgba}; }
  static KeyView View(const KeyView& k) { return k; }
  // is_transparent on both this and Equal is what allows find to take a KeyView. The map also
  // needs a Key and an equal KeyView to hash alike, hence the one shared calculation.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(const KeyView& k) const {
      std::size_t h = std::hash<std::string_view>{}(k.text);
      // The size fills the upper 32 bits and the colour the lower, which takes a 64-bit size_t.
      h ^= (static_cast<std::size_t>(k.size) << 32 | k.rgba) + 0x9e3779b97f4a7c15ull + (h << 6) +
           (h >> 2);
      return h;
    }
    std::size_t operator()(const Key& k) const { return (*this)(View(k)); }
  };
  struct Equal {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return View(a) == View(b);
    }
  };

  // Red ends up in the top byte: {44, 92, 168, 255} packs to 0x2C5CA8FF.
  static Uint32 Pack(SDL_Color c) {
    return Uint32{c.r} << 24 | Uint32{c.g} << 16 | Uint32{c.b} << 8 | c.a;
  }

  // Opens each size on first use and keeps it. Open sizes are looked up before the path is
  // checked, so they go on working after a failure to open another.
  TTF_Font* Font(int size) {
    for (auto& [s, font] : fonts_) {
      if (s == size) return font;
    }
    if (!ttf_ || fontPath_.empty()) return nullptr;
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), size);
    if (font == nullptr) {
      engine::Log::Error(fmt::format("Could not open the window's font: {}", TTF_GetError()));
      // Stops further attempts, so the error is logged once and not for every new text.
      fontPath_.clear();
      return nullptr;
    }
#if SDL_TTF_VERSION_ATLEAST(2, 20, 0)
    // DrawLabel centres the whole block; this centres each line within it.
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
#endif
    fonts_.emplace_back(size, font);
    return font;
  }

  void Render(const Key& key, SDL_Color colour, Entry& entry) {
    TTF_Font* font = Font(key.size);
    if (font == nullptr) return;
    // The alpha is left to the texture's alpha mod below; put into the surface as well, it could
    // count twice.
    const SDL_Color opaque{colour.r, colour.g, colour.b, 255};
    // Width 0: lines break only where the text has a line break.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, key.text.c_str(), opaque, 0);
    if (surface == nullptr) return;
    entry.texture = SDL_CreateTextureFromSurface(r_, surface);
    entry.w = surface->w;
    entry.h = surface->h;
    // The size has been copied by now, and the surface is done with whether or not a texture came
    // of it.
    SDL_FreeSurface(surface);
    if (entry.texture != nullptr) {
      SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureAlphaMod(entry.texture, colour.a);
    }
  }

  void Clear() {
    for (auto& [key, entry] : entries_) {
      if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
    }
    entries_.clear();
  }

  SDL_Renderer* r_;
  bool ttf_ = false;
  // Empty means that no font can be opened.
  std::string fontPath_;
  std::vector<std::pair<int, TTF_Font*>> fonts_;
  std::unordered_map<Key, Entry, Hash, Equal> entries_;
  std::uint64_t frame_ = 0;
};

// ---------------------------------------------------------------------------------------
// Sound: each clip is a short tone whose pitch comes from its name, so that different cues
// sound different. One-shots mix over everything; Play restarts the source's own voice.
class ToneAudio final : public engine::AudioBackend {
 public:
  // Any failure leaves device_ at 0, and the public calls then return without a sound. The final 0
  // passed when opening forbids SDL to change the format, so it converts where needed and Callback
  // can rely on mono floats.
  ToneAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &ToneAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    rate_ = have.freq;
    // The device opens paused. It starts once rate_ is set, because the callback reads that from
    // its own thread.
    SDL_PauseAudioDevice(device_, 0);
  }

  ~ToneAudio() override {
    if (device_ != 0) {
      // Closing the device ends the callbacks, so none can run on an object that is going away.
      SDL_CloseAudioDevice(device_);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  ToneAudio(const ToneAudio&) = delete;
  ToneAudio& operator=(const ToneAudio&) = delete;

  void Play(const engine::AudioSource& source, const engine::AudioClip& clip) override {
    Start(source, clip, true);
  }
  void PlayOneShot(const engine::AudioSource& source, const engine::AudioClip& clip) override {
    Start(source, clip, false);
  }
  // Silences what Play started for this source; its one-shots ring out.
  void Stop(const engine::AudioSource& source) override {
    if (device_ == 0) return;
    // Mix runs on SDL's audio thread. The lock keeps it out while the voices are changed.
    SDL_LockAudioDevice(device_);
    for (Voice& v : voices_) {
      if (v.live && v.main && v.owner == &source) v.live = false;
    }
    SDL_UnlockAudioDevice(device_);
  }

 private:
  struct Voice {
    const void* owner = nullptr;  // only compared, never followed
    bool live = false;
    // Set for the voice that Play started. Start reuses that voice while it is live, so a source
    // has at most one of them.
    bool main = false;
    bool loop = false;
    float step = 0.0f;  // phase per sample, in turns
    float phase = 0.0f;
    // Start gives at most 0.15, so six voices at full volume add up to 0.9, and Mix clamps
    // whatever goes beyond 1.
    float gain = 0.0f;
    // Position and length are in samples.
    int at = 0;
    int length = 0;
  };

  // Hashes the name with FNV-1a, which gives the same pitch on every platform, as std::hash need
  // not. The remainder picks one of 25 semitones: 0 is 220 Hz, 12 is 440 Hz and 24 is 880 Hz.
  static float Pitch(const std::string& name) {
    std::uint32_t h = 2166136261u;
    // The cast keeps the hash independent of whether char is signed.
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    // Two octaves of semitones from A3.
    return 220.0f * std::exp2(static_cast<float>(h % 25) / 12.0f);
  }

  // Picks a voice in this order: the live one that Play gave this source, when this is a Play
  // again; then a free one; then one taken from another sound. The whole voice is overwritten, so
  // nothing of the old sound remains.
  void Start(const engine::AudioSource& source, const engine::AudioClip& clip, bool main) {
    if (device_ == 0) return;
    // At least one sample, even for a clip of no length. Half a second at 48000 Hz is 24000
    // samples.
    const int length = std::max(1, static_cast<int>(clip.length * static_cast<float>(rate_)));
    // Done before locking, to hold up the audio thread as briefly as possible. 440 Hz at 48000
    // samples a second is about 0.0092 turns per sample.
    const float step = Pitch(clip.name) / static_cast<float>(rate_);
    SDL_LockAudioDevice(device_);
    Voice* slot = nullptr;
    for (Voice& v : voices_) {
      if (main && v.live && v.main && v.owner == &source) slot = &v;
    }
    for (Voice& v : voices_) {
      if (slot == nullptr && !v.live) slot = &v;
    }
    if (slot == nullptr) {  // all busy: the one nearest its end gives way
      slot = &voices_[0];
      for (Voice& v : voices_) {
        if (!v.loop && v.length - v.at < slot->length - slot->at) slot = &v;
      }
    }
    *slot = Voice{&source,
                  true,
                  main,
                  main && source.loop,
                  step,
                  0.0f,
                  0.15f * std::clamp(source.volume, 0.0f, 1.0f),
                  0,
                  length};
    SDL_UnlockAudioDevice(device_);
  }

  // SDL counts in bytes: 4096 bytes are 1024 mono samples.
  static void Callback(void* self, Uint8* stream, int bytes) {
    static_cast<ToneAudio*>(self)->Mix(reinterpret_cast<float*>(stream),
                                       bytes / static_cast<int>(sizeof(float)));
  }

  // Called with the device locked by SDL, so it takes no lock itself. Keep it free of slow work,
  // as a late return is heard as a gap.
  void Mix(float* out, int samples) {
    // SDL does not promise a cleared buffer, and the voices below add to what is there.
    std::fill(out, out + samples, 0.0f);
    const float fade = 0.01f * static_cast<float>(rate_);  // 10 ms in and out: no clicks
    for (Voice& v : voices_) {
      for (int i = 0; i < samples && v.live; ++i) {
        // Rises from 0 to 1 over the first 480 samples at 48000 Hz and falls again over the last
        // 480. Halfway up, at sample 240, it is 0.5. A clip shorter than 960 samples does not
        // reach full level.
        const float envelope = std::min(
            {1.0f, static_cast<float>(v.at) / fade, static_cast<float>(v.length - v.at) / fade});
        out[i] += v.gain * envelope * std::sin(2.0f * std::numbers::pi_v<float> * v.phase);
        v.phase += v.step;
        // Kept within one turn, because a phase that grew for as long as a loop plays would lose
        // precision.
        v.phase -= std::floor(v.phase);
        if (++v.at >= v.length) {
          if (v.loop) {
            // The phase runs on. The jump cannot be heard because the envelope is down at both
            // ends of a pass.
            v.at = 0;
          } else {
            v.live = false;
          }
        }
      }
    }
    for (int i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  }

  SDL_AudioDeviceID device_ = 0;
  int rate_ = 48000;
  // Shared with the audio thread: lock the device before touching it from anywhere else.
  std::array<Voice, 32> voices_{};
};

// ---------------------------------------------------------------------------------------
// The ground plane seen from above: a world point at the centre, the world direction that
// points up on screen, and pixels per metre.
struct View {
  float cx = 0, cz = 0;
  float cosH = 1, sinH = 0;  // heading: up on screen is (sinH, cosH) in world x, z
  float scale = 1;
  float sx = 0, sy = 0;  // screen centre

  // Turns the offset from the centre so that u counts metres to the right and v metres upwards.
  // With heading (0, 1), scale 6 and screen centre (640, 360), a point 10 m along x and 5 m along
  // z lands at (700, 330).
  SDL_FPoint ToScreen(float x, float z) const {
    const float rx = x - cx, rz = z - cz;
    const float u = rx * cosH - rz * sinH;
    const float v = rx * sinH + rz * cosH;
    return {sx + u * scale, sy - v * scale};
  }
  // The exact inverse of ToScreen, so change both together. The scale must not be zero. The
  // example above goes back from (700, 330) to u = 10 and v = 5.
  void ToWorld(float px, float py, float& x, float& z) const {
    const float u = (px - sx) / scale, v = -(py - sy) / scale;
    x = cx + u * cosH + v * sinH;
    z = cz - u * sinH + v * cosH;
  }
};

// The heading (up on screen) that an object looking at the ground gives: its forward along
// the ground, or its up when it looks straight down.
void HeadingOf(const engine::Transform& t, float& cosH, float& sinH) {
  engine::vec3 d = t.forward();
  // Within about 6 degrees of straight down, the part of forward along the ground is too short to
  // give a steady direction.
  if (std::hypot(d.x, d.z) < 0.1f) d = t.up();
  const float len = std::hypot(d.x, d.z);
  // No usable direction: z points up on screen, and the division below is avoided.
  if (len < 1e-3f) {
    cosH = 1;
    sinH = 0;
    return;
  }
  // Scaled to length 1, so that a View turns the world without stretching it. A ground direction
  // of (3, 4) gives 0.6 and 0.8.
  sinH = d.x / len;
  cosH = d.z / len;
}

// An object's own axes along the ground, for boxes.
void GroundAxes(const engine::Transform& t, engine::vec2& right, engine::vec2& forward) {
  // In the results the y of a vec2 holds world z. Each axis is scaled to length 1 by itself, so
  // the sizes of a tilted box are not foreshortened.
  const engine::vec3 r = t.right();
  const engine::vec3 f = t.forward();
  const float rl = std::hypot(r.x, r.z);
  const float fl = std::hypot(f.x, f.z);
  if (rl > 1e-3f) {
    right = {r.x / rl, r.z / rl};
    // When forward points straight up or down, a quarter turn of right stands in for it: (1, 0)
    // gives (0, 1). The branch below turns the other way to match.
    forward = fl > 1e-3f ? engine::vec2{f.x / fl, f.z / fl} : engine::vec2{-right.y, right.x};
  } else if (fl > 1e-3f) {
    forward = {f.x / fl, f.z / fl};
    right = {forward.y, -forward.x};
  } else {
    right = {1, 0};
    forward = {0, 1};
  }
}

// The anchor is a fraction of the parent, and anchor plus offset give the centre of the rectangle,
// not its corner. On a 1920 x 1080 parent at scale 1.5, anchor (0.5, 0.5), offset (0, 100) and
// size (200, 50) give centre (960, 690) and a 300 x 75 box at (810, 652.5).
Rect Place(const engine::UIRect& ui, const Rect& parent, float scale) {
  const float w = ui.size.x * scale, h = ui.size.y * scale;
  const float cx = parent.x + ui.anchor.x * parent.w + ui.offset.x * scale;
  const float cy = parent.y + ui.anchor.y * parent.h + ui.offset.y * scale;
  return {cx - w * 0.5f, cy - h * 0.5f, w, h};
}

// Borrowed pointers, null where the object has no such component. Whether a component is enabled
// is left for the caller to check.
struct Widgets {
  engine::Image* image = nullptr;
  engine::Button* button = nullptr;
  engine::Slider* slider = nullptr;
  engine::Text* text = nullptr;
  engine::Script* script = nullptr;
};

// The first component of each kind counts; further ones are ignored.
Widgets WidgetsOf(const GameObject& o) {
  Widgets w;
  for (const auto& owned : o.components()) {
    engine::Component* c = owned.get();
    if (auto* t = dynamic_cast<engine::Text*>(c)) {
      // A Text3D is skipped because it stands in the world, where DrawWorld draws it.
      if (w.text == nullptr && dynamic_cast<engine::Text3D*>(t) == nullptr) w.text = t;
    } else if (auto* b = dynamic_cast<engine::Button*>(c)) {
      if (w.button == nullptr) w.button = b;
    } else if (auto* i = dynamic_cast<engine::Image*>(c)) {
      if (w.image == nullptr) w.image = i;
    } else if (auto* s = dynamic_cast<engine::Slider*>(c)) {
      if (w.slider == nullptr) w.slider = s;
    } else if (auto* sc = dynamic_cast<engine::Script*>(c)) {
      if (w.script == nullptr) w.script = sc;
    }
  }
  return w;
}

// Returns a pointer into a static table, or null for a key the game does not use. Scancodes name
// positions on the keyboard, so W, A, S and D keep their places on other layouts.
const engine::Key* KeyOf(SDL_Scancode code) {
  static constexpr std::array<std::pair<SDL_Scancode, engine::Key>, 15> kKeys = {{
      {SDL_SCANCODE_ESCAPE, engine::Key::Escape},
      {SDL_SCANCODE_AC_BACK, engine::Key::Escape},
      {SDL_SCANCODE_UP, engine::Key::Up},
      {SDL_SCANCODE_DOWN, engine::Key::Down},
      {SDL_SCANCODE_LEFT, engine::Key::Left},
      {SDL_SCANCODE_RIGHT, engine::Key::Right},
      {SDL_SCANCODE_W, engine::Key::W},
      {SDL_SCANCODE_A, engine::Key::A},
      {SDL_SCANCODE_S, engine::Key::S},
      {SDL_SCANCODE_D, engine::Key::D},
      {SDL_SCANCODE_SPACE, engine::Key::Space},
      {SDL_SCANCODE_LSHIFT, engine::Key::LeftShift},
      {SDL_SCANCODE_RETURN, engine::Key::Return},
      {SDL_SCANCODE_KP_ENTER, engine::Key::Return},
      {SDL_SCANCODE_N, engine::Key::N},
  }};
  for (const auto& entry : kKeys) {
    if (entry.first == code) return &entry.second;
  }
  return nullptr;
}

// Relies on the key values running from 0 to Count without gaps.
void ReleaseAllKeys() {
  for (int k = 0; k < static_cast<int>(engine::Key::Count); ++k) {
    engine::Input::SetKey(static_cast<engine::Key>(k), false);
  }
}

// ---------------------------------------------------------------------------------------
class Window {
 public:
  // Starts nothing yet, so that Open can report a missing display. An empty path means a game to
  // play, any other a screenshot run.
  Window(Game& game, std::string screenshot)
      : game_(game), engine_(game.engine()), screenshot_(std::move(screenshot)) {}
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False when there is no display to open a window on.
  bool Open();
  // Call after Open has returned true. The result is the exit code: 0 after quitting or a written
  // screenshot, 1 when the screenshot failed.
  int Run();

 private:
  // order is the place in the engine's object list and settles which of two shapes on one layer is
  // drawn first.
  struct Drawn {
    int layer;
    std::size_t order;
    const engine::Renderer* renderer;
  };
  struct UiHit {
    // Null means that the UI leaves the press to the world beneath.
    GameObject* top = nullptr;  // the topmost control or image under the pointer
    engine::Button* button = nullptr;
    engine::Script* script = nullptr;  // the top object's own script
  };

  bool HandleEvents();
  void PointerDown(float x, float y);
  void PointerUp(float x, float y);
  void CheckDragTarget();

  void BeginFrame();
  void Collect();
  bool MainView(View& view) const;
  void DrawWorld(const View& view, bool minimap);
  void DrawMinimap();
  void DrawUi();
  void DrawNode(GameObject& o, const Rect& parent);
  void DrawWidgets(GameObject& o, const Rect& rc);
  UiHit HitUi(float x, float y) const;
  void HitNode(GameObject& o, const Rect& parent, engine::Button* button, float x, float y,
               UiHit& hit) const;
  void DrawToast();
  void DrawAdOverlay();
  void DrawBannerViews();
  Rect AdCloseRect() const;
#ifdef BUSRACE_WINDOW_ADS
  Rect BannerRect(const adsdk::VisibleView& view) const;
#endif
  void DrawLabel(std::string_view text, int pixelSize, SDL_Color colour, float cx, float cy);
  int FontPixels(int fontSize, float factor = 1.0f) const;
  bool Screenshot();

  Game& game_;
  engine::Engine& engine_;
  std::string screenshot_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Painter> paint_;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<ToneAudio> audio_;
  // SDL_Init succeeded, so the destructor has to shut SDL down.
  bool videoUp_ = false;

  int width_ = 0, height_ = 0;  // drawing size in pixels
  float uiScale_ = 1.0f;
  // -1 while the pointer is outside the window; BeginFrame then looks for no hovered button.
  float pointerX_ = -1, pointerY_ = -1;
  // Buttons are remembered by id and not by pointer, because the object may be gone by the next
  // frame. 0 stands for none.
  std::uint64_t hoverId_ = 0;
  std::uint64_t pressedId_ = 0;
  // May point to a destroyed object after a step, so CheckDragTarget compares it without following
  // it.
  GameObject* drag_ = nullptr;
  std::uint64_t dragId_ = 0;
  bool editorView_ = false;
  View view_{};
  bool hasView_ = false;

  // This and the pointers below are collected anew in every BeginFrame and borrow from the
  // engine's objects.
  std::vector<Drawn> drawn_;
  std::vector<const engine::Text3D*> labels3d_;
  const engine::Camera* mainCamera_ = nullptr;
  const engine::Camera* mapCamera_ = nullptr;
#ifdef BUSRACE_WINDOW_CHASE
  const vehicle::ChaseCamera* chase_ = nullptr;
#endif
#ifdef BUSRACE_WINDOW_ADS
  std::vector<adsdk::VisibleView> banners_;
#endif

  // How many toasts had been shown when DrawToast last looked; a larger count means a new message.
  std::size_t toastsSeen_ = 0;
  double toastUntil_ = -1.0;
  double now_ = 0.0;  // wall seconds, for the window's own animations only
  std::vector<std::uint8_t> shot_;
};

// Takes this window's hooks out of the engine first, because the audio backend they point to dies
// here. Textures then go before the renderer that owns them, the renderer before its window, and
// SDL last. It also has to cope with an Open that stopped halfway, hence the null checks.
Window::~Window() {
  engine::SetAudioBackend(nullptr);
  engine::Application::SetLinkOpener(nullptr);
  engine::Input::SetDragTarget(nullptr);
  ReleaseAllKeys();
  audio_.reset();
  text_.reset();
  paint_.reset();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (videoUp_) SDL_Quit();
}

bool Window::Open() {
  // On X11 SDL would otherwise ask the compositor to step aside for this window.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Logged as information and not as an error, since RunWindow can go on headless.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    engine::Log::Info(fmt::format("No display for a window ({})", SDL_GetError()));
    return false;
  }
  videoUp_ = true;
  const bool shot = !screenshot_.empty();
  // Without a display SDL falls back to a window nobody sees: fine for a screenshot, but
  // a game to play then runs headless, unless that driver was asked for by name.
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  // May be null, and the comparison below must not read it then, which is why that test comes
  // first.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (!shot && (driver == "offscreen" || driver == "dummy") &&
      (asked == nullptr || driver != asked)) {
    engine::Log::Info("No display for a window");
    return false;
  }
  // A screenshot window cannot be resized by hand, so the picture keeps the reference size it asks
  // for.
  const Uint32 flags = SDL_WINDOW_SHOWN | (shot ? 0u : static_cast<Uint32>(SDL_WINDOW_RESIZABLE));
  window_ = SDL_CreateWindow("busrace", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             static_cast<int>(kReferenceWidth), static_cast<int>(kReferenceHeight),
                             flags);
  if (window_ == nullptr) {
    engine::Log::Info(fmt::format("No window could be opened ({})", SDL_GetError()));
    return false;
  }
  // A screenshot comes from the software renderer: the same pixels on every machine.
  if (!shot) {
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  }
  // Serves both the screenshot run, which skipped the attempt above, and machines where no
  // accelerated renderer could be made.
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    engine::Log::Info(fmt::format("No renderer for the window ({})", SDL_GetError()));
    return false;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  paint_ = std::make_unique<Painter>(renderer_);
  text_ = std::make_unique<TextCache>(renderer_);
  // A screenshot needs no sound, nor a sound device that might be slow to answer.
  if (!shot) {
    audio_ = std::make_unique<ToneAudio>();
    // Registered even when no sound device was found; the backend is then silent. The destructor
    // unregisters it before freeing it.
    engine::SetAudioBackend(audio_.get());
    engine::Application::SetLinkOpener(&engine::Application::OpenWithSystemBrowser);
  }
  return true;
}

int Window::Run() {
  const bool shot = !screenshot_.empty();
  SDL_DisplayMode mode{};
  // Used when the display does not tell its refresh rate, which SDL reports as 0.
  int hz = 60;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
      mode.refresh_rate > 0) {
    hz = mode.refresh_rate;
  }
  const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
  const Uint64 period = ticksPerSecond / static_cast<Uint64>(hz);
  const Uint64 start = SDL_GetPerformanceCounter();

  for (int frame = 0;; ++frame) {
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    now_ = static_cast<double>(frameStart - start) / static_cast<double>(ticksPerSecond);
    // Events come before the step, so the game sees a key in the same frame it was pressed.
    if (!HandleEvents()) return 0;
    // Between the events and the step, because a click just handled, or the last step, may have
    // removed the dragged object.
    CheckDragTarget();
    engine_.Step(kFrameSeconds);
    // Asked after the step, during which the game may have requested it.
    if (engine::Application::quitRequested()) return 0;

    // Has to follow the step and precede all drawing: it sets the sizes and collects the pointers
    // that the calls below use.
    BeginFrame();
    paint_->Fill({0, 0, static_cast<float>(width_), static_cast<float>(height_)}, kBackground);
    // The top view is drawn when the side view reports that it drew nothing.
    if (!DrawLevelSideView(renderer_, width_, height_) && hasView_) DrawWorld(view_, false);
    // From here on each call paints over the ones before it, so the order decides what lies on
    // top; the toast shows even above a full-screen advertisement.
    DrawMinimap();
    DrawUi();
    DrawBannerViews();
    DrawAdOverlay();
    DrawToast();
    text_->EndFrame();

    // frame counts from 0, so this holds at frame 29, after 30 steps. The pixels are read before
    // presenting, because the back buffer is undefined afterwards.
    if (shot && frame + 1 >= kScreenshotFrames) return Screenshot() ? 0 : 1;
    SDL_RenderPresent(renderer_);

    // Vsync usually paces the loop; where it does not, wait out the display's frame.
    if (!shot) {
      const Uint64 spent = SDL_GetPerformanceCounter() - frameStart;
      // Sleeps when more than a millisecond is left, as SDL_Delay takes whole milliseconds. At 60
      // Hz with 5 ms spent, 11 of the remaining 11.67 ms are waited.
      if (spent + ticksPerSecond / 1000 < period) {
        SDL_Delay(static_cast<Uint32>((period - spent) * 1000 / ticksPerSecond));
      }
    }
  }
}

// Empties the event queue; false means that the player closed the window.
bool Window::HandleEvents() {
  const bool shot = !screenshot_.empty();
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT:
        return false;
      case SDL_WINDOWEVENT:
        // A screenshot run stays in the foreground whatever the display does with focus.
        if (shot) break;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Keys held while the focus goes elsewhere must not stay down in the game.
          ReleaseAllKeys();
          engine::Application::SetForeground(false);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          engine::Application::SetForeground(true);
        } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
          // Clears the hover until the pointer moves over the window again.
          pointerX_ = pointerY_ = -1;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Key repeat would otherwise flip the F3 view back and forth while the key is held.
        if (e.key.repeat != 0) break;
        const bool down = e.type == SDL_KEYDOWN;
        if (const engine::Key* key = KeyOf(e.key.keysym.scancode)) {
          engine::Input::SetKey(*key, down);
        } else if (down && e.key.keysym.scancode == SDL_SCANCODE_F3) {
          editorView_ = !editorView_;
          engine_.drawGizmos = editorView_;
        }
        break;
      }
      case SDL_MOUSEMOTION: {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        // Events count in window units and drawing in pixels, which can differ on dense displays.
        // One factor serves both axes.
        const float kx = static_cast<float>(width_) / static_cast<float>(std::max(ww, 1));
        pointerX_ = static_cast<float>(e.motion.x) * kx;
        pointerY_ = static_cast<float>(e.motion.y) * kx;
        if (drag_ != nullptr) {
          // Converted to reference pixels first, so a drag feels the same at any window size: 30
          // pixels at scale 1.5 are 20 reference pixels, or 2.0 on the axis.
          engine::Input::MovePointer(static_cast<float>(e.motion.xrel) * kx / uiScale_ *
                                     kPointerAxisPerPixel);
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT) break;
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        const float kx = static_cast<float>(width_) / static_cast<float>(std::max(ww, 1));
        const float x = static_cast<float>(e.button.x) * kx;
        const float y = static_cast<float>(e.button.y) * kx;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          PointerDown(x, y);
        } else {
          PointerUp(x, y);
        }
        break;
      }
      default:
        break;
    }
  }
  return true;
}

// Offers the press to the full-screen advertisement, the banners, the UI and the world, in that
// order; the first one hit keeps it.
void Window::PointerDown(float x, float y) {
  pressedId_ = 0;
#ifdef BUSRACE_WINDOW_ADS
  adsdk::SimulatedNetwork& net = adsdk::SimulatedNetwork::Get();
  if (net.Showing()) {  // the advertisement covers the game
    if (AdCloseRect().Contains(x, y)) net.Close();
    // Returns for a press beside the close button too, so that nothing beneath reacts.
    return;
  }
  for (const adsdk::VisibleView& v : banners_) {
    if (BannerRect(v).Contains(x, y)) {
      net.Click(v.format);
      return;
    }
  }
#endif
  const UiHit hit = HitUi(x, y);
  // Any control or visible image stops the press from reaching the world, even when it has neither
  // a usable button nor a script.
  if (hit.top != nullptr) {
    if (hit.button != nullptr && hit.button->CanClick()) {
      // Nothing is clicked yet; PointerUp decides that.
      pressedId_ = hit.button->gameObject().id();
    } else if (hit.script != nullptr) {
      drag_ = hit.top;
    }
  } else if (hasView_) {
    // The topmost shape under the pointer, and the nearest object up from it with a script.
    float wx = 0, wz = 0;
    view_.ToWorld(x, y, wx, wz);
    // Walks backwards because the last shape drawn lies on top. A shape with no script on it or
    // above it in the tree does not end the search, and the next one beneath gets its chance.
    for (auto it = drawn_.rbegin(); it != drawn_.rend() && drag_ == nullptr; ++it) {
      const engine::Renderer& r = *it->renderer;
      const engine::Transform& t = r.transform();
      const engine::vec3 p = t.position();
      const float dx = wx - p.x, dz = wz - p.z;
      // Stays false for lines, so they cannot be grabbed.
      bool inside = false;
      if (r.shape == engine::Renderer::Shape::Disc) {
        inside = std::hypot(dx, dz) <= r.size.x * 0.5f;
      } else if (r.shape == engine::Renderer::Shape::Box) {
        engine::vec2 right, forward;
        GroundAxes(t, right, forward);
        // Measures the offset along the box's own axes, which makes the test right for turned
        // boxes as well.
        inside = std::abs(dx * right.x + dz * right.y) <= r.size.x * 0.5f &&
                 std::abs(dx * forward.x + dz * forward.y) <= r.size.z * 0.5f;
      }
      if (!inside) continue;
      for (engine::Transform* up = &r.transform(); up != nullptr; up = up->parent()) {
        if (WidgetsOf(up->gameObject()).script != nullptr) {
          drag_ = &up->gameObject();
          break;
        }
      }
    }
  }
  if (drag_ != nullptr) {
    dragId_ = drag_->id();
    engine::Input::SetDragTarget(drag_);
  }
}

void Window::PointerUp(float x, float y) {
  // A drag ends wherever the button is let go.
  if (drag_ != nullptr) {
    drag_ = nullptr;
    dragId_ = 0;
    engine::Input::SetDragTarget(nullptr);
  }
  // Cleared whether or not the release hits the button, so one press gives at most one click.
  const std::uint64_t pressed = std::exchange(pressedId_, 0);
  if (pressed == 0) return;
  // A click is a press and a release on the same button.
  const UiHit hit = HitUi(x, y);
  if (hit.button != nullptr && hit.button->gameObject().id() == pressed) hit.button->Click();
}

// The object being dragged may go (a scene switch); the input must not point at it then.
void Window::CheckDragTarget() {
  if (drag_ == nullptr) return;
  for (const auto& o : engine_.objects()) {
    // The address is compared before anything else, as the dragged object may have been freed. The
    // id tells it from a new object that reuses the same address. An object switched off ends the
    // drag too.
    if (o.get() == drag_ && o->id() == dragId_ && o->activeInHierarchy()) return;
  }
  drag_ = nullptr;
  dragId_ = 0;
  engine::Input::SetDragTarget(nullptr);
}

void Window::BeginFrame() {
  SDL_GetRendererOutputSize(renderer_, &width_, &height_);
  // A window without area would make the view scale zero, and ToWorld divides by it.
  width_ = std::max(width_, 1);
  height_ = std::max(height_, 1);
  // The smaller ratio, so the whole reference layout fits: 1920 x 1200 gives min(1.5, 1.67) = 1.5.
  uiScale_ = std::min(static_cast<float>(width_) / kReferenceWidth,
                      static_cast<float>(height_) / kReferenceHeight);
  // Must come before MainView, which reads the cameras and shapes found here.
  Collect();
  hasView_ = MainView(view_);
  const UiHit hover = pointerX_ >= 0 ? HitUi(pointerX_, pointerY_) : UiHit{};
  // A button that cannot be clicked does not light up.
  hoverId_ =
      hover.button != nullptr && hover.button->CanClick() ? hover.button->gameObject().id() : 0;
#ifdef BUSRACE_WINDOW_ADS
  // Views are few and change rarely; asking a few times a second is plenty.
  adsdk::SimulatedNetwork& net = adsdk::SimulatedNetwork::Get();
  // Between these frames banners_ keeps its last content, for drawing and for presses alike.
  if (engine::Time::frameCount() % 10 == 0) {
    if (net.IsShowing(adsdk::Format::Banner) || net.IsShowing(adsdk::Format::Rectangle)) {
      banners_ = net.VisibleViews();
    } else {
      banners_.clear();
    }
  }
#endif
}

// One pass over the objects: what the world view draws and which cameras there are.
void Window::Collect() {
  drawn_.clear();
  labels3d_.clear();
  mainCamera_ = nullptr;
  mapCamera_ = nullptr;
#ifdef BUSRACE_WINDOW_CHASE
  chase_ = nullptr;
#endif
  std::size_t order = 0;
  for (const auto& o : engine_.objects()) {
    if (!o->activeInHierarchy()) continue;
    for (const auto& owned : o->components()) {
      engine::Component* c = owned.get();
      if (auto* r = dynamic_cast<engine::Renderer*>(c)) {
        if (r->isActiveAndEnabled()) drawn_.push_back({r->layer, order++, r});
      } else if (auto* cam = dynamic_cast<engine::Camera*>(c)) {
        if (!cam->isActiveAndEnabled()) continue;
        // The first enabled camera of each kind is used; later ones are ignored.
        if (cam->isMap) {
          if (mapCamera_ == nullptr) mapCamera_ = cam;
        } else if (mainCamera_ == nullptr) {
          mainCamera_ = cam;
        }
      } else if (auto* t3 = dynamic_cast<engine::Text3D*>(c)) {
        if (t3->isActiveAndEnabled()) labels3d_.push_back(t3);
#ifdef BUSRACE_WINDOW_CHASE
      } else if (auto* ch = dynamic_cast<vehicle::ChaseCamera*>(c)) {
        // The target is required here because MainView follows it without another check.
        if (chase_ == nullptr && ch->isActiveAndEnabled() && ch->target != nullptr) chase_ = ch;
#endif
      }
    }
  }
  // No two entries share an order, so the result is fully determined and a plain sort will do.
  std::sort(drawn_.begin(), drawn_.end(), [](const Drawn& a, const Drawn& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
  });
}

// Tries the chase camera, then the main camera, then a fixed view of the origin with z up. Returns
// false when there is neither a camera nor a shape to show.
bool Window::MainView(View& view) const {
  view = View{};
  view.sx = static_cast<float>(width_) * 0.5f;
  view.sy = static_cast<float>(height_) * 0.5f;
  // Half the height seen, in metres, when there is no camera to give it.
  float half = 60.0f;
#ifdef BUSRACE_WINDOW_CHASE
  if (chase_ != nullptr) {
    // Behind the bus, heading up, with more road ahead than behind.
    const engine::Camera* own = chase_->gameObject().GetComponent<engine::Camera>();
    half = own != nullptr ? own->viewSize : kChaseViewSize;
    HeadingOf(chase_->transform(), view.cosH, view.sinH);
    const engine::vec3 bus = chase_->target->transform().position();
    // Moves the centre ahead of the bus by 0.3 of the half height. At 40 m that is 12 m, leaving
    // 52 m of road visible ahead and 28 m behind.
    view.cx = bus.x + view.sinH * half * 0.3f;
    view.cz = bus.z + view.cosH * half * 0.3f;
    // Half the window height shows half metres: 360 pixels for 40 m is 9 pixels per metre. The
    // lower limit avoids dividing by zero.
    view.scale = view.sy / std::max(half, 1.0f);
    return true;
  }
#endif
  if (mainCamera_ != nullptr) {
    const engine::vec3 p = mainCamera_->transform().position();
    HeadingOf(mainCamera_->transform(), view.cosH, view.sinH);
    view.cx = p.x;
    view.cz = p.z;
    half = mainCamera_->viewSize;
  } else if (drawn_.empty()) {
    return false;
  }
  view.scale = view.sy / std::max(half, 1.0f);
  return true;
}

// Serves both the main view and the minimap. drawn_ is already sorted from bottom to top, so
// painting in its order gives the right overlaps.
void Window::DrawWorld(const View& view, bool minimap) {
  for (const Drawn& d : drawn_) {
    const engine::Renderer& r = *d.renderer;
    if (r.mapOnly && !minimap) continue;
    const engine::Transform& t = r.transform();
    const engine::vec3 p = t.position();
    const SDL_Color c = ToSdl(r.material.color);
    switch (r.shape) {
      case engine::Renderer::Shape::Disc:
        // size.x is the diameter. The lower limit keeps small discs visible on the minimap.
        paint_->FillDisc(view.ToScreen(p.x, p.z), std::max(r.size.x * 0.5f * view.scale, 1.5f), c);
        break;
      case engine::Renderer::Shape::Box:
      case engine::Renderer::Shape::Line: {
        engine::vec2 right, forward;
        GroundAxes(t, right, forward);
        const float hx = r.size.x * 0.5f, hz = r.size.z * 0.5f;
        if (r.shape == engine::Renderer::Shape::Line) {
          // A line runs along the object's forward axis, size.x wide (never under a pixel).
          paint_->Segment(view.ToScreen(p.x - forward.x * hz, p.z - forward.y * hz),
                          view.ToScreen(p.x + forward.x * hz, p.z + forward.y * hz),
                          r.size.x * view.scale, c);
          break;
        }
        auto corner = [&](float sx, float sz) {
          return view.ToScreen(p.x + right.x * hx * sx + forward.x * hz * sz,
                               p.z + right.y * hx * sx + forward.y * hz * sz);
        };
        // The corners go round the outline, as FillQuad needs.
        paint_->FillQuad({corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)}, c);
        break;
      }
    }
  }
  for (const engine::Text3D* label : labels3d_) {
    if (label->mapOnly && !minimap) continue;
    const engine::vec3 p = label->transform().position();
    const SDL_FPoint s = view.ToScreen(p.x, p.z);
    // The size follows the window and not the view's scale, so labels stay readable however far
    // the camera sees.
    DrawLabel(label->text, FontPixels(label->fontSize, minimap ? 0.6f : 0.8f), ToSdl(label->color),
              s.x, s.y);
  }
  if (editorView_ && !minimap) {
    for (const engine::Gizmos::Line& l : engine::Gizmos::lines()) {
      paint_->Segment(view.ToScreen(l.from.x, l.from.z), view.ToScreen(l.to.x, l.to.z), 1.0f,
                      ToSdl(l.color));
    }
    for (const engine::Gizmos::Sphere& s : engine::Gizmos::spheres()) {
      paint_->WireCircle(view.ToScreen(s.center.x, s.center.z), s.radius * view.scale,
                         ToSdl(s.color));
    }
  }
}

// A square in the top right corner with a View of its own, drawn by the same DrawWorld as the main
// view.
void Window::DrawMinimap() {
  if (mapCamera_ == nullptr) return;
  const float side = kMinimapSize * uiScale_;
  const float margin = 16.0f * uiScale_;
  const Rect box{static_cast<float>(width_) - side - margin, margin, side, side};
  View map;
  const engine::vec3 p = mapCamera_->transform().position();
  HeadingOf(mapCamera_->transform(), map.cosH, map.sinH);
  map.cx = p.x;
  map.cz = p.z;
  map.sx = box.cx();
  map.sy = box.cy();
  // Half the side shows viewSize metres: 110 pixels for 55 m is 2 pixels per metre.
  map.scale = side * 0.5f / std::max(mapCamera_->viewSize, 1.0f);
  paint_->Fill(box, {12, 16, 22, 220});
  const SDL_Rect clip{static_cast<int>(box.x), static_cast<int>(box.y), static_cast<int>(box.w),
                      static_cast<int>(box.h)};
  // Shapes reaching past the map's edge would otherwise spill over the game.
  SDL_RenderSetClipRect(renderer_, &clip);
  DrawWorld(map, true);
  // Has to be lifted again, or the UI and everything after it would be cut to the map. The outline
  // follows, so that its edge is not clipped.
  SDL_RenderSetClipRect(renderer_, nullptr);
  paint_->Outline(box, {220, 220, 220, 255});
}

void Window::DrawUi() {
  const Rect screen{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  // Starts at the roots; DrawNode reaches the children. Roots later in the list are painted over
  // earlier ones.
  for (const auto& o : engine_.objects()) {
    if (o->transform().parent() == nullptr && o->activeInHierarchy()) DrawNode(*o, screen);
  }
}

// Parents before their children; an object without a rectangle passes its parent's on.
void Window::DrawNode(GameObject& o, const Rect& parent) {
  Rect rc = parent;
  if (const auto* ui = o.GetComponent<engine::UIRect>()) {
    rc = Place(*ui, parent, uiScale_);
    DrawWidgets(o, rc);
  }
  for (engine::Transform* child : o.transform().children()) {
    GameObject& g = child->gameObject();
    if (g.activeInHierarchy()) DrawNode(g, rc);
  }
}

void Window::DrawWidgets(GameObject& o, const Rect& rc) {
  const Widgets w = WidgetsOf(o);
  // False just for an enabled button that is not interactable, whose label is then dimmed along
  // with it.
  const bool live =
      w.button == nullptr || !w.button->isActiveAndEnabled() || w.button->interactable;
  if (w.button != nullptr && w.button->isActiveAndEnabled()) {
    // An image on the same object gives the button its colour and is not drawn separately.
    SDL_Color c =
        w.image != nullptr && w.image->isActiveAndEnabled() ? ToSdl(w.image->color) : kButtonColour;
    if (!live) {
      c = Greyed(c);
    } else if (o.id() == hoverId_) {
      // The pressed shade shows while the pointer is still on the button, which matches PointerUp:
      // letting go elsewhere does not click.
      c = Scaled(c, pressedId_ == o.id() ? 0.8f : 1.18f);
    }
    const float radius = std::min(rc.h * 0.25f, 12.0f * uiScale_);
    // A darker copy two reference pixels lower, painted first, forms the lower edge.
    paint_->FillRounded({rc.x, rc.y + 2.0f * uiScale_, rc.w, rc.h}, radius, Scaled(c, 0.55f));
    paint_->FillRounded(rc, radius, c);
  } else if (w.image != nullptr && w.image->isActiveAndEnabled()) {
    paint_->Fill(rc, ToSdl(w.image->color));
  }
  if (w.slider != nullptr && w.slider->isActiveAndEnabled()) {
    const float range = w.slider->maxValue() - w.slider->minValue();
    // An empty or reversed range shows an empty bar and avoids dividing by zero.
    const float fraction =
        range > 0.0f ? std::clamp((w.slider->value() - w.slider->minValue()) / range, 0.0f, 1.0f)
                     : 0.0f;
    const float radius = rc.h * 0.5f;
    paint_->FillRounded(rc, radius, kBarBack);
    if (fraction > 0.0f) {
      // At least as wide as it is high, so the rounded ends keep their shape: 5% of a 200 x 20 bar
      // would be 10 wide and is drawn 20 wide. The inner limit keeps it inside a bar narrower than
      // its height.
      paint_->FillRounded({rc.x, rc.y, std::max(rc.w * fraction, std::min(rc.h, rc.w)), rc.h},
                          radius, kBarFill);
    }
  }
  if (w.text != nullptr && w.text->isActiveAndEnabled()) {
    DrawLabel(w.text->text, FontPixels(w.text->fontSize), ToSdl(w.text->color, live ? 1.0f : 0.6f),
              rc.cx(), rc.cy());
  }
}

// Visits objects in the same order as DrawUi, which makes the last hit the one seen on top.
Window::UiHit Window::HitUi(float x, float y) const {
  UiHit hit;
  const Rect screen{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  for (const auto& o : engine_.objects()) {
    if (o->transform().parent() == nullptr && o->activeInHierarchy()) {
      HitNode(*o, screen, nullptr, x, y, hit);
    }
  }
  return hit;
}

// The last drawn control or visible image under the pointer is on top; it takes the press,
// for its own button or that of the button it belongs to.
void Window::HitNode(GameObject& o, const Rect& parent, engine::Button* button, float x, float y,
                     UiHit& hit) const {
  Rect rc = parent;
  if (const auto* ui = o.GetComponent<engine::UIRect>()) {
    // The same placement as in DrawNode; if they differed, presses would miss what is on screen.
    rc = Place(*ui, parent, uiScale_);
    const Widgets w = WidgetsOf(o);
    // Handed down to the children, so a picture inside a button clicks that button.
    if (w.button != nullptr && w.button->isActiveAndEnabled()) button = w.button;
    // An image that is all but transparent lets the press through to whatever lies beneath.
    const bool visibleImage =
        w.image != nullptr && w.image->isActiveAndEnabled() && w.image->color.a > 0.01f;
    const bool ownButton = w.button != nullptr && w.button->isActiveAndEnabled();
    if ((visibleImage || ownButton || w.slider != nullptr) && rc.Contains(x, y)) {
      // Overwrites any earlier hit, and there is no early return, because a node visited later is
      // drawn higher.
      hit.top = &o;
      hit.button = button;
      hit.script = w.script;
    }
  }
  // Children are visited even when the pointer is outside this rectangle, since they may reach
  // beyond it.
  for (engine::Transform* child : o.transform().children()) {
    GameObject& g = child->gameObject();
    if (g.activeInHierarchy()) HitNode(g, rc, button, x, y, hit);
  }
}

void Window::DrawLabel(std::string_view text, int pixelSize, SDL_Color colour, float cx, float cy) {
  const TextCache::Entry* e = text_->Get(text, pixelSize, colour);
  if (e == nullptr) return;
  // Whole pixels keep the text sharp: a label 101 wide centred on 640 would start at 589.5 and is
  // moved to 590.
  const SDL_FRect dst{std::round(cx - static_cast<float>(e->w) * 0.5f),
                      std::round(cy - static_cast<float>(e->h) * 0.5f), static_cast<float>(e->w),
                      static_cast<float>(e->h)};
  SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
}

int Window::FontPixels(int fontSize, float factor) const {
  // Never below 6 pixels: size 18 at scale 0.5 and factor 0.6 comes to 5 and is raised to 6.
  return std::max(6,
                  static_cast<int>(std::lround(static_cast<float>(fontSize) * uiScale_ * factor)));
}

void Window::DrawToast() {
  const auto& shown = engine::Toast::shown();
  if (shown.size() < toastsSeen_) toastsSeen_ = 0;  // cleared
  // A new message starts the time afresh. Of several that arrive in one frame, the last is shown.
  if (shown.size() > toastsSeen_) {
    toastsSeen_ = shown.size();
    toastUntil_ = now_ + kToastSeconds;
  }
  if (shown.empty() || now_ >= toastUntil_) return;
  const std::string& message = shown.back();
  const int px = FontPixels(18);
  // Fetched here for its size, to fit the box. DrawLabel below asks for the same text, size and
  // colour and so finds this entry.
  const TextCache::Entry* e = text_->Get(message, px, {255, 255, 255, 255});
  if (e == nullptr) return;
  const float pad = 14.0f * uiScale_;
  const float w = static_cast<float>(e->w) + pad * 2, h = static_cast<float>(e->h) + pad;
  const Rect box{(static_cast<float>(width_) - w) * 0.5f,
                 static_cast<float>(height_) - h - 40.0f * uiScale_, w, h};
  paint_->FillRounded(box, h * 0.5f, {40, 40, 40, 230});
  DrawLabel(message, px, {255, 255, 255, 255}, box.cx(), box.cy());
}

// Used for drawing the button and for testing the press, so the two cannot drift apart. The whole
// square reacts, not just the disc drawn in it.
Rect Window::AdCloseRect() const {
  const float side = 44.0f * uiScale_;
  const float margin = 18.0f * uiScale_;
  return {static_cast<float>(width_) - side - margin, margin, side, side};
}

// The full-screen advertisement on display, over everything the game draws.
void Window::DrawAdOverlay() {
#ifdef BUSRACE_WINDOW_ADS
  adsdk::SimulatedNetwork& net = adsdk::SimulatedNetwork::Get();
  // Banners and rectangles do not cover the game and are left to DrawBannerViews.
  if (!net.IsShowing(adsdk::Format::Interstitial) && !net.IsShowing(adsdk::Format::Rewarded) &&
      !net.IsShowing(adsdk::Format::AppOpen)) {
    return;
  }
  const std::optional<adsdk::ShownAd> ad = net.Showing();
  if (!ad) return;
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  paint_->Fill({0, 0, w, h}, {14, 16, 24, 248});
  const Rect card{w * 0.2f, h * 0.22f, w * 0.6f, h * 0.5f};
  paint_->FillRounded(card, 18.0f * uiScale_, {236, 238, 244, 255});
  const SDL_Color ink{30, 34, 48, 255};
  std::string_view kind = "Interstitial";
  if (ad->format == adsdk::Format::Rewarded) kind = "Rewarded";
  if (ad->format == adsdk::Format::AppOpen) kind = "App open";
  DrawLabel("Test advertisement", FontPixels(40), ink, card.cx(), card.y + card.h * 0.28f);
  DrawLabel(kind, FontPixels(24), {90, 96, 120, 255}, card.cx(), card.y + card.h * 0.5f);
  DrawLabel(ad->unitId, FontPixels(14), {120, 126, 150, 255}, card.cx(), card.y + card.h * 0.66f);

  if (ad->format == adsdk::Format::Rewarded) {
    // Watching to the end earns the reward; the network grants it by itself unless the
    // run is in manual mode, where watching it out here does.
    const double left = adsdk::SimulatedNetwork::kAutoCloseSeconds - ad->secondsOnScreen;
    // Reached from drawing, once the time is up in manual mode. rewardGranted keeps later frames
    // from granting again. ad was fetched before the grant, but this frame already reads "Reward
    // earned" because no time is left.
    if (!ad->rewardGranted && left <= 0.0 && net.manual()) net.GrantReward();
    std::array<char, 48> buffer{};
    std::string_view line = "Reward earned";
    if (!ad->rewardGranted && left > 0.0) {
      // Rounded up, so 4.2 s left reads 5 and the count does not show 0 early. The line fits the
      // buffer for any int, which matters because r.size is the length before any cutting.
      const auto r = fmt::format_to_n(buffer.data(), buffer.size(), "Reward in {} s",
                                      static_cast<int>(std::ceil(left)));
      line = std::string_view(buffer.data(), r.size);
    }
    DrawLabel(line, FontPixels(22), {40, 140, 60, 255}, card.cx(), card.y + card.h * 0.84f);
  }

  const Rect close = AdCloseRect();
  const SDL_FPoint c{close.cx(), close.cy()};
  paint_->FillDisc(c, close.w * 0.5f, {240, 240, 240, 235});
  const float arm = close.w * 0.22f;
  const SDL_Color cross{30, 30, 30, 255};
  paint_->Segment({c.x - arm, c.y - arm}, {c.x + arm, c.y + arm}, 3.0f * uiScale_, cross);
  paint_->Segment({c.x - arm, c.y + arm}, {c.x + arm, c.y - arm}, 3.0f * uiScale_, cross);
#endif
}

#ifdef BUSRACE_WINDOW_ADS
// Banner and rectangle views are sized in density-independent pixels of the device.
Rect Window::BannerRect(const adsdk::VisibleView& v) const {
  // Pixels per dp, taken from the shorter side. If that side stood for 360 dp, a 1280 x 720 window
  // would have 2 pixels per dp and a 320 x 50 banner would cover 640 x 100.
  const float dp = static_cast<float>(std::min(width_, height_)) /
                   static_cast<float>(adsdk::SimulatedNetwork::kScreenShortSide);
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  // A width of zero or less means the full width of the window; a missing height becomes 50 dp.
  const float bw = v.size.width > 0 ? static_cast<float>(v.size.width) * dp : w;
  const float bh = static_cast<float>(v.size.height > 0 ? v.size.height : 50) * dp;
  // Starts at the bottom centre, so each case below changes just the coordinates that differ.
  float x = (w - bw) * 0.5f, y = h - bh;
  switch (v.position) {
    case adsdk::AdPosition::Top:
      y = 0;
      break;
    case adsdk::AdPosition::Bottom:
      break;
    case adsdk::AdPosition::TopLeft:
      x = 0;
      y = 0;
      break;
    case adsdk::AdPosition::TopRight:
      x = w - bw;
      y = 0;
      break;
    case adsdk::AdPosition::BottomLeft:
      x = 0;
      break;
    case adsdk::AdPosition::BottomRight:
      x = w - bw;
      break;
    case adsdk::AdPosition::Center:
      y = (h - bh) * 0.5f;
      break;
  }
  return {x, y, bw, bh};
}
#endif

void Window::DrawBannerViews() {
#ifdef BUSRACE_WINDOW_ADS
  for (const adsdk::VisibleView& v : banners_) {
    // PointerDown tests the same rectangle, so a click lands on the banner that is seen.
    const Rect rc = BannerRect(v);
    paint_->Fill(rc, {244, 244, 236, 255});
    paint_->Outline(rc, {150, 150, 140, 255});
    DrawLabel(v.format == adsdk::Format::Rectangle ? "Test ad: rectangle" : "Test ad: banner",
              FontPixels(16), {70, 70, 60, 255}, rc.cx(), rc.cy());
  }
#endif
}

bool Window::Screenshot() {
  // Three bytes a pixel without padding: 1280 x 720 takes 2,764,800 bytes. The cast comes first,
  // so the product is not worked out in int.
  shot_.assign(static_cast<std::size_t>(width_) * height_ * 3, 0);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, shot_.data(), width_ * 3) !=
      0) {
    std::cerr << "Could not read the window's pixels: " << SDL_GetError() << "\n";
    return false;
  }
  if (!WritePng(screenshot_, {width_, height_, 3, width_ * 3, shot_})) {
    std::cerr << "Could not write the screenshot " << screenshot_ << "\n";
    return false;
  }
  std::cout << "Wrote " << screenshot_ << " (" << width_ << "x" << height_ << ")\n";
  return true;
}

}  // namespace

std::optional<int> RunWindow(app::Game& game, const std::string& screenshotPath) {
  {
    // Scoped so that the window and SDL are fully shut down before the caller goes on headless.
    Window window(game, screenshotPath);
    if (window.Open()) return window.Run();
  }
  // A screenshot has no headless substitute, so a missing display is a failure with exit code 1.
  if (!screenshotPath.empty()) {
    std::cerr << "No display: cannot take a screenshot\n";
    return 1;
  }
  std::cerr << "No display: running headless.\n";
  // No value tells the caller that no window ran, as opposed to one that ran and ended with an
  // exit code.
  return std::nullopt;
}

}  // namespace app
