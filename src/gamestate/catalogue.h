#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stuntphysics/course.h"

// What the game is made of, read from content/ once and checked before the game goes on: the
// level sets and their levels, the free mode, the garage's buses, and the race side's tracks,
// career, tournaments and showroom. It is the one place that knows how many levels a set has
// and what they are called; the screens ask it instead of counting for themselves.
namespace gamestate {

// One timed level: a level of a set, or the free mode.
struct Level {
  std::string scene;            // "Levelloop3", "CityStuntMode"
  int stunt = 0;                // the set's stored "stunt" value (1 loop, 2 stunt, 3 pipe)
  std::string_view set;         // the set's word in its keys ("loop"); empty for the free mode
  int number = 0;               // from 1 within its set; 0 for the free mode
  int reward = 0;               // "UserCash" its completion pays
  const Level* next = nullptr;  // the following level of its set; none after the last

  float LevelTime = 90.0f;
  std::string objective;
  std::vector<stunt::Piece> pieces;
  float finish = 0.0f;           // metres from the start, on the course
  std::optional<float> mission;  // where the parking-ticket stop stands
  std::vector<float> barriers;   // where each stands
  std::vector<float> footballs;
  stunt::Course course;  // laid out from the pieces
};

// A level pays its number times this.
inline constexpr int kRewardPerLevel = 1000;

struct LevelSet {
  int stunt = 0;              // the stored "stunt" value that chooses it
  std::string_view word;      // its word in levels.json and in its keys: "loop"
  std::vector<Level> levels;  // in play order, level 1 first

  int lastLevel() const { return static_cast<int>(levels.size()); }
  // Nothing for a number outside 1 to lastLevel().
  const Level* Find(int number) const;
  // The scene of the set's level `number`; for a number the set has no level of, the name such
  // a level would have ("Levelloop" and the number), which no scene carries.
  std::string SceneOf(int number) const;
  // What completing level `number` pays: its entry's reward, or for a number beyond the set
  // (a stored level the keys can reach) the same rule, held short of overflowing.
  int RewardOf(int number) const;
};

// A bus of the stunt levels' garage.
struct GarageBus {
  std::string name;
  int price = 0;       // "UserCash"; the first bus is owned from the start and costs nothing
  float power = 0;     // torque of each wheel motor
  float topSpeed = 0;  // m/s
  float mass = 0;
  float grip = 0;  // tyre friction on the course
};

struct CareerLevel {
  std::string raceType;  // "circuit", "knockout", "elimination" or "checkpoint"
  int laps = 1;          // 1 to 3
  int opponents = 1;     // 1 to 7
  std::string bestTime;  // shown only
  int reward = 0;
  int track = 1;  // from 1
  std::string difficulty;
};

struct Tournament {
  int fee = 0;
  int reward = 0;
  std::string difficulty;
};

// A vehicle of the showroom, in the order the race's buses must follow.
struct ShowroomVehicle {
  std::string name;
  int speed = 0;  // top speed, km/h
  int acceleration = 0;
  int handling = 0;
  int price = 0;  // the first vehicle is free
};

struct MenuLinks {
  std::string store;      // the game's store page: rate us
  std::string publisher;  // the publisher's page: more games
};

// Everything the race menu "Main Menu" is made of.
struct RaceCatalogue {
  int trackCount = 0;  // how many tracks the race scene has
  std::vector<CareerLevel> career;
  std::vector<Tournament> tournaments;
  std::vector<ShowroomVehicle> vehicles;
  std::vector<std::string> opponentNames;  // identity order
  MenuLinks links;
};

// The garage has six buses, bus 1 first: the garage screen's fields name each.
inline constexpr int kGarageBuses = 6;

// The values one entry of a list gives a scene's repeat ("number", "name", ...), as texts.
using ListEntry = std::map<std::string, std::string, std::less<>>;

class Catalogue {
 public:
  Catalogue() = default;
  // Levels point at their successors: a catalogue is made once and moved, never copied.
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;
  Catalogue(Catalogue&&) = default;
  Catalogue& operator=(Catalogue&&) = default;

  std::vector<LevelSet> sets;  // loop, stunt, pipe
  Level freeMode;              // "CityStuntMode"
  int levelList = 0;           // how many levels the set chooser's scrolling list offers
  std::vector<GarageBus> garage;
  RaceCatalogue race;

  // Nothing for a "stunt" value other than one of the sets'.
  const LevelSet* SetOf(int stunt) const;
  const LevelSet* SetNamed(std::string_view word) const;
  // The level a scene is built from, or nothing.
  const Level* LevelOf(std::string_view scene) const;
  // Every level scene in build order: the free mode, then each set's levels.
  std::vector<const Level*> LevelScenes() const;

  // A named list for a scene's repeat: a set's word gives its levels ("index" from 0,
  // "number" from 1, "scene", "reward"), "tournaments", "tracks" and "opponents" the race
  // side's, "levelList" the scrolling list's
  // levels, "lapCounts" and "opponentCounts" the quick race's choices (1 to the most the race
  // holds). Nothing for another name.
  std::optional<std::vector<ListEntry>> List(std::string_view name) const;

  // Links each level to the next of its set; run once the levels are all in place.
  void LinkLevels();
};

// The level whose scene is being played, or none: set by the level scene while it lives.
const Level* RunningLevel();
void SetRunningLevel(const Level* level);
// The level `number` of `set` as the stored keys name it: the running level when it is that
// one, else the set's entry of that number; none beyond the set.
const Level* PlayedLevel(const LevelSet& set, int number);
// What a level's course is laid out of (its pieces and its finish) as one number: a change to
// any of them gives another, so a ghost driven on the old course is known for what it is.
std::uint64_t CourseFingerprint(const Level& level);

// The catalogue the game runs on. Set when the game's data is read; a screen that runs
// before it (a test building one scene alone) finds an empty one.
const Catalogue& TheCatalogue();
void SetCatalogue(std::shared_ptr<const Catalogue> catalogue);
// Changes every time a catalogue is set, so that what was made from the last one can tell.
unsigned CatalogueGeneration();

}  // namespace gamestate
