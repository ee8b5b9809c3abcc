/*
 * Keeps the loaded clips and the one backend that makes sound. AudioSource tracks by the unscaled
 * clock whether it plays, so isPlaying answers without a backend and while the game is paused.
 */
#include "engine/audio.h"

#include <deque>

#include "engine/time.h"

namespace engine {
namespace {

AudioBackend* backend = nullptr;

}  // namespace

const AudioClip& LoadClip(std::string_view name, float lengthSeconds) {
  // A deque does not move its elements when it grows at the end, so returned references stay
  // valid. A name already loaded keeps its first length.
  static std::deque<AudioClip> clips;
  for (const AudioClip& clip : clips) {
    if (clip.name == name) return clip;
  }
  return clips.emplace_back(AudioClip{std::string(name), lengthSeconds});
}

void SetAudioBackend(AudioBackend* b) {
  backend = b;
}
AudioBackend* GetAudioBackend() {
  return backend;
}

void AudioSource::Play() {
  if (clip == nullptr) return;
  playing_ = true;
  startedAt_ = Time::unscaledTime();
  if (backend != nullptr) backend->Play(*this, *clip);
}

void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  if (backend != nullptr) backend->Stop(*this);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot) {
  if (backend != nullptr) backend->PlayOneShot(*this, oneShot);
}

bool AudioSource::isPlaying() const {
  if (!playing_ || clip == nullptr) return false;
  return loop || Time::unscaledTime() - startedAt_ < clip->length;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace engine
