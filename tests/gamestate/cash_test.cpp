#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "engine/settings.h"
#include "engine/settings_store.h"
#include "gamestate/cash.h"

namespace {

// Every change of a cash balance goes through one operation, which keeps the balance an int.
TEST(AddToBalance, AddsAndSaturatesAtTheEndsOfAnInt) {
  auto store = engine::SettingsStore::InMemory();
  engine::Settings::Use(store.get());
  struct Case {
    int start, amount, after;
  };
  for (const Case& c : {Case{0, 500, 500}, Case{1500, -1500, 0}, Case{100, -30, 70},
                        Case{INT_MAX - 10, 500, INT_MAX}, Case{INT_MAX, 1, INT_MAX},
                        Case{INT_MIN + 5, -10, INT_MIN}}) {
    engine::Settings::SetInt("TotalEarning", c.start);
    EXPECT_EQ(gamestate::AddToBalance("TotalEarning", c.amount), c.after) << c.start;
    EXPECT_EQ(engine::Settings::GetInt("TotalEarning"), c.after) << c.start;
  }
  // A balance never written starts at 0.
  EXPECT_EQ(gamestate::AddToBalance("UserCash", 1000), 1000);
  engine::Settings::Use(nullptr);
}

}  // namespace
