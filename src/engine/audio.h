#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"

namespace engine {

class AudioSource;

struct AudioClip {
  std::string name;
  float length = 0.5f;  // seconds
};

// Clips are loaded once and live for the run.
const AudioClip& LoadClip(std::string_view name, float lengthSeconds);

// What actually makes the sound: silent when headless, SDL audio in the window. Tests put
// a recorder here.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Play(const AudioSource& source, const AudioClip& clip) = 0;
  virtual void PlayOneShot(const AudioSource& source, const AudioClip& clip) = 0;
  virtual void Stop(const AudioSource& source) = 0;
};

void SetAudioBackend(AudioBackend* backend);  // nullptr: silent
AudioBackend* GetAudioBackend();

class AudioSource : public Behaviour {
 public:
  const AudioClip* clip = nullptr;
  bool playOnAwake = false;  // starts whenever the source is enabled
  bool loop = false;
  float volume = 1.0f;

  // Restarts the clip from its beginning.
  void Play();
  void Stop();
  // Plays a clip over whatever else this source plays; one-shots never cut each other off.
  void PlayOneShot(const AudioClip& clip);
  bool isPlaying() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool playing_ = false;
  double startedAt_ = 0.0;
};

}  // namespace engine
