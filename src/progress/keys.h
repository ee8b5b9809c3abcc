#pragma once

#include <string>
#include <string_view>

// The names of everything the game keeps in stored settings. The store is case-sensitive, so
// these spellings are the saved data's format: never rename one, or players lose that value.
namespace progress {

// Advertising consent.
inline constexpr std::string_view kConsentShown = "consentShown";
inline constexpr std::string_view kConsent = "Consent";

// The two cash balances: races and showroom, stunt levels and garage. Nothing moves money
// between them.
inline constexpr std::string_view kTotalEarning = "TotalEarning";
inline constexpr std::string_view kUserCash = "UserCash";

// Career.
inline constexpr std::string_view kLevelNumber = "levelNumber";
inline constexpr std::string_view kUnlockedLevel = "UnlockedLevel";
inline constexpr std::string_view kUnlockLevelAdd = "unlockleveladd";
inline constexpr std::string_view kLevelReward = "LevelReward";

// Vehicles: the showroom's choice is 1-based, the garage bus 1 to 6.
inline constexpr std::string_view kSelectedVehicle = "SelectedVehicle";
inline constexpr std::string_view kSelectedBus = "SelectedBus";

// Stunt levels: the mode (1 free, 2 level sets) and the set (1 loop, 2 stunt, 3 pipe).
inline constexpr std::string_view kSelectedMode = "SelectedMode";
inline constexpr std::string_view kStunt = "stunt";
// The scrolling level list's last choice; nothing reads it back.
inline constexpr std::string_view kCurrentLevel = "CurrentLevel";

// The words that name a level set inside its keys.
inline constexpr std::string_view kLoopSet = "loop";
inline constexpr std::string_view kStuntSet = "stunt";
inline constexpr std::string_view kPipeSet = "pipe";

// The set that a stored "Stunt" choice names (1 loop, 2 stunt, 3 pipe); empty for none.
constexpr std::string_view LevelSetOf(int stunt) {
  switch (stunt) {
    case 1:
      return kLoopSet;
    case 2:
      return kStuntSet;
    case 3:
      return kPipeSet;
    default:
      return {};
  }
}

// Level screens and menus.
inline constexpr std::string_view kControls = "Controls";
inline constexpr int kControlsSteeringWheel = 1;
inline constexpr int kControlsButtons = 2;
inline constexpr int kControlsDefault = kControlsButtons;
inline constexpr std::string_view kGuided = "guided";
inline constexpr std::string_view kIsRated = "israted";
inline constexpr std::string_view kShowRateDialog = "ShowRateDialog";
inline constexpr std::string_view kAlreadyRated = "AlreadyRated";
// Whether a level shows the ghost of its best run (1, the default) or not (0).
inline constexpr std::string_view kGhostShown = "GhostShown";
inline constexpr int kGhostShownDefault = 1;

// Floats.
inline constexpr std::string_view kJoyStickValX = "JoyStickValX";
inline constexpr std::string_view kJoyStickValY = "JoyStickValY";
inline constexpr std::string_view kBusSpeed = "BusSpeed";

// Keys with a number or a set word in them: the parts joined with no separator, the number in
// plain decimal.
std::string BusStatusKey(int bus);                  // garage bus 2..6 owned: "Bus3Status"
std::string CarKey(int vehicle);                    // showroom vehicle owned, 0-based: "car2"
std::string CurrentLevelKey(std::string_view set);  // level of the set to play: "CurrentLevelpipe"
std::string TotalLevelsKey(std::string_view set);   // unlocked levels of the set: "totalLevelsloop"
inline constexpr int kTotalLevelsDefault = 1;
// A level's best time in seconds, a float: "BestTimeLevelloop3". Its ghost is the stored record
// of the level's scene name.
std::string BestTimeKey(std::string_view scene);

}  // namespace progress
