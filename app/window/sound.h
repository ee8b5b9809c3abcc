#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"

namespace app::window {

// The game's sound through SDL audio, all of it synthesised: each cue has a character of
// its own (a click, chimes for a lap, a fanfare for the final lap, a siren for hurry-up,
// a rising tune for a win and a falling one for a loss), the race music is a loop with
// drums, bass, chords and a tune, and an engine hum follows the player's speed.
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
  std::atomic<bool> muted_{false};
  float engineLevel_ = 0.0f, engineFreq_ = 60.0f, enginePhase_ = 0.0f, engineNoise_ = 0.0f;
  std::uint32_t noiseSeed_ = 22222u;
};

}  // namespace app::window
