#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stuntphysics/bus.h"
#include "stuntphysics/course.h"

// The data of the stunt levels (levels.json) and of the garage's buses (garage.json), read
// whole and checked before a level is built: a bad value throws content::DataError naming the
// file and the field.
namespace content {

struct StuntLevel {
  std::string scene;  // "Levelloop3", "CityStuntMode"
  float LevelTime = 90.0f;
  std::string objective;
  std::vector<stunt::Piece> pieces;
  float finish = 0.0f;           // metres from the start, on the course
  std::optional<float> mission;  // where the parking-ticket stop stands
  std::vector<float> barriers;   // where each stands
  std::vector<float> footballs;
  stunt::Course course;  // laid out from the pieces
};

struct StuntData {
  std::vector<StuntLevel> levels;       // every level scene and the free mode
  std::vector<stunt::BusModel> garage;  // the six buses, bus 1 first
  const StuntLevel* Find(std::string_view scene) const;
};

inline constexpr int kGarageBuses = 6;

StuntData LoadStuntData();
// Reads levels.json and garage.json, throwing DataError at the first bad value.
void CheckStuntData();

}  // namespace content
