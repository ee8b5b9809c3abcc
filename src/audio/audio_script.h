#pragma once

#include "engine/audio.h"
#include "engine/gameobject.h"
#include "engine/script.h"
#include "engine/script_info.h"

// The cue player: one audio source and the game's short cues. Every cue is a one-shot on that
// source, so cues overlap and never cut each other off. Controllers reach it through
// `instance`.
class AudioScript : public engine::Script {
 public:
  // The cue player created last; cleared when that one is destroyed.
  static AudioScript* instance;
  static void ResetForTests();

  // Adds an audio source and a cue player with the game's clips to `object`.
  static AudioScript& AddTo(engine::GameObject& object);
  // A scene file's "AudioScript" component is the whole player of AddTo.
  static const engine::ScriptInfo& Info();

  // Set in the scene.
  const engine::AudioClip* levelCompleteClip = nullptr;
  const engine::AudioClip* levelFailedClip = nullptr;
  const engine::AudioClip* clickClip = nullptr;
  const engine::AudioClip* settingsClickClip = nullptr;
  const engine::AudioClip* checkPoint = nullptr;
  const engine::AudioClip* thirdLApSound = nullptr;
  const engine::AudioClip* secLApSound = nullptr;
  const engine::AudioClip* firstLApSound = nullptr;
  const engine::AudioClip* finalLapSound = nullptr;
  const engine::AudioClip* hurryUpsound = nullptr;
  const engine::AudioClip* ten_secBack = nullptr;
  const engine::AudioClip* betterLuck = nullptr;
  const engine::AudioClip* crossBtn = nullptr;

  void PlayClickSound();
  void PlaySettingsClickSound();
  void PlayLevelCompleteSound();
  void PlayLevelFailedSound();
  void PlayCheckpointSound();
  void PlaythirdlapSound();
  void PlaysecondlapSound();
  void PlayfirstlapSound();
  void PlayfinallapSound();
  void PlayhurryUpsound();
  void Playten_secBacksound();
  void PlaybetterLucksound();
  void PlayCrossBtnsound();

  const engine::MethodTable& NamedMethods() const override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Cue(const engine::AudioClip* clip, const char* field);

  engine::AudioSource* audioSource = nullptr;
};
