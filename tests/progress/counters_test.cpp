/*
 * Checks that int sums and products hold at the ends of the range, and that adding to a stored
 * counter returns and saves the same held value.
 */
#include "progress/counters.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/settings.h"

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(ProgressCounters, RaisesStopAtTheEndsOfTheRangeInsteadOfWrapping) {
  struct Case {
    int a, b, sum, product;
  };
  // Sum and product are listed apart because one can fit while the other does not: kMin times -1
  // is one more than kMax and is held there, while kMax plus kMin is simply -1.
  const Case cases[] = {
      {2, 3, 5, 6},
      {kMax, 500, kMax, kMax},
      {kMax - 1, 1, kMax, kMax - 1},
      {kMin, -1, kMin, kMax},
      {kMin + 10, -100, kMin, kMax},
      {kMax, kMin, -1, kMin},
      {-7, 3, -4, -21},
      {kMax / 2 + 1, 2, kMax / 2 + 3, kMax},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progress::SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(progress::SaturatingMultiply(c.a, c.b), c.product) << c.a << " * " << c.b;
  }
}

TEST(ProgressCounters, AddToStoredWritesTheHeldSum) {
  auto store = engine::SettingsStore::InMemory();
  engine::Settings::Use(store.get());
  EXPECT_EQ(progress::AddToStored("TotalEarning", 500), 500);  // a missing key reads 0
  engine::Settings::SetInt("TotalEarning", kMax);
  EXPECT_EQ(progress::AddToStored("TotalEarning", 500), kMax);
  EXPECT_EQ(engine::Settings::GetInt("TotalEarning"), kMax);
  engine::Settings::Use(nullptr);
}

}  // namespace
