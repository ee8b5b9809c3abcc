// A level set is as long as levels.json says: the game run on a copy of content/ with the loop
// set one level shorter or one longer, through the grid, the garage, the level and its end.
#include <gtest/gtest.h>

#include <string>

#include "content_copy.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "gamestate/catalogue.h"
#include "level_fixture.h"

namespace level_test {
namespace {

using engine::Settings;
using nlohmann::json;

int Children(LevelGame& game, const std::string& path) {
  engine::GameObject* o = game.engine().Find(path);
  return o != nullptr ? static_cast<int>(o->transform().childCount()) : -1;
}

TEST(LevelCatalogueTest, WithoutTheLastLoopLevelTheGridHasTwelveButtonsAndTwelveEndsTheSet) {
  ContentCopy content("level_catalogue_short");
  content.Change("levels.json", [](json& d) { d["loop"].erase(12); });
  engine::LogCapture log;
  LevelGame game("LevelSelectionLoop", {{"totalLevelsloop", 14}}, content.dir());
  EXPECT_EQ(game.engine().activeScene().name, "LevelSelectionLoop");
  EXPECT_EQ(game.engine().buildList().IndexOf("Levelloop13"), -1);
  EXPECT_EQ(Children(game, "LevelGrid/Levels"), 12);
  EXPECT_EQ(Children(game, "LevelGrid/Locks"), 12);
  EXPECT_TRUE(game.Shown("Levels/LevelButtonClicked(11)"));
  EXPECT_EQ(game.engine().Find("LevelButtonClicked(12)"), nullptr);
  EXPECT_EQ(log.Count("levels.json"), 0);  // a shorter set is good data

  // Level 12 is now the set's last: Next after it leads to the menu.
  game.Load("Levelloop12");
  Settings::SetInt("stunt", 1);
  Settings::SetInt("CurrentLevelloop", 12);
  game.gameplay().ShowGameComplete();
  EXPECT_EQ(Settings::GetInt("UserCash"), 12000);
  game.Do("click NextButtonClicked");
  game.Frames(1);
  EXPECT_EQ(Settings::GetInt("CurrentLevelloop"), 13);
  EXPECT_EQ(game.engine().activeScene().name, "MainMenu");
}

TEST(LevelCatalogueTest, AFourteenthLoopLevelHasItsButtonAndPlaysToItsEnd) {
  ContentCopy content("level_catalogue_long");
  content.Change("levels.json", [](json& d) {
    json level = d["loop"][0];
    level["LevelTime"] = 77;
    d["loop"].push_back(level);
  });
  LevelGame game("LevelSelectionLoop", {{"totalLevelsloop", 14}, {"SelectedMode", 2}, {"stunt", 1}},
                 content.dir());
  EXPECT_EQ(Children(game, "LevelGrid/Levels"), 14);
  EXPECT_EQ(Children(game, "LevelGrid/Locks"), 14);
  EXPECT_FALSE(game.ActiveSelf("Locks/lock14"));  // unlocked: every level up to 14 is
  EXPECT_EQ(game.TextOf("Levels/LevelButtonClicked(13)"), "14");

  // The grid, the garage, then the new level's own scene.
  game.Do("click LevelButtonClicked(13)");
  EXPECT_EQ(Settings::GetInt("CurrentLevelloop"), 14);
  game.Seconds(0.5);
  ASSERT_EQ(game.engine().activeScene().name, "BusSelection");
  game.Do("click SelectButtonClicked");
  game.Seconds(0.5);
  ASSERT_EQ(game.engine().activeScene().name, "Levelloop14");
  // The running level is the catalogue's fourteenth loop level, the set's last.
  const gamestate::Level* running = gamestate::RunningLevel();
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(running, game.level().level);
  EXPECT_EQ(running->number, 14);
  EXPECT_EQ(running->reward, 14000);
  EXPECT_EQ(running->next, nullptr);
  EXPECT_EQ(game.TextOf("TimeText"), "1 : 17");  // its own data

  game.Do("click OkButtonClicked");
  game.Do("drive on");
  for (int i = 0; i < 1200 && !game.Complete(); ++i) game.Frames(6);
  game.Do("drive off");
  ASSERT_TRUE(game.Complete());
  EXPECT_EQ(Settings::GetInt("UserCash"), 14000);
  EXPECT_EQ(game.TextOf("GameCompleteDialog/RewardText"), "14000");
  EXPECT_EQ(Settings::GetInt("totalLevelsloop"), 15);
  game.Do("click NextButtonClicked");
  game.Frames(1);
  EXPECT_EQ(Settings::GetInt("CurrentLevelloop"), 15);
  EXPECT_EQ(game.engine().activeScene().name, "MainMenu");
}

}  // namespace
}  // namespace level_test
