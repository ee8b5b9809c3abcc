#pragma once

#include <string_view>

// Scene objects that carry their own audio source with a preset clip. They are looked up by
// name when used, so each scene that uses one must hold it.
namespace audio {

inline constexpr std::string_view kButtonClick = "buttonclick";
inline constexpr std::string_view kGameplaySound = "GPSound";
inline constexpr std::string_view kLevelCompleteSound = "LevelCompleteSound";
inline constexpr std::string_view kLevelFailSound = "LevelFailsound";

// The one click of every screen: the cue player's click and the "buttonclick" object's clip.
inline constexpr std::string_view kClickClip = "click";
inline constexpr float kClickSeconds = 0.2f;

// Plays the object's clip from its beginning, cutting off that same source if it still plays.
void StartSound(std::string_view objectName);
void StopSound(std::string_view objectName);

inline void PlayButtonClick() {
  StartSound(kButtonClick);
}
inline void StopGameplaySound() {
  StopSound(kGameplaySound);
}
inline void PlayLevelCompleteSound() {
  StartSound(kLevelCompleteSound);
}
inline void PlayLevelFailSound() {
  StartSound(kLevelFailSound);
}

}  // namespace audio
