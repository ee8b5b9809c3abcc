/*
 * Checks that a level's fingerprint depends on its pieces and finish, and not on its time limit,
 * objective or scene name. Each case applies one change to a newly built level and compares its
 * fingerprint with that of the unchanged one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "gamestate/catalogue.h"

namespace {

using gamestate::CourseFingerprint;
using gamestate::Level;

Level ALevel() {
  Level level;
  level.scene = "Levelloop1";
  level.LevelTime = 20.0f;
  level.objective = "Drive round the loop";
  // The flat pieces differ in length, 45 and 60, so the case that swaps them gives a different
  // course; equal ones would leave it unchanged.
  level.pieces = {{stunt::Piece::Kind::Flat, 45.0f},
                  {stunt::Piece::Kind::Loop, 10.0f, 0.0f, 4.0f},
                  {stunt::Piece::Kind::Flat, 60.0f}};
  level.finish = 100.0f;
  return level;
}

TEST(CourseFingerprint, ChangesWithTheCourseOnly) {
  struct Case {
    const char* what;
    std::function<void(Level&)> change;
    bool sameCourse;
  };
  const Case cases[] = {
      {"a longer first piece", [](Level& l) { l.pieces[0].length = 46.0f; }, false},
      {"a wider loop", [](Level& l) { l.pieces[1].radius = 4.5f; }, false},
      {"another kind of piece", [](Level& l) { l.pieces[2].kind = stunt::Piece::Kind::Bumps; },
       false},
      {"a pace to keep", [](Level& l) { l.pieces[1].pace = 14.0f; }, false},
      {"one piece more", [](Level& l) { l.pieces.push_back({}); }, false},
      {"two pieces swapped", [](Level& l) { std::swap(l.pieces[0], l.pieces[2]); }, false},
      {"the finish moved", [](Level& l) { l.finish = 101.0f; }, false},
      {"another time limit", [](Level& l) { l.LevelTime = 30.0f; }, true},
      {"another objective", [](Level& l) { l.objective = "Go"; }, true},
      {"another scene name", [](Level& l) { l.scene = "Levelloop2"; }, true},
  };
  const Level base = ALevel();
  for (const Case& c : cases) {
    Level changed = ALevel();
    c.change(changed);
    // Comparing the equality with the flag tests both directions: a missed course change fails,
    // and so does a reaction to the time limit.
    EXPECT_EQ(CourseFingerprint(changed) == CourseFingerprint(base), c.sameCourse) << c.what;
  }
}

}  // namespace
