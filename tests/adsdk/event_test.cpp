// Handlers that change the list while it is raised: a raise calls those present when it began.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adsdk/event.h"

namespace adsdk {
namespace {

TEST(EventTest, ARaiseCallsTheHandlersPresentWhenItBeganWhateverTheyChange) {
  Event<int> event;
  std::vector<std::string> heard;
  int second = 0;
  int added = 0;
  event.Add([&](int v) {
    heard.push_back("first " + std::to_string(v));
    event.Remove(second);  // still called in this raise, gone from the next
    if (added == 0)
      added = event.Add([&](int w) { heard.push_back("added " + std::to_string(w)); });
  });
  second = event.Add([&](int v) { heard.push_back("second " + std::to_string(v)); });
  event.Raise(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 1"}));
  heard.clear();
  event.Raise(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"first 2", "added 2"}));
  // A handler that clears the list while raised.
  Event<> cleared;
  int calls = 0;
  cleared.Add([&] {
    ++calls;
    cleared.Clear();
  });
  cleared.Add([&] { ++calls; });
  cleared.Raise();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(cleared.empty());
  cleared.Raise();
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace adsdk
