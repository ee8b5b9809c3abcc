/*
 * Packs a ghost run into a compact byte string, restores it, and samples a run between its stored
 * poses. EncodeGhost writes a fixed header, a pose count and five channels per pose, each as a
 * varint of the residual against a straight-line prediction, then closes with a checksum over
 * everything before it. DecodeGhost walks the same layout in the same order. Both sides share
 * kStep and Predicted, so changing either one changes what already stored bytes mean.
 */
#include "progress/ghost_run.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace progress {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'B', 'G', 'h', '1'};
constexpr int kChannels = 5;
// Metres, radians, radians: finer than the window can show at any zoom.
constexpr std::array<float, kChannels> kStep = {0.005f, 0.005f, 0.001f, 0.01f, 0.01f};
// Values are held to this many steps either side, so a residual fits five bytes.
constexpr std::int64_t kReach = std::int64_t{1} << 30;
// A quantised value lies within 2^30 and a prediction within 3 * 2^30, so a residual stays within
// 2^32. Its zigzag form is at most 2^33, which fits the 35 bits that five groups of seven carry.
constexpr std::size_t kMostVarint = 5;
constexpr std::size_t kHeader = kMagic.size() + 8 + 1 + 4;
constexpr std::size_t kCheck = 4;

// 32-bit FNV-1a: xor the byte in, then multiply, relying on unsigned wraparound.
std::uint32_t Check(std::span<const std::uint8_t> bytes) {
  std::uint32_t h = 2166136261u;
  for (std::uint8_t b : bytes) h = (h ^ b) * 16777619u;
  return h;
}

void PutLittle(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint64_t GetLittle(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= std::uint64_t{p[i]} << (8 * i);
  return v;
}

void PutVarint(std::vector<std::uint8_t>& out, std::uint64_t v) {
  while (v >= 0x80) {
    // The cast keeps the low seven bits and sets the continue flag: 300 becomes 0xAC, 0x02.
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}

// Fails when the input ends early or the fifth byte still asks for more. The position has moved on
// even then, so callers give up rather than retry.
bool GetVarint(std::span<const std::uint8_t> in, std::size_t& at, std::uint64_t& v) {
  v = 0;
  for (std::size_t i = 0; i < kMostVarint; ++i) {
    if (at >= in.size()) return false;
    const std::uint8_t b = in[at++];
    v |= std::uint64_t{b & 0x7fu} << (7 * i);
    if ((b & 0x80) == 0) return true;
  }
  return false;
}

// Interleaves the signs so small residuals of either sign stay short: 0, -1, 1, -2 become 0, 1, 2,
// 3.
std::uint64_t ZigZag(std::int64_t v) {
  return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
std::int64_t UnZigZag(std::uint64_t v) {
  return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

std::array<float, kChannels> Values(const GhostPose& p) {
  return {p.x, p.y, p.angle, p.wheel[0], p.wheel[1]};
}

std::int64_t Quantise(float v, float step) {
  if (!std::isfinite(v)) return 0;
  // The clamp comes before the cast, because converting a double outside the integer's range is
  // undefined.
  const double q = std::round(static_cast<double>(v) / step);
  return static_cast<std::int64_t>(
      std::clamp(q, static_cast<double>(-kReach), static_cast<double>(kReach)));
}

// Where the two values before point: the same step again.
std::int64_t Predicted(const std::array<std::int64_t, 2>& last, std::size_t index) {
  // With 10 then 14 before it, the prediction is 18. An actual 19 leaves a residual of 1, stored
  // as 2 in a single byte.
  if (index == 0) return 0;
  if (index == 1) return last[1];
  return 2 * last[1] - last[0];
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace

GhostPose GhostRun::At(float t) const {
  if (poses.empty()) return {};
  // At t = 0.25 this is about 2.5, so the result lies halfway between poses 2 and 3. Times before
  // the start give the first pose.
  const float at = std::max(0.0f, t) / kInterval;
  const std::size_t i = static_cast<std::size_t>(at);
  if (i + 1 >= poses.size()) return poses.back();
  const float f = at - static_cast<float>(i);
  const GhostPose& a = poses[i];
  const GhostPose& b = poses[i + 1];
  return {Lerp(a.x, b.x, f),
          Lerp(a.y, b.y, f),
          Lerp(a.angle, b.angle, f),
          {Lerp(a.wheel[0], b.wheel[0], f), Lerp(a.wheel[1], b.wheel[1], f)}};
}

std::size_t MostGhostBytes() {
  std::vector<std::uint8_t> count;
  PutVarint(count, GhostRun::kMostPoses);
  return kHeader + count.size() + GhostRun::kMostPoses * kChannels * kMostVarint + kCheck;
}

std::vector<std::uint8_t> EncodeGhost(const GhostRun& run) {
  const std::size_t count = std::min(run.poses.size(), GhostRun::kMostPoses);
  std::vector<std::uint8_t> out;
  out.reserve(kHeader + 4 + count * kChannels * 2 + kCheck);
  out.insert(out.end(), kMagic.begin(), kMagic.end());
  PutLittle(out, run.course, 8);
  out.push_back(static_cast<std::uint8_t>(std::clamp(run.bus, 0, 255)));
  PutLittle(out, std::bit_cast<std::uint32_t>(run.seconds), 4);
  PutVarint(out, count);
  // Holds quantised values, not the original floats. The decoder can rebuild exactly these, so
  // rounding errors do not add up along the run.
  std::array<std::array<std::int64_t, 2>, kChannels> last{};
  for (std::size_t i = 0; i < count; ++i) {
    const auto values = Values(run.poses[i]);
    for (int c = 0; c < kChannels; ++c) {
      const std::int64_t q = Quantise(values[c], kStep[c]);
      PutVarint(out, ZigZag(q - Predicted(last[c], i)));
      last[c] = {last[c][1], q};
    }
  }
  PutLittle(out, Check(out), 4);
  return out;
}

std::optional<GhostRun> DecodeGhost(std::span<const std::uint8_t> bytes) {
  // The lower bound covers the header, a one-byte count and the check, so the fixed-size reads
  // below need no bounds tests of their own.
  if (bytes.size() < kHeader + 1 + kCheck || bytes.size() > MostGhostBytes()) return std::nullopt;
  const auto body = bytes.first(bytes.size() - kCheck);
  if (Check(body) != GetLittle(bytes.data() + body.size(), 4)) return std::nullopt;
  if (!std::equal(kMagic.begin(), kMagic.end(), body.begin())) return std::nullopt;
  GhostRun run;
  std::size_t at = kMagic.size();
  run.course = GetLittle(body.data() + at, 8);
  at += 8;
  run.bus = body[at++];
  run.seconds = std::bit_cast<float>(static_cast<std::uint32_t>(GetLittle(body.data() + at, 4)));
  at += 4;
  std::uint64_t count = 0;
  // A run encoded without poses has a count of 0 and is turned away here. The upper limit is
  // tested before the resize, so a bad count cannot ask for a huge allocation.
  if (!GetVarint(body, at, count) || count == 0 || count > GhostRun::kMostPoses) {
    return std::nullopt;
  }
  if (!std::isfinite(run.seconds) || run.seconds < 0.0f) return std::nullopt;
  run.poses.resize(count);
  std::array<std::array<std::int64_t, 2>, kChannels> last{};
  for (std::size_t i = 0; i < count; ++i) {
    std::array<float, kChannels> values{};
    for (int c = 0; c < kChannels; ++c) {
      std::uint64_t residual = 0;
      if (!GetVarint(body, at, residual)) return std::nullopt;
      const std::int64_t q = Predicted(last[c], i) + UnZigZag(residual);
      // Keeps later predictions within the range that EncodeGhost works in.
      if (q < -kReach || q > kReach) return std::nullopt;
      last[c] = {last[c][1], q};
      values[c] = static_cast<float>(static_cast<double>(q) * kStep[c]);
    }
    run.poses[i] = {values[0], values[1], values[2], {values[3], values[4]}};
  }
  // Bytes left over after the last pose mean the count and the data disagree.
  if (at != body.size()) return std::nullopt;
  return run;
}

}  // namespace progress
