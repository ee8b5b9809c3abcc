#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The player's best run of a level as a ghost can replay it: the bus's pose at a fixed rate
// from the objective's OK to the finish, and the course it was driven on. Stored compressed: each
// value quantised, then only how far it strays from where the two samples before it point,
// in a few bytes at most.
namespace progress {

struct GhostPose {
  float x = 0.0f, y = 0.0f;       // the middle of the body, metres
  float angle = 0.0f;             // radians, nose up positive, not wrapped: it counts whole turns
  float wheel[2] = {0.0f, 0.0f};  // rear, front: how far each has turned, radians, not wrapped
};

struct GhostRun {
  // Poses every this many seconds; pose i is at i * interval after the objective's OK.
  static constexpr float kInterval = 0.1f;
  // The longest level allows an hour: a run holds no more than that.
  static constexpr std::size_t kMostPoses = 36001;

  std::uint64_t course = 0;  // the fingerprint of the course it was driven on
  int bus = 0;               // the garage's bus 1 to 6 (0: the level's first)
  float seconds = 0.0f;      // from the objective's OK to the finish
  std::vector<GhostPose> poses;

  // Where the run was `t` seconds after the OK: between the two poses about it, the last one
  // after the end. Needs at least one pose.
  GhostPose At(float t) const;
};

// The most bytes a stored run takes: its header, every value at its widest, its check.
std::size_t MostGhostBytes();

std::vector<std::uint8_t> EncodeGhost(const GhostRun& run);
// Nothing for bytes that are not a whole, unchanged run (cut short, altered, too long).
std::optional<GhostRun> DecodeGhost(std::span<const std::uint8_t> bytes);

}  // namespace progress
