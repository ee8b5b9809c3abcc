/*
 * Checks which clip sounds, on which source and in what way, by putting a recording backend where
 * the audio output would be. The fixture loads a one-scene build list whose builder makes a cue
 * player and four named sound objects, then empties the recording so that each test sees just its
 * own calls. Cues go through AudioScript::instance and must arrive as one-shots, while the named
 * sounds start or stop the source of their own object. Captured log lines show whether a call
 * complained.
 */
#include "audio/audio_script.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "audio/named_sounds.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace {

enum class Kind { Play, OneShot, Stop };

// One call the backend received. The source is kept as an address to compare, so a test can tell
// which object's source was used.
struct Heard {
  Kind kind;
  const engine::AudioSource* source;
  std::string clip;  // empty for Stop
};

// Turns backend calls into a list in order of arrival. It makes no sound and does not affect what
// isPlaying() reports, which comes from the engine.
class Recorder : public engine::AudioBackend {
 public:
  void Play(const engine::AudioSource& source, const engine::AudioClip& clip) override {
    heard.push_back({Kind::Play, &source, clip.name});
  }
  void PlayOneShot(const engine::AudioSource& source, const engine::AudioClip& clip) override {
    heard.push_back({Kind::OneShot, &source, clip.name});
  }
  void Stop(const engine::AudioSource& source) override {
    heard.push_back({Kind::Stop, &source, ""});
  }
  std::vector<Heard> heard;
};

using Clip = const engine::AudioClip* AudioScript::*;
using Cue = void (AudioScript::*)();

// Ties a cue method to the clip field it must play, both as member pointers, so one loop can cover
// them all. The name doubles as the clip's name.
struct CueCase {
  const char* name;
  Cue cue;
  Clip clip;
};

const std::vector<CueCase> kCues = {
    {"clickClip", &AudioScript::PlayClickSound, &AudioScript::clickClip},
    {"settingsClickClip", &AudioScript::PlaySettingsClickSound, &AudioScript::settingsClickClip},
    {"levelCompleteClip", &AudioScript::PlayLevelCompleteSound, &AudioScript::levelCompleteClip},
    {"levelFailedClip", &AudioScript::PlayLevelFailedSound, &AudioScript::levelFailedClip},
    {"checkPoint", &AudioScript::PlayCheckpointSound, &AudioScript::checkPoint},
    {"thirdLApSound", &AudioScript::PlaythirdlapSound, &AudioScript::thirdLApSound},
    {"secLApSound", &AudioScript::PlaysecondlapSound, &AudioScript::secLApSound},
    {"firstLApSound", &AudioScript::PlayfirstlapSound, &AudioScript::firstLApSound},
    {"finalLapSound", &AudioScript::PlayfinallapSound, &AudioScript::finalLapSound},
    {"hurryUpsound", &AudioScript::PlayhurryUpsound, &AudioScript::hurryUpsound},
    {"ten_secBack", &AudioScript::Playten_secBacksound, &AudioScript::ten_secBack},
    {"betterLuck", &AudioScript::PlaybetterLucksound, &AudioScript::betterLuck},
    {"crossBtn", &AudioScript::PlayCrossBtnsound, &AudioScript::crossBtn},
};

const char* const kSoundObjects[] = {"buttonclick", "GPSound", "LevelCompleteSound",
                                     "LevelFailsound"};

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    AudioScript::ResetForTests();
    // The backend goes in before the scene loads, so sounds started by the load reach the recorder
    // as well.
    engine::SetAudioBackend(&recorder_);
    // The builder runs on each load of scene 0, which is how player_ and source_ come to point at
    // the new objects after a reload.
    engine_.buildList().Add("test", [this](engine::Engine& e) { Build(e); });
    ASSERT_TRUE(engine_.RequestLoad(0));
    engine_.Step(1.0 / 60);
    // The first step may already have recorded the start of GPSound, which plays on awake. Without
    // this clear, that entry would upset the tests that count calls.
    recorder_.heard.clear();
  }
  void TearDown() override {
    // Members are destroyed in reverse order, so recorder_ goes before engine_. Detaching it here
    // keeps anything the engine does while shutting down from reaching a dead backend.
    engine::SetAudioBackend(nullptr);
    AudioScript::ResetForTests();
    engine::Log::SetEchoToStderr(true);
  }

  // A cue player whose clips are named after its fields, and the scene's sound objects.
  void Build(engine::Engine& e) {
    engine::GameObject& cues = e.CreateObject("AudioManager");
    source_ = &cues.AddComponent<engine::AudioSource>();
    player_ = &cues.AddComponent<AudioScript>();
    // Each clip is named after the field it is put in, so a cue that plays another field's clip is
    // exposed by the recorded name.
    for (const CueCase& c : kCues) player_->*c.clip = &engine::LoadClip(c.name, 0.5f);
    for (const char* name : kSoundObjects) {
      auto& source = e.CreateObject(name).AddComponent<engine::AudioSource>();
      // Named sounds last 1 second, twice the length of the cue clips; the restart test depends on
      // that length.
      source.clip = &engine::LoadClip(std::string(name) + " clip", 1.0f);
      // The level's background sound runs from the start.
      if (std::string_view(name) == "GPSound") source.playOnAwake = true;
    }
  }

  engine::AudioSource& SourceOf(const char* objectName) {
    // There is no null check: the object must exist and carry a source, so this cannot be used for
    // an object a test has destroyed.
    return *engine::Find(objectName)->GetComponent<engine::AudioSource>();
  }

  engine::Engine engine_;
  Recorder recorder_;
  engine::LogCapture log_;
  AudioScript* player_ = nullptr;
  engine::AudioSource* source_ = nullptr;
};

TEST_F(AudioTest, EachCuePlaysItsOwnClipOnceAsAOneShotOnThePlayersSource) {
  ASSERT_EQ(AudioScript::instance, player_);
  for (const CueCase& c : kCues) {
    SCOPED_TRACE(c.name);
    // Emptied for each cue, so a size of 1 means this cue made exactly one call.
    recorder_.heard.clear();
    (AudioScript::instance->*c.cue)();
    ASSERT_EQ(recorder_.heard.size(), 1u);
    EXPECT_EQ(recorder_.heard[0].kind, Kind::OneShot);
    EXPECT_EQ(recorder_.heard[0].source, source_);
    EXPECT_EQ(recorder_.heard[0].clip, c.name);
  }
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(AudioTest, CuesOfOneFrameOverlap) {
  AudioScript::instance->PlayLevelFailedSound();
  AudioScript::instance->PlaybetterLucksound();
  AudioScript::instance->PlayClickSound();
  // The frame is stepped before looking, so a stop or restart issued by the engine's own update
  // would be recorded too.
  engine_.Step(1.0 / 60);
  // Only one-shots: nothing restarted or stopped the source, so the first cue is still heard.
  std::vector<std::string> clips;
  for (const Heard& h : recorder_.heard) {
    EXPECT_EQ(h.kind, Kind::OneShot);
    clips.push_back(h.clip);
  }
  EXPECT_EQ(clips, (std::vector<std::string>{"levelFailedClip", "betterLuck", "clickClip"}));
}

TEST_F(AudioTest, InstanceIsTheNewestPlayerAndNeverOneThatIsGone) {
  engine::GameObject& later = engine_.CreateObject("LaterAudio");
  AudioScript& newer = AudioScript::AddTo(later);
  // No frame has run since AddTo, so the new player must have taken over instance during the call
  // itself.
  ASSERT_EQ(AudioScript::instance, &newer);
  // Called before the new player's first frame: it still plays on its own source.
  AudioScript::instance->PlayClickSound();
  ASSERT_EQ(recorder_.heard.size(), 1u);
  EXPECT_EQ(recorder_.heard[0].source, later.GetComponent<engine::AudioSource>());

  // A set drops duplicates: if two of the 13 cues shared a clip, it would hold 12 entries and the
  // size check would fail.
  std::set<const engine::AudioClip*> clips;
  for (const CueCase& c : kCues) {
    EXPECT_NE(newer.*c.clip, nullptr) << c.name;
    clips.insert(newer.*c.clip);
  }
  EXPECT_EQ(clips.size(), kCues.size()) << "two cues share a clip";

  // The scene's first player is still there, yet instance becomes null instead of falling back to
  // it. Code that uses instance has to allow for that.
  engine_.Destroy(later);
  engine_.Step(1.0 / 60);
  EXPECT_EQ(AudioScript::instance, nullptr);

  // Reloading the scene swaps in the new scene's player.
  player_ = nullptr;
  ASSERT_TRUE(engine_.RequestLoad(0));
  engine_.Step(1.0 / 60);
  // The pointer was cleared before the reload, so a value here proves the builder ran again and is
  // not a leftover from the old scene.
  ASSERT_NE(player_, nullptr);
  EXPECT_EQ(AudioScript::instance, player_);
  recorder_.heard.clear();
  AudioScript::instance->PlayCheckpointSound();
  ASSERT_EQ(recorder_.heard.size(), 1u);
  EXPECT_EQ(recorder_.heard[0].source, source_);
}

TEST_F(AudioTest, NamedSoundObjectsStartAndStopTheirOwnSource) {
  struct Case {
    const char* object;
    std::function<void()> act;
    Kind kind;
  };
  const std::vector<Case> cases = {
      {"buttonclick", audio::PlayButtonClick, Kind::Play},
      {"LevelCompleteSound", audio::PlayLevelCompleteSound, Kind::Play},
      {"LevelFailsound", audio::PlayLevelFailSound, Kind::Play},
      {"GPSound", audio::StopGameplaySound, Kind::Stop},
  };
  // Stopping a silent source sends nothing to the backend, so the GPSound case could record its
  // Stop only if the sound is running at this point.
  ASSERT_TRUE(SourceOf("GPSound").isPlaying());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    recorder_.heard.clear();
    c.act();
    engine::AudioSource& source = SourceOf(c.object);
    ASSERT_EQ(recorder_.heard.size(), 1u);
    EXPECT_EQ(recorder_.heard[0].kind, c.kind);
    EXPECT_EQ(recorder_.heard[0].source, &source);
    if (c.kind == Kind::Play) {
      EXPECT_EQ(recorder_.heard[0].clip, std::string(c.object) + " clip");
    }
    EXPECT_EQ(source.isPlaying(), c.kind == Kind::Play);
  }
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(AudioTest, ClickStartedWhileSoundingRestartsAndStoppingSilenceIsHarmless) {
  audio::PlayButtonClick();
  // At 0.6 s the first click is still sounding, so the second call meets a busy source. The
  // restarted clip is then 0.6 s into its 1 s at the check.
  engine_.RunSeconds(0.6);
  audio::PlayButtonClick();
  engine_.RunSeconds(0.6);
  // 1.2 s after the first start of a 1 s click: only a restart keeps it sounding.
  EXPECT_TRUE(SourceOf("buttonclick").isPlaying());

  // The first stop ends the sound that began on awake. The recording is then cleared, so the
  // second stop is judged alone and must send nothing.
  audio::StopGameplaySound();
  recorder_.heard.clear();
  audio::StopGameplaySound();
  EXPECT_TRUE(recorder_.heard.empty());
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(AudioTest, MissingSoundObjectIsLoggedNotFatal) {
  engine::Destroy(*engine::Find("LevelFailsound"));
  // The step lets the destruction take effect, so the lookup by name finds nothing when the sound
  // is asked for.
  engine_.Step(1.0 / 60);
  audio::PlayLevelFailSound();
  EXPECT_TRUE(recorder_.heard.empty());
  EXPECT_EQ(log_.Count("LevelFailsound"), 1);
}

}  // namespace
