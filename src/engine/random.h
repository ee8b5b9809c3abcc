#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The run's one seeded generator. The same seed gives the same draws on every machine:
// the mapping to ranges is our own, not the standard library's distributions.
class Random {
 public:
  static void InitState(std::uint64_t seed);
  // A whole number from lo to hi - 1; lo when the range is empty.
  static int Range(int lo, int hi);
  // A number from lo to hi, both included.
  static float Range(float lo, float hi);
  static float value();  // 0 to 1, both included

 private:
  static std::mt19937_64& Generator();
};

}  // namespace engine
