/*
 * Plays the game's short cues through one audio source on the same object. AddTo builds the pair
 * and fills in the clips, and a scene file's component takes that same path through Info. The
 * public play methods differ just in the clip they pass to Cue, which finds the source, reports
 * what is missing and starts the sound. Awake publishes the player through the shared `instance`,
 * and OnDestroy withdraws it, so callers must expect null before the first and after the last
 * player.
 */
#include "audio/audio_script.h"

#include <fmt/format.h>

#include "engine/log.h"

AudioScript* AudioScript::instance = nullptr;

void AudioScript::ResetForTests() {
  // Clears the pointer alone; a player that still exists stays on its object.
  instance = nullptr;
}

AudioScript& AudioScript::AddTo(engine::GameObject& object) {
  // The source goes on first, so the player can find it as soon as its own methods run.
  object.AddComponent<engine::AudioSource>();
  auto& player = object.AddComponent<AudioScript>();
  // The player keeps addresses, not copies, so the loaded clips must outlive it.
  player.levelCompleteClip = &engine::LoadClip("levelComplete", 3.0f);
  player.levelFailedClip = &engine::LoadClip("levelFailed", 3.0f);
  player.clickClip = &engine::LoadClip("click", 0.2f);
  player.settingsClickClip = &engine::LoadClip("settingsClick", 0.15f);
  player.checkPoint = &engine::LoadClip("checkPoint", 0.8f);
  player.thirdLApSound = &engine::LoadClip("thirdLap", 1.5f);
  player.secLApSound = &engine::LoadClip("secondLap", 1.5f);
  player.firstLApSound = &engine::LoadClip("firstLap", 1.5f);
  player.finalLapSound = &engine::LoadClip("finalLap", 1.5f);
  player.hurryUpsound = &engine::LoadClip("hurryUp", 1.2f);
  player.ten_secBack = &engine::LoadClip("tenSecondsLeft", 1.5f);
  player.betterLuck = &engine::LoadClip("betterLuck", 2.0f);
  player.crossBtn = &engine::LoadClip("crossButton", 0.2f);
  return player;
}

const engine::ScriptInfo& AudioScript::Info() {
  static const engine::ScriptInfo info = [] {
    engine::ScriptInfo made = engine::DescribeScript<AudioScript>("AudioScript").Done();
    // Replaces the plain way of adding the component: a player made from a scene file thus gets
    // its audio source and clips as well, not just an empty script.
    made.add = [](engine::GameObject& o) -> engine::Script& { return AddTo(o); };
    return made;
  }();
  return info;
}

// No check for an earlier player: the newest one wins.
void AudioScript::Awake() {
  instance = this;
}

void AudioScript::Start() {
  audioSource = gameObject().GetComponent<engine::AudioSource>();
}

// A player of a scene that is gone must not be reached through `instance`.
void AudioScript::OnDestroy() {
  // The comparison matters when two players overlap: if B has replaced A as `instance`, destroying
  // A afterwards must leave B reachable.
  if (instance == this) instance = nullptr;
}

// The common path of all cues. `field` serves the error message alone, so it should match the name
// of the clip's member. A missing source or clip is logged and the cue skipped, so the caller
// carries on without sound.
void AudioScript::Cue(const engine::AudioClip* clip, const char* field) {
  // A cue may come before this player's first frame, from a script that started earlier.
  if (audioSource == nullptr) audioSource = gameObject().GetComponent<engine::AudioSource>();
  if (audioSource == nullptr) {
    engine::Log::Error(fmt::format("AudioScript on {}: no audio source", gameObject().Path()));
    return;
  }
  if (clip == nullptr) {
    engine::Log::Error(fmt::format("AudioScript on {}: {} is not set", gameObject().Path(), field));
    return;
  }
  audioSource->PlayOneShot(*clip);
}

void AudioScript::PlayClickSound() {
  Cue(clickClip, "clickClip");
}
void AudioScript::PlaySettingsClickSound() {
  Cue(settingsClickClip, "settingsClickClip");
}
void AudioScript::PlayLevelCompleteSound() {
  Cue(levelCompleteClip, "levelCompleteClip");
}
void AudioScript::PlayLevelFailedSound() {
  Cue(levelFailedClip, "levelFailedClip");
}
void AudioScript::PlayCheckpointSound() {
  Cue(checkPoint, "checkPoint");
}
void AudioScript::PlaythirdlapSound() {
  Cue(thirdLApSound, "thirdLApSound");
}
void AudioScript::PlaysecondlapSound() {
  Cue(secLApSound, "secLApSound");
}
void AudioScript::PlayfirstlapSound() {
  Cue(firstLApSound, "firstLApSound");
}
void AudioScript::PlayfinallapSound() {
  Cue(finalLapSound, "finalLapSound");
}
void AudioScript::PlayhurryUpsound() {
  Cue(hurryUpsound, "hurryUpsound");
}
void AudioScript::Playten_secBacksound() {
  Cue(ten_secBack, "ten_secBack");
}
void AudioScript::PlaybetterLucksound() {
  Cue(betterLuck, "betterLuck");
}
void AudioScript::PlayCrossBtnsound() {
  Cue(crossBtn, "crossBtn");
}

// Every cue can be bound to a control or called later by name.
const engine::MethodTable& AudioScript::NamedMethods() const {
  // The table is built once and shared by all players. Its strings are what bindings and calls by
  // name refer to, so renaming a method must leave its string alone or change those users too.
  static const engine::MethodTable table = engine::MakeMethodTable<AudioScript>({
      {"PlayClickSound", &AudioScript::PlayClickSound},
      {"PlaySettingsClickSound", &AudioScript::PlaySettingsClickSound},
      {"PlayLevelCompleteSound", &AudioScript::PlayLevelCompleteSound},
      {"PlayLevelFailedSound", &AudioScript::PlayLevelFailedSound},
      {"PlayCheckpointSound", &AudioScript::PlayCheckpointSound},
      {"PlaythirdlapSound", &AudioScript::PlaythirdlapSound},
      {"PlaysecondlapSound", &AudioScript::PlaysecondlapSound},
      {"PlayfirstlapSound", &AudioScript::PlayfirstlapSound},
      {"PlayfinallapSound", &AudioScript::PlayfinallapSound},
      {"PlayhurryUpsound", &AudioScript::PlayhurryUpsound},
      {"Playten_secBacksound", &AudioScript::Playten_secBacksound},
      {"PlaybetterLucksound", &AudioScript::PlaybetterLucksound},
      {"PlayCrossBtnsound", &AudioScript::PlayCrossBtnsound},
  });
  return table;
}
