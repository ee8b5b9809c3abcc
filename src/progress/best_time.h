#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A level's best time as the player reads it, and as it is stored.
namespace progress {

// "Best 0:23.4", or "New best 0:21.9" when just beaten: minutes, seconds, tenths.
std::string BestTimeText(float seconds, bool isNew);
// The stored best time of the level `scene` ("BestTimeLevelloop3"), when there is one.
std::optional<float> StoredBestTime(std::string_view scene);
// The stored best time when it stands for the course the level has now: its ghost, stored
// with it, was driven on the course of fingerprint `course`. A best with a damaged ghost, or
// one of another course, no longer counts.
std::optional<float> StandingBestTime(std::string_view scene, std::uint64_t course);

}  // namespace progress
