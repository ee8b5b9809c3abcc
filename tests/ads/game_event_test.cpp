// Listeners that change the list while it is raised: a raise calls those present when it began.
#include <gtest/gtest.h>

#include <vector>

#include "ads/game_event.h"

namespace {

TEST(GameEventTest, ARaiseCallsTheListenersPresentWhenItBeganWhateverTheyChange) {
  GameEvent event;
  std::vector<int> heard;
  int second = 0;
  int added = 0;
  event.Add([&] {
    heard.push_back(1);
    event.Remove(second);
    if (added == 0) added = event.Add([&] { heard.push_back(3); });
  });
  second = event.Add([&] { heard.push_back(2); });
  event.Raise();
  EXPECT_EQ(heard, (std::vector<int>{1, 2}));
  EXPECT_EQ(event.size(), 2u);
  heard.clear();
  event.Raise();
  EXPECT_EQ(heard, (std::vector<int>{1, 3}));
  event.Remove(added);
  event.Clear();
  EXPECT_TRUE(event.empty());
  heard.clear();
  event.Raise();
  EXPECT_TRUE(heard.empty());
}

}  // namespace
