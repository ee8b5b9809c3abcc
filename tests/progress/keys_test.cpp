/*
 * Pins the exact text of the keys that progress is saved under. Keys built from a number, a set or
 * a level name are compared with written-out results, and the fixed constants with their literal
 * spelling. The second test also gathers the constants in a set to prove that they differ from one
 * another. A key missing from these tables is not checked, so a new one needs its own row.
 */
#include "progress/keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using progress::BusStatusKey;
using progress::CarKey;
using progress::CurrentLevelKey;
using progress::TotalLevelsKey;

TEST(ProgressKeys, CompositeKeysJoinWithoutSeparators) {
  // The first member is an owning string, so each built key lives as long as the table; the
  // expected views point at literals. Numbers are written without padding, as in car10.
  const std::vector<std::pair<std::string, std::string_view>> cases = {
      {BusStatusKey(2), "Bus2Status"},
      {BusStatusKey(3), "Bus3Status"},
      {BusStatusKey(6), "Bus6Status"},
      {CarKey(0), "car0"},
      {CarKey(2), "car2"},
      {CarKey(10), "car10"},
      {CurrentLevelKey(progress::kLoopSet), "CurrentLevelloop"},
      {CurrentLevelKey(progress::kStuntSet), "CurrentLevelstunt"},
      {CurrentLevelKey(progress::kPipeSet), "CurrentLevelpipe"},
      {TotalLevelsKey(progress::kLoopSet), "totalLevelsloop"},
      {TotalLevelsKey(progress::kStuntSet), "totalLevelsstunt"},
      {TotalLevelsKey(progress::kPipeSet), "totalLevelspipe"},
      {progress::BestTimeKey("Levelloop3"), "BestTimeLevelloop3"},
      {progress::BestTimeKey("Levelpipe10"), "BestTimeLevelpipe10"},
  };
  for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

// The store is case-sensitive: a wrong letter here silently resets a player's progress.
TEST(ProgressKeys, FixedKeysKeepTheirSavedSpelling) {
  // Mixed styles such as unlockleveladd beside UnlockedLevel are part of the saved names, so
  // tidying the case of one would lose the value stored under it.
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {progress::kConsentShown, "consentShown"},
      {progress::kConsent, "Consent"},
      {progress::kTotalEarning, "TotalEarning"},
      {progress::kUserCash, "UserCash"},
      {progress::kLevelNumber, "levelNumber"},
      {progress::kUnlockedLevel, "UnlockedLevel"},
      {progress::kUnlockLevelAdd, "unlockleveladd"},
      {progress::kLevelReward, "LevelReward"},
      {progress::kSelectedVehicle, "SelectedVehicle"},
      {progress::kSelectedBus, "SelectedBus"},
      {progress::kSelectedMode, "SelectedMode"},
      {progress::kStunt, "stunt"},
      {progress::kCurrentLevel, "CurrentLevel"},
      {progress::kControls, "Controls"},
      {progress::kGuided, "guided"},
      {progress::kIsRated, "israted"},
      {progress::kShowRateDialog, "ShowRateDialog"},
      {progress::kAlreadyRated, "AlreadyRated"},
      {progress::kGhostShown, "GhostShown"},
      {progress::kJoyStickValX, "JoyStickValX"},
      {progress::kJoyStickValY, "JoyStickValY"},
      {progress::kBusSpeed, "BusSpeed"},
  };
  std::set<std::string_view> seen;
  for (const auto& [constant, expected] : cases) {
    EXPECT_EQ(constant, expected);
    // Insert reports false for text already in the set, which would mean two constants overwrite
    // each other's stored value.
    EXPECT_TRUE(seen.insert(constant).second) << constant << " names two values";
  }
}

}  // namespace
