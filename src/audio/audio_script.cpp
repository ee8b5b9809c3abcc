#include "audio/audio_script.h"

#include <string_view>

#include <fmt/format.h>

#include "audio/named_sounds.h"
#include "engine/log.h"

AudioScript* AudioScript::instance = nullptr;

void AudioScript::ResetForTests() {
  // Clears the pointer alone; a player that still exists stays on its object.
  instance = nullptr;
}

namespace {

// The thirteen cues, each once: its clip field, the game's clip for it and that clip's length,
// and the operation that plays it, by the name a delayed call or a control gives.
struct CueEntry {
  const engine::AudioClip* AudioScript::*clip;
  const char* field;
  std::string_view file;
  float seconds;
  const char* operation;
  void (AudioScript::*play)();
};

using S = AudioScript;
const CueEntry kCues[] = {
    {&S::levelCompleteClip, "levelCompleteClip", "levelComplete", 3.0f, "PlayLevelCompleteSound",
     &S::PlayLevelCompleteSound},
    {&S::levelFailedClip, "levelFailedClip", "levelFailed", 3.0f, "PlayLevelFailedSound",
     &S::PlayLevelFailedSound},
    {&S::clickClip, "clickClip", audio::kClickClip, audio::kClickSeconds, "PlayClickSound",
     &S::PlayClickSound},
    {&S::settingsClickClip, "settingsClickClip", "settingsClick", 0.15f, "PlaySettingsClickSound",
     &S::PlaySettingsClickSound},
    {&S::checkPoint, "checkPoint", "checkPoint", 0.8f, "PlayCheckpointSound",
     &S::PlayCheckpointSound},
    {&S::thirdLApSound, "thirdLApSound", "thirdLap", 1.5f, "PlaythirdlapSound",
     &S::PlaythirdlapSound},
    {&S::secLApSound, "secLApSound", "secondLap", 1.5f, "PlaysecondlapSound",
     &S::PlaysecondlapSound},
    {&S::firstLApSound, "firstLApSound", "firstLap", 1.5f, "PlayfirstlapSound",
     &S::PlayfirstlapSound},
    {&S::finalLapSound, "finalLapSound", "finalLap", 1.5f, "PlayfinallapSound",
     &S::PlayfinallapSound},
    {&S::hurryUpsound, "hurryUpsound", "hurryUp", 1.2f, "PlayhurryUpsound", &S::PlayhurryUpsound},
    {&S::ten_secBack, "ten_secBack", "tenSecondsLeft", 1.5f, "Playten_secBacksound",
     &S::Playten_secBacksound},
    {&S::betterLuck, "betterLuck", "betterLuck", 2.0f, "PlaybetterLucksound",
     &S::PlaybetterLucksound},
    {&S::crossBtn, "crossBtn", "crossButton", 0.2f, "PlayCrossBtnsound", &S::PlayCrossBtnsound},
};

}  // namespace

AudioScript& AudioScript::AddTo(engine::GameObject& object) {
  object.AddComponent<engine::AudioSource>();
  auto& player = object.AddComponent<AudioScript>();
  for (const CueEntry& cue : kCues) player.*cue.clip = &engine::LoadClip(cue.file, cue.seconds);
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

void AudioScript::Cue(const engine::AudioClip* AudioScript::*clip) {
  // A cue may come before this player's first frame, from a script that started earlier.
  if (audioSource == nullptr) audioSource = gameObject().GetComponent<engine::AudioSource>();
  if (audioSource == nullptr) {
    engine::Log::Error(fmt::format("AudioScript on {}: no audio source", gameObject().Path()));
    return;
  }
  if (this->*clip == nullptr) {
    const char* field = "";
    for (const CueEntry& cue : kCues) {
      if (cue.clip == clip) field = cue.field;
    }
    engine::Log::Error(fmt::format("AudioScript on {}: {} is not set", gameObject().Path(), field));
    return;
  }
  audioSource->PlayOneShot(*(this->*clip));
}

// Every cue can be bound to a control or called later by name.
const engine::MethodTable& AudioScript::NamedMethods() const {
  static const engine::MethodTable table = [] {
    engine::MethodTable made;
    for (const CueEntry& cue : kCues) {
      made.push_back({cue.operation, [play = cue.play](engine::Script& s) {
                        (static_cast<AudioScript&>(s).*play)();
                      }});
    }
    return made;
  }();
  return table;
}
