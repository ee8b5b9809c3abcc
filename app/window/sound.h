#pragma once

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "engine/audio.h"

namespace app::window {

// Sound: each clip is a short tone whose pitch comes from its name, so that different cues
// sound different. One-shots mix over everything; Play restarts the source's own voice.
class Sound final : public engine::AudioBackend {
 public:
  Sound() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &Sound::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    rate_ = have.freq;
    SDL_PauseAudioDevice(device_, 0);
  }

  ~Sound() override {
    if (device_ != 0) {
      SDL_CloseAudioDevice(device_);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  void Play(const engine::AudioSource& source, const engine::AudioClip& clip) override {
    Start(source, clip, true);
  }
  void PlayOneShot(const engine::AudioSource& source, const engine::AudioClip& clip) override {
    Start(source, clip, false);
  }
  void ToggleMuted() { muted_ = !muted_; }

  void Stop(const engine::AudioSource& source) override {
    if (device_ == 0) return;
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
    bool main = false;
    bool loop = false;
    float step = 0.0f;  // phase per sample, in turns
    float phase = 0.0f;
    float gain = 0.0f;
    int at = 0;
    int length = 0;
  };

  static float Pitch(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    // Two octaves of semitones from A3.
    return 220.0f * std::exp2(static_cast<float>(h % 25) / 12.0f);
  }

  void Start(const engine::AudioSource& source, const engine::AudioClip& clip, bool main) {
    if (device_ == 0) return;
    const int length = std::max(1, static_cast<int>(clip.length * static_cast<float>(rate_)));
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

  static void Callback(void* self, Uint8* stream, int bytes) {
    static_cast<Sound*>(self)->Mix(reinterpret_cast<float*>(stream),
                                   bytes / static_cast<int>(sizeof(float)));
  }

  void Mix(float* out, int samples) {
    std::fill(out, out + samples, 0.0f);
    const float fade = 0.01f * static_cast<float>(rate_);  // 10 ms in and out: no clicks
    for (Voice& v : voices_) {
      for (int i = 0; i < samples && v.live; ++i) {
        const float envelope = std::min(
            {1.0f, static_cast<float>(v.at) / fade, static_cast<float>(v.length - v.at) / fade});
        out[i] += v.gain * envelope * std::sin(2.0f * std::numbers::pi_v<float> * v.phase);
        v.phase += v.step;
        v.phase -= std::floor(v.phase);
        if (++v.at >= v.length) {
          if (v.loop) {
            v.at = 0;
          } else {
            v.live = false;
          }
        }
      }
    }
    for (int i = 0; i < samples; ++i) out[i] = muted_ ? 0.0f : std::clamp(out[i], -1.0f, 1.0f);
  }

  bool muted_ = false;
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 48000;
  std::array<Voice, 32> voices_{};
};

}  // namespace app::window
