#pragma once

#include <limits>
#include <string_view>

// Cash balances and counters are raised by read-modify-write on the stored settings. A rich
// player must never wrap round to a debt: every raise stops at the largest value.
namespace progress {

// a + b, held to the range of an int instead of wrapping.
constexpr int SaturatingAdd(int a, int b) {
  int sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) {
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
  }
  return sum;
}

// a * b, held to the range of an int (a doubled reward of a very large reward).
constexpr int SaturatingMultiply(int a, int b) {
  int product = 0;
  if (__builtin_mul_overflow(a, b, &product)) {
    return (a < 0) != (b < 0) ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  }
  return product;
}

// A stored level counter of a set ("totalLevels" + set, "CurrentLevel" + set), `missing` when
// never stored. A damaged or edited store may hold a number below the first level: that is
// taken as level 1 (and logged), so it never pays a negative reward or opens no level.
int ReadLevelCounter(std::string_view key, int missing);

// Reads the stored integer `key` (missing: 0), adds `amount` without wrapping and stores the
// result at once. Returns what was stored.
int AddToStored(std::string_view key, int amount);

}  // namespace progress
