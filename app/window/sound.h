#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"

namespace app::window {

// What the level's engine sounds like this frame: how fast the driven wheels turn (a share
// of the bus's top speed) and how far the throttle is open.
struct EngineNote {
  bool running = false;
  float wheelShare = 0.0f;
  float throttle = 0.0f;
  bool nitro = false;
};

// The engine's voice: a growl of a few harmonics over filtered noise, gliding to the pitch
// and loudness asked of it, rougher as `roughness` (0..1) rises.
class EngineVoice {
 public:
  struct Tone {
    float pitch = 40.0f;  // Hz of the firing note
    float gain = 0.0f;
    float roughness = 0.3f;
  };
  // The level engine's tone: the wheels' speed sets the revs, the throttle adds revs, load
  // and growl.
  static Tone OfLevel(const EngineNote& note);
  // Adds `samples` of the engine at kRate to `out`.
  void Render(float* out, int samples, const Tone& tone);

 private:
  float level_ = 0.0f, freq_ = 40.0f, rough_ = 0.3f, phase_ = 0.0f, noise_ = 0.0f;
  std::uint32_t seed_ = 22222u;
};

// The game's sound through SDL audio, all of it synthesised: each cue has a character of
// its own (a click, chimes for a lap, a fanfare for the final lap, a siren for hurry-up,
// a rising tune for a win and a falling one for a loss, thuds and knocks for the stunt
// levels), the race music, the stunt levels' music and the stunt menus' music are loops of
// their own with drums, bass, chords and a tune, and an engine follows the player's bus.
class Sound final : public engine::AudioBackend {
 public:
  static constexpr int kRate = 48000;
  // The stored setting that keeps the sound off (1) across runs.
  static constexpr const char* kMutedKey = "SoundMuted";

  Sound();
  ~Sound() override;
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  void Play(const engine::AudioSource& source, const engine::AudioClip& clip) override;
  void PlayOneShot(const engine::AudioSource& source, const engine::AudioClip& clip) override;
  void Stop(const engine::AudioSource& source) override;

  // The count before the start: 3, 2, 1 beep, 0 is GO.
  void Countdown(int number);
  // The player's engine: on while driving, its pitch rising with the speed (0..1 of top).
  void SetEngine(bool running, float speedShare, bool nitro);
  // The stunt level's engine, by its wheels and throttle.
  void SetLevelEngine(const EngineNote& note);
  // A one-off sound of the world: "landing", "crash", "barrierKnock", "footballKick";
  // `strength` 0..1 sets its loudness.
  void Cue(const std::string& name, float strength);
  // The stunt menus' music: plays while `on`, from where it is.
  void SetMenuMusic(bool on);
  void ToggleMuted();
  bool muted() const { return muted_; }

  // The samples of a cue by its clip name, as played (mono, kRate a second).
  static std::vector<float> Render(const std::string& name);

 private:
  using Samples = std::shared_ptr<const std::vector<float>>;
  struct Voice {
    const void* owner = nullptr;  // only compared, never followed
    Samples samples;
    std::size_t at = 0;
    float gain = 0.0f;
    bool live = false;
    bool main = false;
    bool loop = false;
  };

  Samples SamplesOf(const std::string& name);
  void Start(const void* owner, Samples samples, float gain, bool main, bool loop);
  static void Callback(void* self, Uint8* stream, int bytes);
  void Mix(float* out, int samples);

  SDL_AudioDeviceID device_ = 0;
  std::unordered_map<std::string, Samples> cache_;
  std::array<Voice, 32> voices_{};
  // The engine hum, read by the mixer.
  std::atomic<float> enginePitch_{0.0f};
  std::atomic<float> engineGain_{0.0f};
  std::atomic<float> engineRough_{0.3f};
  std::atomic<bool> muted_{false};
  EngineVoice engine_;
  bool menuMusic_ = false;
  int cueOwner_ = 0, menuOwner_ = 0;  // only their addresses are used
};

}  // namespace app::window
