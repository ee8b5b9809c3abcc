// Best times and the ghost of the best run, through the real level scenes: a level driven to
// the finish, what is stored, what the next run of it shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "content_copy.h"
#include "engine/physics.h"
#include "gamestate/catalogue.h"
#include "level_fixture.h"
#include "levelscreens/best_run.h"
#include "progress/best_time.h"
#include "progress/ghost_run.h"
#include "stuntphysics/world.h"

namespace level_test {
namespace {

using engine::Settings;

constexpr const char* kLevel = "Levelloop1";
constexpr const char* kBestKey = "BestTimeLevelloop1";

void DriveToTheEnd(LevelGame& game) {
  game.Do("click OkButtonClicked");
  game.Do("drive on");
  for (int i = 0; i < 1200 && !game.Complete(); ++i) game.Frames(6);
  game.Do("drive off");
  ASSERT_TRUE(game.Complete());
}

std::uint64_t CourseOfTheLevel() {
  return gamestate::CourseFingerprint(*gamestate::TheCatalogue().LevelOf(kLevel));
}

std::vector<std::uint8_t> StoredGhost() {
  const std::vector<std::uint8_t>* bytes = Settings::GetRecord(kLevel);
  return bytes != nullptr ? *bytes : std::vector<std::uint8_t>{};
}

void Store(float best, const std::vector<std::uint8_t>& ghost) {
  engine::SettingsStore::Change change;
  change.SetFloat(kBestKey, best).SetRecord(kLevel, ghost);
  ASSERT_TRUE(Settings::Apply(change));
}

// A short run of this course, a second long, much faster than any real one.
std::vector<std::uint8_t> QuickGhost(std::uint64_t course) {
  progress::GhostRun run;
  run.course = course;
  run.bus = 1;
  run.seconds = 1.0f;
  for (int i = 0; i <= 10; ++i) run.poses.push_back({5.0f + 12.0f * i, 1.0f, 0.0f, {0, 0}});
  return progress::EncodeGhost(run);
}

TEST(BestRunTest, AFinishedRunIsKeptWithItsGhostAndReplayedWithoutTouchingAnything) {
  LevelGame game(kLevel);
  EXPECT_FALSE(game.ActiveSelf("Ghost"));
  DriveToTheEnd(game);
  const float first = Settings::GetFloat(kBestKey);
  EXPECT_GT(first, 5.0f);
  EXPECT_LE(first, game.gameplay().LevelTime);
  EXPECT_EQ(game.TextOf("GameCompleteDialog/BestTimeText"), progress::BestTimeText(first, true));
  const auto ghost = progress::DecodeGhost(StoredGhost());
  ASSERT_TRUE(ghost.has_value());
  EXPECT_EQ(ghost->course, CourseOfTheLevel());
  EXPECT_FLOAT_EQ(ghost->seconds, first);
  // It stands with its nose in the finish's volume (a metre wide), not short of it.
  EXPECT_GE(ghost->poses.back().x + stunt::Bus::kLength / 2 + 0.5f, game.level().finish);

  // Driven again the same way with the ghost out: the same run to the step, so the ghost
  // took nothing from the physics and gave it nothing.
  game.Load(kLevel);
  ASSERT_TRUE(game.Shown("Ghost"));
  engine::GameObject* shape = game.engine().Find("Ghost");
  EXPECT_EQ(shape->GetComponent<engine::Collider>(), nullptr);
  EXPECT_EQ(shape->GetComponent<stunt::Body2D>(), nullptr);
  DriveToTheEnd(game);
  EXPECT_FLOAT_EQ(game.level().recorder->run().seconds, first);
  EXPECT_EQ(game.TextOf("GameCompleteDialog/BestTimeText"), progress::BestTimeText(first, false));
  EXPECT_FLOAT_EQ(Settings::GetFloat(kBestKey), first);
}

TEST(BestRunTest, OnlyAFasterRunOfTheSameCourseReplacesTheBest) {
  struct Case {
    const char* what;
    float best;
    bool thisCourse;
    bool replaced;
  };
  const Case cases[] = {
      {"a best nobody can beat", 1.0f, true, false},
      {"a best of another course", 1.0f, false, true},
      {"a slow best", 19.5f, true, true},
  };
  for (const Case& c : cases) {
    LevelGame game("Sandbox");
    engine::LogCapture log;
    const std::vector<std::uint8_t> ghost =
        QuickGhost(c.thisCourse ? CourseOfTheLevel() : CourseOfTheLevel() ^ 1u);
    Store(c.best, ghost);
    game.Load(kLevel);
    EXPECT_EQ(game.Shown("Ghost"), c.thisCourse) << c.what;
    EXPECT_EQ(log.Count("driven on another course"), c.thisCourse ? 0 : 1) << c.what;
    DriveToTheEnd(game);
    const float run = game.level().recorder->run().seconds;
    EXPECT_FLOAT_EQ(Settings::GetFloat(kBestKey), c.replaced ? run : c.best) << c.what;
    EXPECT_EQ(StoredGhost() == ghost, !c.replaced) << c.what;
    EXPECT_EQ(
        game.TextOf("GameCompleteDialog/BestTimeText"),
        c.replaced ? progress::BestTimeText(run, true) : progress::BestTimeText(c.best, false))
        << c.what;
  }
}

TEST(BestRunTest, AGhostOfAChangedCourseIsNotReplayed) {
  std::vector<std::uint8_t> ghost;
  float best = 0.0f;
  {
    LevelGame shipped(kLevel);
    DriveToTheEnd(shipped);
    ghost = StoredGhost();
    best = Settings::GetFloat(kBestKey);
  }
  ContentCopy content("changed_course");
  content.Change("levels.json",
                 [](nlohmann::json& d) { d["loop"][0]["pieces"][0]["length"] = 38; });
  LevelGame game("Sandbox", {}, content.dir());
  Store(best, ghost);
  engine::LogCapture log;
  game.Load(kLevel);
  EXPECT_FALSE(game.ActiveSelf("Ghost"));
  EXPECT_EQ(log.Count("The ghost of Levelloop1 was driven on another course"), 1);
  // What the grid and the dialog offer as the best is this course's only.
  DriveToTheEnd(game);
  const float run = game.level().recorder->run().seconds;
  EXPECT_EQ(game.TextOf("GameCompleteDialog/BestTimeText"), progress::BestTimeText(run, true));
  const auto kept = progress::DecodeGhost(StoredGhost());
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->course, CourseOfTheLevel());
  EXPECT_NE(kept->course, progress::DecodeGhost(ghost)->course);
}

TEST(BestRunTest, ADamagedGhostIsDroppedWithOneLogLine) {
  enum class Spoil { BitFlipped, CutShort };
  for (Spoil how : {Spoil::BitFlipped, Spoil::CutShort}) {
    LevelGame game("Sandbox");
    std::vector<std::uint8_t> spoiled = QuickGhost(CourseOfTheLevel());
    if (how == Spoil::BitFlipped) {
      spoiled[spoiled.size() / 2] ^= 0x40;
    } else {
      spoiled.resize(12);
    }
    Store(1.0f, spoiled);
    engine::LogCapture log;
    game.Load(kLevel);
    EXPECT_FALSE(game.ActiveSelf("Ghost"));
    EXPECT_EQ(log.Count("The ghost of Levelloop1 is damaged"), 1);
    EXPECT_TRUE(StoredGhost().empty());
    // Dropped: the next run of the level says nothing more of it, and the best it stood for
    // no longer counts.
    game.Load(kLevel);
    EXPECT_EQ(log.Count("The ghost of Levelloop1"), 1);
    DriveToTheEnd(game);
    EXPECT_GT(Settings::GetFloat(kBestKey), 1.0f);
    EXPECT_TRUE(progress::DecodeGhost(StoredGhost()).has_value());
  }
}

TEST(BestRunTest, TheFreeModeKeepsNoBestAndHasNoGhost) {
  LevelGame game("CityStuntMode");
  EXPECT_EQ(game.level().ghost, nullptr);
  EXPECT_EQ(game.level().recorder, nullptr);
  EXPECT_FALSE(game.ActiveSelf("PauseDialog/GhostButtonClicked"));
  game.Do("click OkButtonClicked");
  game.gameplay().ShowGameComplete();
  EXPECT_EQ(game.TextOf("GameCompleteDialog/BestTimeText"), "");
  EXPECT_FALSE(Settings::HasKey("BestTimeCityStuntMode"));
}

}  // namespace
}  // namespace level_test
