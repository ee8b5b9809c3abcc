#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform.h"

namespace {

using engine::PlayerViews;
using engine::RecordLine;

// A view reads its lines as it opens, so progress made since shows the next time.
TEST(PlayerViews, EachOpeningReadsTheLinesAfreshAndCloseOrResetHidesThem) {
  int score = 10;
  PlayerViews::SetLeaderboardSource([&score] {
    return std::vector<RecordLine>{{"Best", std::to_string(score), false}};
  });
  PlayerViews::SetAchievementsSource({});
  PlayerViews::ShowLeaderboardUI();
  score = 20;
  ASSERT_EQ(PlayerViews::lines().size(), 1u);
  EXPECT_EQ(PlayerViews::lines()[0].value, "10");
  PlayerViews::ShowLeaderboardUI();
  EXPECT_EQ(PlayerViews::lines()[0].value, "20");

  // Without a source a view still opens, empty.
  PlayerViews::ShowAchievementsUI();
  EXPECT_EQ(PlayerViews::open(), PlayerViews::View::Achievements);
  EXPECT_TRUE(PlayerViews::lines().empty());

  PlayerViews::ShowLeaderboardUI();
  PlayerViews::Close();
  EXPECT_EQ(PlayerViews::open(), PlayerViews::View::None);
  EXPECT_TRUE(PlayerViews::lines().empty());
  PlayerViews::ShowLeaderboardUI();
  engine::Application::Reset();
  EXPECT_EQ(PlayerViews::open(), PlayerViews::View::None);
  PlayerViews::SetLeaderboardSource({});
}

}  // namespace
