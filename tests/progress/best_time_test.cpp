/*
 * Checks the best-time text against a table of times, with and without the new-best flag.
 */
#include "progress/best_time.h"

#include <gtest/gtest.h>

namespace {

TEST(BestTime, ReadsAsMinutesSecondsAndTenths) {
  struct Case {
    float seconds;
    bool isNew;
    const char* text;
  };
  // Rounding to tenths must carry into the minutes: 59.96 reads 1:00.0, not 0:60.0.
  const Case cases[] = {
      {23.4f, false, "Best 0:23.4"},     {21.94f, true, "New best 0:21.9"},
      {9.96f, false, "Best 0:10.0"},     {59.96f, false, "Best 1:00.0"},
      {61.05f, true, "New best 1:01.1"}, {0.0f, false, "Best 0:00.0"},
      {3599.0f, false, "Best 59:59.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(progress::BestTimeText(c.seconds, c.isNew), c.text);
}

}  // namespace
