#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "content/scenes.h"
#include "engine/scene.h"

namespace {

// Every scene the screens load by name, at the positions the start-up relies on.
TEST(BuildList, HoldsEverySceneTheScreensLoad) {
  engine::BuildList list;
  content::RegisterScenes(list, BUSRACE_CONTENT_DIR);
  EXPECT_EQ(list.NameAt(0), "Bootstrap");  // the advertising manager and the consent
  EXPECT_EQ(list.NameAt(1), "Splash");
  std::vector<std::string> names = {"Main Menu",
                                    "mode1",
                                    "MainMenu",
                                    "ModeSelection",
                                    "levelstypeselection",
                                    "LevelSelectionLoop",
                                    "LevelSelectionStunt",
                                    "LevelSelectionPipe",
                                    "BusSelection",
                                    "Environment Selection",
                                    "CityStuntMode"};
  for (auto [set, count] : {std::pair{"loop", 13}, std::pair{"stunt", 12}, std::pair{"pipe", 10}}) {
    for (int n = 1; n <= count; ++n) names.push_back(fmt::format("Level{}{}", set, n));
    EXPECT_EQ(list.IndexOf(fmt::format("Level{}{}", set, count + 1)), -1) << set;
  }
  for (const std::string& name : names) EXPECT_GT(list.IndexOf(name), 1) << name;
  // The build positions as they stand: the level scenes follow the free mode, set by set.
  std::vector<std::string> order = {"Bootstrap", "Splash"};
  order.insert(order.end(), names.begin(), names.end());
  order.push_back("Sandbox");
  order.push_back("EditorDrawing");
  ASSERT_EQ(list.size(), static_cast<int>(order.size()));
  for (int i = 0; i < list.size(); ++i) EXPECT_EQ(list.NameAt(i), order[i]) << i;
  // Two scenes, told apart by the space.
  EXPECT_NE(list.IndexOf("Main Menu"), list.IndexOf("MainMenu"));
  EXPECT_EQ(list.IndexOf("Levelloop01"), -1);
}

}  // namespace
