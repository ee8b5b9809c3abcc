#pragma once

#include <array>
#include <string>

// The state that crosses scenes: what a setup screen chose for the next race, and where the
// player stands in a tournament. The front end's screens carry these names as their own
// class-level fields (ModeSelection, opponentselectionScript); the race reads them here.
namespace gamestate {

struct RaceParameters {
  static inline int trackNo = 0;  // counted from 1
  static inline int mode = 0;     // see the modes below
  static inline int laps = 0;
  static inline int opponents = 0;
  static inline int levelReward = 0;
  static inline std::string raceType;
  static inline std::string difficulitylevel;

  // The modes of play and the race scene each loads ("mode" + the mode).
  static constexpr int kQuickRace = 1;
  static constexpr int kCareer = 2;
  static constexpr int kTournament = 3;

  // What choosing the quick race promises as its reward.
  static constexpr int kQuickRaceReward = 500;
  // What the race scene can hold: three lap times, seven opponent buses. The setup panels
  // offer no more, and the data files are checked against the same limits.
  static constexpr int kMaxLaps = 3;
  static constexpr int kMaxOpponents = 7;

  static void ResetForTests();
};

struct TournamentState {
  static constexpr int kSlots = 7;
  static constexpr int kIdentities = 9;
  // The opening stage draws from these tracks, 1 to 6.
  static constexpr int kTournamentTracks = 6;

  // The identity drawn into each slot of the opening stage, -1 before the draw.
  static inline std::array<int, kSlots> inMatchIndex{-1, -1, -1, -1, -1, -1, -1};
  static inline int challengestage = 0;
  static inline int first = 0;
  static inline int secnd = 0;
  static inline int thrd = 0;
  static inline int opponentbusIndex = 0;

  static void ResetForTests();
};

}  // namespace gamestate
