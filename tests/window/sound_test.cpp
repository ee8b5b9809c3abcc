// The synthesised sound: cues that sound different from each other, and music that is music.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/window/sound.h"
#include "engine/settings.h"
#include "engine/settings_store.h"

namespace {

using app::window::Sound;

struct Features {
  float seconds = 0.0f;
  float peak = 0.0f;
  float crossingsPerSecond = 0.0f;  // a rough pitch
};

Features Measure(const std::vector<float>& s) {
  Features f;
  f.seconds = static_cast<float>(s.size()) / Sound::kRate;
  int crossings = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    EXPECT_TRUE(std::isfinite(s[i]));
    f.peak = std::max(f.peak, std::abs(s[i]));
    if (i > 0 && (s[i - 1] < 0.0f) != (s[i] < 0.0f)) ++crossings;
  }
  f.crossingsPerSecond = static_cast<float>(crossings) / std::max(f.seconds, 1e-3f);
  return f;
}

TEST(SoundTest, EachCueHasACharacterOfItsOwn) {
  const std::vector<std::string> cues = {"click",   "checkPoint",    "firstLap",    "finalLap",
                                         "hurryUp", "levelComplete", "levelFailed", "landing",
                                         "crash",   "barrierKnock",  "footballKick"};
  std::vector<Features> seen;
  for (const std::string& cue : cues) {
    SCOPED_TRACE(cue);
    const Features f = Measure(Sound::Render(cue));
    EXPECT_GT(f.peak, 0.2f);
    EXPECT_LE(f.peak, 1.0f);
    seen.push_back(f);
  }
  EXPECT_LT(seen[0].seconds, 0.15f);  // a click is short
  EXPECT_GT(seen[5].seconds, 1.5f);   // a win is celebrated
  // Any two cues differ clearly in length or in pitch.
  for (std::size_t i = 0; i < seen.size(); ++i) {
    for (std::size_t k = i + 1; k < seen.size(); ++k) {
      const float length =
          std::abs(seen[i].seconds - seen[k].seconds) / std::max(seen[i].seconds, seen[k].seconds);
      const float pitch = std::abs(seen[i].crossingsPerSecond - seen[k].crossingsPerSecond) /
                          std::max(seen[i].crossingsPerSecond, seen[k].crossingsPerSecond);
      EXPECT_TRUE(length > 0.15f || pitch > 0.15f) << cues[i] << " and " << cues[k];
    }
  }
  // The win climbs and the loss falls: compare the pitch of their first and last thirds.
  auto thirds = [](const std::vector<float>& s) {
    const std::size_t third = s.size() / 3;
    const Features a = Measure({s.begin(), s.begin() + static_cast<long>(third)});
    const Features b = Measure({s.end() - static_cast<long>(third), s.end()});
    return std::pair{a.crossingsPerSecond, b.crossingsPerSecond};
  };
  const auto [winStart, winEnd] = thirds(Sound::Render("levelComplete"));
  const auto [lossStart, lossEnd] = thirds(Sound::Render("levelFailed"));
  EXPECT_GT(winEnd, winStart);
  EXPECT_LT(lossEnd, lossStart);
}

// The race, the stunt levels, the stunt menus and the dance each have a loop of their own.
TEST(SoundTest, EachMusicIsALoopWithABeatNotADrone) {
  const std::vector<std::string> songs = {"raceMusic", "GPSound", "stuntMenuMusic", "Dancesound"};
  std::vector<std::vector<float>> heard;
  for (const std::string& song : songs) {
    SCOPED_TRACE(song);
    const std::vector<float> music = Sound::Render(song);
    const Features f = Measure(music);
    EXPECT_GT(f.seconds, 10.0f);
    EXPECT_LE(f.peak, 1.0f);
    // Loudness in windows of 20 ms rises and falls with the beat.
    const std::size_t window = Sound::kRate / 50;
    std::vector<float> loudness;
    for (std::size_t at = 0; at + window <= music.size(); at += window) {
      float sum = 0.0f;
      for (std::size_t i = at; i < at + window; ++i) sum += music[i] * music[i];
      loudness.push_back(std::sqrt(sum / static_cast<float>(window)));
    }
    float mean = 0.0f;
    for (float l : loudness) mean += l;
    mean /= static_cast<float>(loudness.size());
    float spread = 0.0f;
    for (float l : loudness) spread += (l - mean) * (l - mean);
    spread = std::sqrt(spread / static_cast<float>(loudness.size()));
    EXPECT_GT(spread / mean, 0.25f);
    // It ends where it can start again: no click at the loop point.
    EXPECT_LT(std::abs(music.back() - music.front()), 0.2f);
    heard.push_back(music);
  }
  // No two are the same loop: they differ sample by sample over their first seconds.
  for (std::size_t i = 0; i < heard.size(); ++i) {
    for (std::size_t k = i + 1; k < heard.size(); ++k) {
      float differ = 0.0f;
      for (std::size_t at = 0; at < 5 * Sound::kRate; ++at) {
        differ += std::abs(heard[i][at] - heard[k][at]);
      }
      EXPECT_GT(differ / (5.0f * Sound::kRate), 0.02f) << songs[i] << " and " << songs[k];
    }
  }
}

// The sound's on/off is the player's choice and outlasts the run.
TEST(SoundTest, TurningTheSoundOffIsStored) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto store = engine::SettingsStore::InMemory();
  engine::Settings::Use(store.get());
  {
    Sound sound;
    EXPECT_FALSE(sound.muted());
    sound.ToggleMuted();
    EXPECT_TRUE(sound.muted());
    EXPECT_EQ(engine::Settings::GetInt(Sound::kMutedKey), 1);
  }
  {
    Sound again;  // the next start of the game
    EXPECT_TRUE(again.muted());
    again.ToggleMuted();
    EXPECT_EQ(engine::Settings::GetInt(Sound::kMutedKey), 0);
  }
  engine::Settings::Use(nullptr);
}

}  // namespace
