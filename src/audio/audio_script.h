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

  // Set in the scene; AddTo gives each the game's own clip.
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

  // Each plays its clip once as a one-shot.
  void PlayClickSound() { Cue(&AudioScript::clickClip); }
  void PlaySettingsClickSound() { Cue(&AudioScript::settingsClickClip); }
  void PlayLevelCompleteSound() { Cue(&AudioScript::levelCompleteClip); }
  void PlayLevelFailedSound() { Cue(&AudioScript::levelFailedClip); }
  void PlayCheckpointSound() { Cue(&AudioScript::checkPoint); }
  void PlaythirdlapSound() { Cue(&AudioScript::thirdLApSound); }
  void PlaysecondlapSound() { Cue(&AudioScript::secLApSound); }
  void PlayfirstlapSound() { Cue(&AudioScript::firstLApSound); }
  void PlayfinallapSound() { Cue(&AudioScript::finalLapSound); }
  void PlayhurryUpsound() { Cue(&AudioScript::hurryUpsound); }
  void Playten_secBacksound() { Cue(&AudioScript::ten_secBack); }
  void PlaybetterLucksound() { Cue(&AudioScript::betterLuck); }
  void PlayCrossBtnsound() { Cue(&AudioScript::crossBtn); }

  const engine::MethodTable& NamedMethods() const override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Cue(const engine::AudioClip* AudioScript::*clip);

  engine::AudioSource* audioSource = nullptr;
};
