/*
 * Draws numbers from one process-wide 64-bit generator that InitState reseeds and both Range
 * overloads and value advance, so the order of calls decides what each one gets.
 */
#include "engine/random.h"

namespace engine {

std::mt19937_64& Random::Generator() {
  static std::mt19937_64 generator{0};
  return generator;
}

void Random::InitState(std::uint64_t seed) {
  Generator().seed(seed);
}

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened first, because hi - lo can overflow an int.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
  // Rejection keeps every value equally likely.
  std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t draw = 0;
  // With span 10 the limit ends in 610 and UINT64_MAX in 615, so the top six draws are thrown
  // away.
  do {
    draw = Generator()();
  } while (draw >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(draw % span));
}

float Random::value() {
  // 24 random bits over 2^24 - 1, so both 0 and 1 can come out.
  std::uint64_t bits = Generator()() >> 40;
  return static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
}

float Random::Range(float lo, float hi) {
  return lo + (hi - lo) * value();
}

}  // namespace engine
