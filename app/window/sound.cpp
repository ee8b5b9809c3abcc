/*
 * Makes the game's sounds in code and mixes them for SDL. Render builds a clip from its name with
 * a Writer, SamplesOf keeps the result, and Start puts it into one of a fixed set of voices. SDL
 * then calls Mix from its audio thread, which adds up the live voices and the engine note. The
 * voices are shared between the two threads, so code outside the callback changes them only under
 * the device lock, while the engine's values and the mute flag are loaded one by one. The play
 * calls return early when no device could be opened.
 */
#include "app/window/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/settings.h"

namespace app::window {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
constexpr float kRateF = static_cast<float>(Sound::kRate);

// Twelve semitones double the frequency: 0 gives 440 Hz, 12 gives 880 and -12 gives 220.
float Note(float semitonesFromA4) {
  return 440.0f * std::exp2(semitonesFromA4 / 12.0f);
}

// A small, seeded noise source: the same cues every run.
struct Noise {
  // Must not be zero, since the shifts below would then give zero for ever.
  std::uint32_t s = 0x9e3779b9u;
  float operator()() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Maps the 32-bit value onto -1 to 1.
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

// A mono buffer of fixed length that sounds are added into, so they may overlap in any order.
// Whatever runs past the end is cut off, and the sum may pass 1 until Normalise is called.
struct Writer {
  std::vector<float> out;
  explicit Writer(float seconds) : out(static_cast<std::size_t>(seconds * kRateF), 0.0f) {}

  // A tone from `start` for `length` seconds: harmonics give it body, an attack and an
  // exponential decay its shape.
  void Tone(float start, float length, float freq, float gain, float decay = 6.0f,
            float harmonics = 0.3f, float attack = 0.004f, float slide = 0.0f) {
    const std::size_t from = static_cast<std::size_t>(start * kRateF);
    const std::size_t n = static_cast<std::size_t>(length * kRateF);
    float phase = 0.0f;
    for (std::size_t i = 0; i < n && from + i < out.size(); ++i) {
      const float t = static_cast<float>(i) / kRateF;
      // `slide` is the share of the pitch gained or lost by the end: 330 Hz with -0.15 ends at
      // 280.5 Hz.
      const float f = freq * (1.0f + slide * t / length);
      // Adding up the phase step by step keeps the wave unbroken while the pitch slides, and
      // dropping whole turns keeps the float precise.
      phase += f / kRateF;
      phase -= std::floor(phase);
      // Ramp up, decay, and a fade over the last 10 ms, so the tone starts and ends at zero
      // without a click.
      const float env =
          std::min(1.0f, t / attack) * std::exp(-decay * t) * std::min(1.0f, (length - t) / 0.01f);
      const float x = std::sin(kTau * phase) + harmonics * std::sin(2.0f * kTau * phase) +
                      harmonics * 0.5f * std::sin(3.0f * kTau * phase);
      out[from + i] += gain * env * x;
    }
  }
  // Like Tone, but with a steady pitch and a fixed 5 ms attack.
  void Square(float start, float length, float freq, float gain, float decay = 3.0f) {
    const std::size_t from = static_cast<std::size_t>(start * kRateF);
    const std::size_t n = static_cast<std::size_t>(length * kRateF);
    float phase = 0.0f;
    for (std::size_t i = 0; i < n && from + i < out.size(); ++i) {
      const float t = static_cast<float>(i) / kRateF;
      phase += freq / kRateF;
      phase -= std::floor(phase);
      const float env =
          std::min(1.0f, t / 0.005f) * std::exp(-decay * t) * std::min(1.0f, (length - t) / 0.01f);
      // A soft square: odd harmonics only, rolled off.
      const float x = std::sin(kTau * phase) + std::sin(3 * kTau * phase) / 3.0f +
                      std::sin(5 * kTau * phase) / 6.0f;
      out[from + i] += gain * env * x;
    }
  }
  // One routine for two sounds: `tone` above zero makes a drum at that pitch, and zero makes bare
  // noise. There is no fade at the end, so decay times length sets how quiet it gets: a kick of 14
  // over 0.3 s ends near 0.015.
  void Hit(float start, float length, float gain, float decay, float tone, Noise& noise) {
    const std::size_t from = static_cast<std::size_t>(start * kRateF);
    const std::size_t n = static_cast<std::size_t>(length * kRateF);
    float low = 0.0f, phase = 0.0f;
    for (std::size_t i = 0; i < n && from + i < out.size(); ++i) {
      const float t = static_cast<float>(i) / kRateF;
      const float env = std::exp(-decay * t);
      // A simple low-pass filter that moves a fifth of the way to each new noise value, which
      // dulls the hiss under a drum.
      low += 0.2f * (noise() - low);
      float x = tone > 0.0f ? low : noise();
      // The pitch starts at three times `tone` and settles within a fraction of a second: for 55
      // Hz it is 165 at first and about 60 after 0.1 s.
      if (tone > 0.0f) {
        // A drum: a falling tone under the noise.
        phase += tone * (1.0f + 2.0f * std::exp(-30.0f * t)) / kRateF;
        x = 0.3f * x + std::sin(kTau * phase);
      }
      out[from + i] += gain * env * x;
    }
  }
  // Scales the loudest sample to `peak`. It belongs after the last layer, as anything added later
  // could go over. The tiny starting value avoids dividing by zero on a silent buffer.
  void Normalise(float peak) {
    float top = 1e-6f;
    for (float v : out) top = std::max(top, std::abs(v));
    for (float& v : out) v = v / top * peak;
  }
};

// A loop of eight bars: drums, bass, chords and a tune over four chords, in one of four
// feels: the race's drive, the stunt levels' rock, the menus' calm and the dance's disco.
enum class Feel { Race, Rock, Calm, Disco };
struct Song {
  float bpm;
  Feel feel;
  std::array<std::array<float, 3>, 4> chords;  // semitones from A4
  // Bass notes, one for each chord and also in semitones from A4.
  std::array<float, 4> roots;
  // Sixteen half-beat notes, which is two bars of tune.
  std::array<float, 16> tune;
};

// Writes the song bar by bar, layering drums and bass for the feel, then held chords, then the
// tune. The result is cut to whole bars so that it can loop.
std::vector<float> Music(const Song& song) {
  const float beat = 60.0f / song.bpm;
  constexpr int kBars = 8;
  // Eight bars of four beats: at 128 beats a minute a beat is 0.469 s, so the loop lasts 15 s.
  Writer w(kBars * 4 * beat);
  Noise noise;
  for (int bar = 0; bar < kBars; ++bar) {
    // The four chords go round twice in the eight bars.
    const auto c = static_cast<std::size_t>(bar % 4);
    const float t0 = static_cast<float>(bar) * 4 * beat;
    const float root = song.roots[c];
    for (int b = 0; b < 4; ++b) {
      const float t = t0 + static_cast<float>(b) * beat;
      switch (song.feel) {
        case Feel::Race:
          w.Hit(t, 0.3f, 0.9f, 14.0f, 55.0f, noise);                  // kick
          // An odd `b` is the second or fourth beat, the usual backbeat.
          if (b % 2 == 1) w.Hit(t, 0.2f, 0.35f, 22.0f, 0.0f, noise);  // snare
          w.Hit(t + beat * 0.5f, 0.05f, 0.12f, 90.0f, 0.0f, noise);   // hat
          w.Tone(t, beat * 0.9f, Note(root), 0.45f, 3.0f, 0.5f);      // bass
          w.Tone(t + beat * 0.5f, beat * 0.4f, Note(root + 12), 0.25f, 6.0f, 0.5f);
          break;
        case Feel::Rock:
          if (b % 2 == 0) w.Hit(t, 0.3f, 0.95f, 12.0f, 50.0f, noise);
          // An extra kick halfway between the second and third beats.
          if (b == 1) w.Hit(t + beat * 0.5f, 0.25f, 0.6f, 14.0f, 50.0f, noise);
          if (b % 2 == 1) w.Hit(t, 0.25f, 0.5f, 16.0f, 0.0f, noise);
          for (float e : {0.0f, 0.5f}) {
            w.Hit(t + beat * e, 0.04f, 0.1f, 110.0f, 0.0f, noise);
            w.Square(t + beat * e, beat * 0.45f, Note(root), 0.3f, 4.0f);  // driving bass
          }
          break;
        case Feel::Calm:
          if (b == 0) w.Hit(t, 0.3f, 0.5f, 10.0f, 60.0f, noise);
          w.Hit(t, 0.04f, 0.06f, 120.0f, 0.0f, noise);
          if (b % 2 == 0) w.Tone(t, beat * 1.8f, Note(root), 0.4f, 1.5f, 0.3f);
          for (int k = 0; k < 2; ++k) {  // an arpeggio of the chord
            // Eight steps over three notes run 0, 1, 2, 0, 1, 2, 0, 1, and start again at 0 in the
            // next bar.
            const float n = song.chords[c][static_cast<std::size_t>((b * 2 + k) % 3)];
            w.Tone(t + beat * 0.5f * static_cast<float>(k), beat * 0.6f, Note(n), 0.16f, 4.0f,
                   0.15f);
          }
          break;
        case Feel::Disco:
          w.Hit(t, 0.25f, 0.9f, 16.0f, 58.0f, noise);
          if (b % 2 == 1) w.Hit(t, 0.2f, 0.4f, 20.0f, 0.0f, noise);
          w.Hit(t + beat * 0.5f, 0.12f, 0.18f, 30.0f, 0.0f, noise);  // open hat
          w.Tone(t, beat * 0.4f, Note(root), 0.4f, 5.0f, 0.5f);
          w.Tone(t + beat * 0.5f, beat * 0.4f, Note(root + 12), 0.35f, 5.0f, 0.5f);
          break;
      }
    }
    const float pad = song.feel == Feel::Rock ? 0.07f : 0.09f;
    // The chord an octave down, held for the whole bar, with a slow attack so that it swells in
    // behind the drums.
    for (float n : song.chords[c]) w.Tone(t0, 4 * beat, Note(n - 12), pad, 0.6f, 0.2f, 0.08f);
    // The first two bars of the loop have no tune.
    if (bar >= 2) {
      for (int k = 0; k < 8; ++k) {
        // Even bars play notes 0 to 7 and odd bars 8 to 15: bar 3 with k = 2 reads note 10.
        const float note = song.tune[static_cast<std::size_t>((bar % 2) * 8 + k)];
        if (song.feel == Feel::Calm) {
          // The calm feel plays every other note and holds it about twice as long.
          if (k % 2 == 0) w.Tone(t0 + k * beat * 0.5f, beat * 0.9f, Note(note), 0.14f, 2.5f, 0.2f);
        } else {
          w.Square(t0 + static_cast<float>(k) * beat * 0.5f, beat * 0.45f, Note(note), 0.12f, 5.0f);
        }
      }
    }
  }
  w.Normalise(0.6f);
  return w.out;
}

// Am, F, C, G at 128 beats a minute.
constexpr Song kRaceSong{128.0f,
                         Feel::Race,
                         {{{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}}},
                         {-24, -28, -21, -26},
                         {12, 15, 19, 17, 15, 12, 10, 12, 8, 12, 15, 14, 12, 10, 7, 10}};
// Em, C, G, D at 116: rock for the stunts.
constexpr Song kStuntSong{116.0f,
                          Feel::Rock,
                          {{{-5, -2, 2}, {-9, -5, -2}, {-2, 2, 5}, {-7, -3, 0}}},
                          {-29, -33, -26, -31},
                          {7, 10, 14, 12, 10, 7, 5, 7, 3, 7, 10, 9, 7, 5, 2, 5}};
// C, Am, F, G at 96: the menus.
constexpr Song kMenuSong{96.0f,
                         Feel::Calm,
                         {{{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}}},
                         {-21, -24, -28, -26},
                         {15, 19, 22, 19, 12, 15, 19, 15, 8, 12, 15, 12, 10, 14, 17, 14}};
// Dm, G, C, A at 124: the dance.
constexpr Song kDanceSong{124.0f,
                          Feel::Disco,
                          {{{5, 8, 12}, {-2, 2, 5}, {3, 7, 10}, {0, 4, 7}}},
                          {-19, -26, -21, -24},
                          {17, 20, 24, 20, 17, 15, 14, 15, 12, 15, 19, 15, 12, 11, 12, 16}};

}  // namespace

// Picks a recipe by name, layers it in a Writer and scales it to a set peak. The noise starts from
// the same seed on each call, so a name gives the same samples every time, which is what lets
// SamplesOf keep them.
std::vector<float> Sound::Render(const std::string& name) {
  Noise noise;
  if (name == "raceMusic") return Music(kRaceSong);
  if (name == "GPSound") return Music(kStuntSong);
  if (name == "stuntMenuMusic") return Music(kMenuSong);
  if (name == "Dancesound") return Music(kDanceSong);
  // These names share another clip's recipe. SamplesOf still stores them under their own name.
  if (name == "LevelCompleteSound") return Render("levelComplete");
  if (name == "LevelFailsound") return Render("levelFailed");
  if (name == "landing") {
    // A heavy thud: a falling low tone under a burst of noise, and a rattle after.
    Writer w(0.5f);
    w.Hit(0.0f, 0.45f, 1.0f, 9.0f, 42.0f, noise);
    w.Hit(0.0f, 0.12f, 0.3f, 35.0f, 0.0f, noise);
    w.Hit(0.09f, 0.2f, 0.15f, 25.0f, 0.0f, noise);
    w.Normalise(0.85f);
    return w.out;
  }
  if (name == "crash") {
    // Metal on the ground: noise and clanging partials that ring on.
    Writer w(1.2f);
    w.Hit(0.0f, 1.1f, 0.8f, 3.5f, 0.0f, noise);
    w.Hit(0.0f, 0.4f, 0.8f, 8.0f, 50.0f, noise);
    // The partials are not whole multiples of one another, so they clang like metal instead of
    // blending into one note.
    for (float f : {310.0f, 523.0f, 787.0f, 1190.0f}) w.Tone(0.0f, 1.0f, f, 0.18f, 4.0f, 0.0f);
    w.Normalise(0.85f);
    return w.out;
  }
  if (name == "barrierKnock") {
    // A hollow plastic knock.
    Writer w(0.25f);
    w.Hit(0.0f, 0.03f, 0.4f, 150.0f, 0.0f, noise);
    // The main knock, sagging by 15 percent, with a higher and shorter tap on top.
    w.Tone(0.0f, 0.22f, 330.0f, 0.6f, 28.0f, 0.4f, 0.001f, -0.15f);
    w.Tone(0.0f, 0.12f, 740.0f, 0.25f, 45.0f, 0.0f, 0.001f);
    w.Normalise(0.75f);
    return w.out;
  }
  if (name == "footballKick") {
    // A boot on a ball: a short pop and a bounce.
    Writer w(0.3f);
    w.Hit(0.0f, 0.05f, 0.6f, 90.0f, 0.0f, noise);
    // The thump falls from 150 to 105 Hz; the quieter tone at 0.18 s is the bounce.
    w.Tone(0.0f, 0.12f, 150.0f, 0.7f, 30.0f, 0.2f, 0.001f, -0.3f);
    w.Tone(0.18f, 0.08f, 170.0f, 0.25f, 40.0f, 0.2f, 0.001f);
    w.Normalise(0.7f);
    return w.out;
  }
  if (name == "click" || name == "crossButton" || name == "settingsClick") {
    Writer w(0.08f);
    w.Hit(0.0f, 0.02f, 0.5f, 200.0f, 0.0f, noise);
    // The three clicks differ in pitch only.
    const float f = name == "click" ? 1600.0f : name == "crossButton" ? 900.0f : 2200.0f;
    w.Tone(0.0f, 0.06f, f, 0.6f, 60.0f, 0.1f, 0.001f);
    w.Normalise(0.7f);
    return w.out;
  }
  if (name == "checkPoint") {
    Writer w(0.8f);
    w.Tone(0.0f, 0.7f, Note(19), 0.6f, 5.0f, 0.15f);
    // Seven semitones above the first note, and starting while that one still rings.
    w.Tone(0.12f, 0.68f, Note(26), 0.6f, 5.0f, 0.15f);
    w.Normalise(0.7f);
    return w.out;
  }
  if (name == "firstLap" || name == "secondLap" || name == "thirdLap") {
    // One more rising note for each lap. With four, the last starts at 0.39 s and ends at 0.99,
    // inside the 1.2 s buffer.
    const int notes = name == "firstLap" ? 2 : name == "secondLap" ? 3 : 4;
    Writer w(1.2f);
    constexpr std::array<float, 4> kUp = {12, 16, 19, 24};
    for (int k = 0; k < notes; ++k) {
      w.Tone(0.13f * static_cast<float>(k), 0.6f, Note(kUp[static_cast<std::size_t>(k)]), 0.5f,
             4.0f, 0.2f);
    }
    w.Normalise(0.7f);
    return w.out;
  }
  if (name == "finalLap") {
    // A fanfare: two short calls and a held chord.
    Writer w(1.5f);
    for (float t : {0.0f, 0.16f}) w.Square(t, 0.12f, Note(7), 0.4f, 4.0f);
    for (float n : {7.0f, 11.0f, 14.0f, 19.0f}) w.Square(0.34f, 1.1f, Note(n), 0.25f, 1.6f);
    w.Normalise(0.75f);
    return w.out;
  }
  if (name == "hurryUp" || name == "tenSecondsLeft") {
    // A siren: quick alternating high notes.
    Writer w(1.2f);
    for (int k = 0; k < 8; ++k) {
      // Starts are 0.14 s apart and notes last 0.12, so each is cleanly separated. The eighth ends
      // at 1.10 s.
      w.Square(static_cast<float>(k) * 0.14f, 0.12f, k % 2 == 0 ? Note(24) : Note(19), 0.4f, 2.0f);
    }
    w.Normalise(0.65f);
    return w.out;
  }
  if (name == "levelComplete") {
    Writer w(2.4f);
    constexpr std::array<float, 5> kWin = {0, 4, 7, 12, 16};
    for (std::size_t k = 0; k < kWin.size(); ++k) {
      w.Tone(0.12f * static_cast<float>(k), 0.5f, Note(kWin[k]), 0.45f, 4.0f, 0.3f);
    }
    // The closing chord enters at 0.65 s, after the last of the five rising notes has begun at
    // 0.48.
    for (float n : {12.0f, 16.0f, 19.0f, 24.0f}) w.Tone(0.65f, 1.7f, Note(n), 0.3f, 1.5f, 0.3f);
    w.Hit(0.65f, 0.4f, 0.4f, 8.0f, 60.0f, noise);
    w.Normalise(0.75f);
    return w.out;
  }
  if (name == "levelFailed" || name == "betterLuck") {
    // Down by semitones, the last one sliding flat.
    Writer w(2.0f);
    constexpr std::array<float, 3> kDown = {-2, -3, -4};
    for (std::size_t k = 0; k < kDown.size(); ++k) {
      w.Square(0.32f * static_cast<float>(k), 0.3f, Note(kDown[k] - 12), 0.4f, 1.5f);
    }
    // Carries on from the loop: the next semitone down, at 3 * 0.32 = 0.96 s, but longer and
    // sinking by 6 percent.
    w.Tone(0.96f, 0.9f, Note(-17), 0.5f, 1.2f, 0.5f, 0.01f, -0.06f);
    w.Normalise(0.7f);
    return w.out;
  }
  // Any other clip: a soft blip whose pitch comes from its name.
  std::uint32_t h = 2166136261u;
  // An FNV-1a hash, so a name always gets the same pitch; the unsigned overflow is intended. Its
  // remainder by 25 picks 0 to 24 semitones above 220 Hz, up to 880.
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  Writer w(0.3f);
  w.Tone(0.0f, 0.28f, 220.0f * std::exp2(static_cast<float>(h % 25) / 12.0f), 0.5f, 10.0f, 0.3f);
  w.Normalise(0.5f);
  return w.out;
}

Sound::Sound() {
  // Only a stored 1 means muted; any other value leaves the sound on.
  muted_ = engine::Settings::GetInt(kMutedKey) == 1;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &Sound::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // The mixer works at our rate; SDL converts to the device's.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  // The audio subsystem is given back here because the destructor does so only when a device was
  // opened.
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // SDL opens a device paused, so the callback starts only now that the setup is done.
  SDL_PauseAudioDevice(device_, 0);
}

Sound::~Sound() {
  if (device_ != 0) {
    // Closing the device ends the callbacks first, so Mix cannot run on members that are being
    // destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

// Renders a clip the first time it is wanted and shares it from then on, so voices playing it hold
// no copies. Rendering happens before Start takes the lock, so a long piece does not hold up the
// mixer.
Sound::Samples Sound::SamplesOf(const std::string& name) {
  auto it = cache_.find(name);
  if (it == cache_.end()) {
    it = cache_.emplace(name, std::make_shared<const std::vector<float>>(Render(name))).first;
  }
  return it->second;
}

// Plays as the source's main voice, so a second call for the same source replaces the first
// instead of doubling it. Music is held lower than effects: at volume 0.5 it gets 0.175.
void Sound::Play(const engine::AudioSource& source, const engine::AudioClip& clip) {
  if (device_ == 0) return;
  const bool music =
      clip.name == "raceMusic" || clip.name == "GPSound" || clip.name == "Dancesound";
  const float gain = music ? 0.35f : 0.6f;
  Start(&source, SamplesOf(clip.name), gain * std::clamp(source.volume, 0.0f, 1.0f), true,
        source.loop);
}

// Not a main voice, so shots from one source can overlap, and Stop leaves them to ring out.
void Sound::PlayOneShot(const engine::AudioSource& source, const engine::AudioClip& clip) {
  if (device_ == 0) return;
  Start(&source, SamplesOf(clip.name), 0.6f * std::clamp(source.volume, 0.0f, 1.0f), false, false);
}

// Ends only what Play started for this source. The samples stay with the voice until its slot is
// used again.
void Sound::Stop(const engine::AudioSource& source) {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  for (Voice& v : voices_) {
    if (v.live && v.main && v.owner == &source) v.live = false;
  }
  SDL_UnlockAudioDevice(device_);
}

// Zero plays the higher, longer "go" and any other number the beep. These two clips are written
// here and not by Render, and both are stored together, so checking for one is enough.
void Sound::Countdown(int number) {
  if (device_ == 0) return;
  static const std::string kBeep = "countdownBeep", kGo = "countdownGo";
  if (cache_.find(kBeep) == cache_.end()) {
    Writer beep(0.25f);
    beep.Square(0.0f, 0.22f, Note(12), 0.5f, 6.0f);
    cache_.emplace(kBeep, std::make_shared<const std::vector<float>>(std::move(beep.out)));
    Writer go(0.7f);
    go.Square(0.0f, 0.65f, Note(24), 0.5f, 2.5f);
    go.Tone(0.0f, 0.65f, Note(12), 0.3f, 2.5f);
    cache_.emplace(kGo, std::make_shared<const std::vector<float>>(std::move(go.out)));
  }
  Start(this, cache_[number == 0 ? kGo : kBeep], 0.5f, false, false);
}

// Sets the targets that Mix hands to the engine voice. At full speed without nitro the pitch is 48
// + 120 = 168 Hz and the gain 0.16; when not running only the gain drops to zero.
void Sound::SetEngine(bool running, float speedShare, bool nitro) {
  const float share = std::clamp(speedShare, 0.0f, 1.2f);
  enginePitch_ = 48.0f + 120.0f * share + (nitro ? 25.0f : 0.0f);
  engineGain_ = running ? 0.10f + 0.06f * share : 0.0f;
  engineRough_ = 0.3f;
}

// Writes the same three values as SetEngine, so whichever was called last is heard.
void Sound::SetLevelEngine(const EngineNote& note) {
  const EngineVoice::Tone tone = EngineVoice::OfLevel(note);
  enginePitch_ = tone.pitch;
  engineGain_ = tone.gain;
  engineRough_ = tone.roughness;
}

// All cues share one owner but are not main voices, so they overlap freely.
void Sound::Cue(const std::string& name, float strength) {
  if (device_ == 0) return;
  Start(&cueOwner_, SamplesOf(name), 0.7f * std::clamp(strength, 0.0f, 1.0f), false, false);
}

void Sound::SetMenuMusic(bool on) {
  // Repeating the current state does nothing, so a caller may set it often without restarting the
  // tune.
  if (device_ == 0 || on == menuMusic_) return;
  menuMusic_ = on;
  if (on) {
    Start(&menuOwner_, SamplesOf("stuntMenuMusic"), 0.3f, true, true);
    return;
  }
  SDL_LockAudioDevice(device_);
  for (Voice& v : voices_) {
    if (v.live && v.owner == &menuOwner_) v.live = false;
  }
  SDL_UnlockAudioDevice(device_);
}

// Pitch follows mostly the wheels, loudness and roughness mostly the throttle. Wheels and throttle
// both at 1 give 146 Hz, gain 0.19 and roughness 0.8; at rest with the engine running it is 36 Hz,
// 0.05 and 0.25.
EngineVoice::Tone EngineVoice::OfLevel(const EngineNote& note) {
  Tone t;
  const float revs = std::clamp(note.wheelShare, 0.0f, 1.3f);
  const float open = std::clamp(note.throttle, 0.0f, 1.0f);
  t.pitch = 36.0f + 84.0f * revs + 26.0f * open + (note.nitro ? 14.0f : 0.0f);
  t.gain = note.running ? 0.05f + 0.05f * revs + 0.09f * open : 0.0f;
  t.roughness = 0.25f + 0.55f * open;
  return t;
}

// Adds the engine to what is already in `out`. Level, pitch, roughness and phase carry over
// between calls, so the note runs on unbroken from one buffer to the next.
void EngineVoice::Render(float* out, int samples, const Tone& tone) {
  for (int i = 0; i < samples; ++i) {
    // Each sample closes a tiny part of the gap to the target, about 2000 samples for most of it,
    // so sudden changes from the game make no click.
    level_ += (tone.gain - level_) * 0.0005f;
    freq_ += (tone.pitch - freq_) * 0.0008f;
    rough_ += (tone.roughness - rough_) * 0.0005f;
    // Nothing is worked out when the level is this low, but the smoothing above still runs, so the
    // engine can fade in again.
    if (level_ < 1e-4f) continue;
    phase_ += freq_ / kRateF;
    phase_ -= std::floor(phase_);
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    const float n = static_cast<float>(seed_) / 2147483648.0f - 1.0f;
    // Heavy smoothing turns the hiss into a rumble; the factor of 2.2 below makes up for the
    // loudness this takes away.
    noise_ += 0.05f * (n - noise_);
    const float p = kTau * phase_;
    // Each firing is a pulse: the growl is louder on the pulse, and rougher with the load.
    const float pulse = 0.6f + 0.4f * std::sin(p);
    // The sines are whole multiples of one phase, so the wave stays joined when the phase wraps.
    // Only the last two terms grow with the roughness.
    const float x = 0.6f * std::sin(p) + 0.35f * std::sin(2 * p) + 0.2f * std::sin(3 * p + 0.5f) +
                    0.12f * rough_ * std::sin(5 * p) + 2.2f * rough_ * pulse * noise_;
    out[i] += level_ * x;
  }
}

void Sound::ToggleMuted() {
  muted_ = !muted_;
  engine::Settings::SetInt(kMutedKey, muted_ ? 1 : 0);
}

// Looks for a slot in order: the owner's own main voice, then a free one, then a busy one. It
// takes ownership of a share of the samples, which keeps them alive while they play.
void Sound::Start(const void* owner, Samples samples, float gain, bool main, bool loop) {
  // Empty clips are refused here because Mix reads a looping voice from index 0 without checking
  // again.
  if (device_ == 0 || !samples || samples->empty()) return;
  SDL_LockAudioDevice(device_);
  Voice* slot = nullptr;
  for (Voice& v : voices_) {
    if (main && v.live && v.main && v.owner == owner) slot = &v;
  }
  for (Voice& v : voices_) {
    if (slot == nullptr && !v.live) slot = &v;
  }
  if (slot == nullptr) {  // all busy: the one nearest its end gives way
    slot = &voices_[0];
    for (Voice& v : voices_) {
      // Compares samples still to play: a voice with 1000 left gives way before one with 4000.
      if (!v.loop && v.samples->size() - v.at < slot->samples->size() - slot->at) slot = &v;
    }
  }
  // The old samples are let go outside the mixer's hands.
  Samples old = std::move(slot->samples);
  *slot = Voice{owner, std::move(samples), 0, gain, true, main, loop};
  SDL_UnlockAudioDevice(device_);
}

// SDL counts in bytes, so 4096 bytes are 1024 float samples. `self` is the userdata set in the
// constructor.
void Sound::Callback(void* self, Uint8* stream, int bytes) {
  static_cast<Sound*>(self)->Mix(reinterpret_cast<float*>(stream),
                                 bytes / static_cast<int>(sizeof(float)));
}

// Runs on SDL's audio thread, with the device lock already held by SDL, so it takes no lock
// itself.
void Sound::Mix(float* out, int samples) {
  // SDL does not clear the buffer, and everything after this adds to it.
  std::fill(out, out + samples, 0.0f);
  for (Voice& v : voices_) {
    if (!v.live) continue;
    const std::vector<float>& s = *v.samples;
    for (int i = 0; i < samples; ++i) {
      // Checked before each read, so a loop can wrap in the middle of a buffer, and a finished
      // voice leaves the rest untouched.
      if (v.at >= s.size()) {
        if (!v.loop) {
          v.live = false;
          break;
        }
        v.at = 0;
      }
      out[i] += v.gain * s[v.at++];
    }
  }
  engine_.Render(out, samples, {enginePitch_.load(), engineGain_.load(), engineRough_.load()});
  const bool quiet = muted_.load();
  // Muting acts on the finished mix, so the voices keep moving and music resumes further on. The
  // clamp holds the sum of many voices within the range of the output.
  for (int i = 0; i < samples; ++i) out[i] = quiet ? 0.0f : std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace app::window
