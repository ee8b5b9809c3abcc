/*
 * Turns levels.json and garage.json into one StuntData, checking the values on the way.
 * LoadStuntData reads the level sets in the order of kSets, then the free mode, then the buses.
 * ReadLevel lays the course out from its pieces before it reads positions, since the finish, the
 * stop, the barriers and the footballs are checked against that course. A bad value ends the load
 * with a DataError, so a caller gets the whole data or none.
 */
#include "content/stunt_data.h"

#include <fmt/format.h>

#include "content/data_file.h"

namespace content {
namespace {

using stunt::Piece;

struct SetInfo {
  const char* key;
  const char* prefix;
  std::size_t levels;
};
// The prefix and the place in the list, counted from 1, give the scene name: the third entry of
// the loop set becomes Levelloop3.
constexpr SetInfo kSets[] = {
    {"loop", "Levelloop", 13}, {"stunt", "Levelstunt", 12}, {"pipe", "Levelpipe", 10}};

Piece ReadPiece(const DataFile& f, const nlohmann::json& j, const std::string& where) {
  Piece p;
  std::string kind = f.OneOf(j, where, "kind",
                             {"flat", "ramp", "hill", "jump", "gap", "loop", "halfpipe", "tube"});
  // OneOf has let through just these eight names, and PieceKind is taken to know each of them; a
  // new kind must be added in both places.
  p.kind = *stunt::PieceKind(kind);
  using K = Piece::Kind;
  // A loop is given by its radius alone, so it leaves before a length is asked for.
  if (p.kind == K::Loop) {
    p.radius = f.Float(j, where, "radius", 2.5f, 12.0f);
    return p;
  }
  p.length = f.Float(j, where, "length", 1.0f, 500.0f);
  switch (p.kind) {
    case K::Ramp:
      p.height = f.Float(j, where, "height", -20.0f, 20.0f);
      break;
    case K::Hill:
    case K::HalfPipe:
      p.height = f.Float(j, where, "height", 0.0f, 20.0f);
      break;
    case K::Jump:
      p.height = f.Float(j, where, "height", 0.5f, 10.0f);
      p.gap = f.Float(j, where, "gap", 0.0f, 30.0f);
      break;
    case K::Gap:
      // The general limit above is 500, so a gap needs this narrower one.
      if (p.length > 12.0f) f.Fail(where, "length", "is longer than 12 for a gap");
      break;
    case K::Tube:
      // The bus stands about two metres tall.
      p.height = f.Float(j, where, "height", 2.8f, 10.0f);
      p.waves = f.Float(j, where, "waves", 0.0f, 4.0f);
      break;
    default:
      break;
  }
  return p;
}

// An absent field gives an empty list. Each place must have ground under it, so level.course must
// be laid out before this is called.
std::vector<float> Places(const DataFile& f, const nlohmann::json& j, const std::string& where,
                          std::string_view field, const StuntLevel& level) {
  std::vector<float> out;
  if (!j.contains(field)) return out;
  const nlohmann::json& list = f.Array(j, where, field, 0, 60);
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string item = DataFile::Item(where, field, i);
    if (!list[i].is_number()) f.Fail(where, fmt::format("{}[{}]", field, i), "is not a number");
    float x = list[i].get<float>();
    if (!level.course.HeightAt(x)) {
      f.Fail(where, fmt::format("{}[{}]", field, i), fmt::format("is {}, not on the ground", x));
    }
    out.push_back(x);
  }
  return out;
}

StuntLevel ReadLevel(const DataFile& f, const nlohmann::json& j, const std::string& where,
                     std::string scene) {
  StuntLevel level;
  level.scene = std::move(scene);
  level.LevelTime = f.Float(j, where, "LevelTime", 10.0f, 3600.0f);
  level.objective = f.Text(j, where, "objective");
  const nlohmann::json& pieces = f.Array(j, where, "pieces", 1, 200);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    level.pieces.push_back(ReadPiece(f, pieces[i], DataFile::Item(where, "pieces", i)));
  }
  // Array has already refused an empty list, so front() exists.
  if (level.pieces.front().kind != Piece::Kind::Flat || level.pieces.front().length < 8.0f) {
    f.Fail(where, "pieces[0]", "must be flat ground of at least 8 to start the bus on");
  }
  level.course = stunt::LayOut(level.pieces);
  level.finish = f.Float(j, where, "finish", 10.0f, 100000.0f);
  // Keeps 5 clear beyond the finish: on a course 200 long, 195 passes and 196 is refused.
  if (level.finish > level.course.length - 5.0f) {
    f.Fail(where, "finish",
           fmt::format("is {}, past the end of the course ({} with room to stop)", level.finish,
                       level.course.length - 5.0f));
  }
  if (j.contains("mission")) {
    level.mission = f.Float(j, where, "mission", 10.0f, 100000.0f);
    if (!level.course.HeightAt(*level.mission) || *level.mission >= level.finish) {
      f.Fail(where, "mission", "is not on the ground before the finish");
    }
  }
  level.barriers = Places(f, j, where, "barriers", level);
  level.footballs = Places(f, j, where, "footballs", level);
  return level;
}

}  // namespace

// The pointer leads into levels and holds as long as that vector is unchanged.
const StuntLevel* StuntData::Find(std::string_view scene) const {
  for (const StuntLevel& l : levels) {
    if (l.scene == scene) return &l;
  }
  return nullptr;
}

StuntData LoadStuntData() {
  StuntData data;
  DataFile levels = DataFile::Load(ContentDir() / "levels.json");
  const nlohmann::json& root = levels.root();
  for (const SetInfo& set : kSets) {
    // Equal lower and upper bounds demand the exact number of levels.
    const nlohmann::json& list = levels.Array(root, "", set.key, set.levels, set.levels);
    for (std::size_t i = 0; i < list.size(); ++i) {
      data.levels.push_back(ReadLevel(levels, list[i], DataFile::Item("", set.key, i),
                                      fmt::format("{}{}", set.prefix, i + 1)));
    }
  }
  // Checked first, because operator[] on a const json must not be given a missing key.
  levels.Object(root, "", "CityStuntMode");
  data.levels.push_back(ReadLevel(levels, root["CityStuntMode"], "CityStuntMode", "CityStuntMode"));
  // The stop is optional in ReadLevel but required for the free mode.
  if (!data.levels.back().mission) levels.Fail("CityStuntMode", "mission", "is missing");

  DataFile garage = DataFile::Load(ContentDir() / "garage.json");
  const nlohmann::json& buses =
      garage.Array(garage.root(), "", "garage", kGarageBuses, kGarageBuses);
  for (std::size_t i = 0; i < buses.size(); ++i) {
    std::string where = DataFile::Item("", "garage", i);
    stunt::BusModel bus;
    bus.name = garage.Text(buses[i], where, "name");
    bus.power = garage.Float(buses[i], where, "power", 20.0f, 1000.0f);
    bus.topSpeed = garage.Float(buses[i], where, "topSpeed", 5.0f, 60.0f);
    bus.mass = garage.Float(buses[i], where, "mass", 20.0f, 1000.0f);
    bus.grip = garage.Float(buses[i], where, "grip", 0.1f, 2.0f);
    data.garage.push_back(bus);
  }
  return data;
}

void CheckStuntData() {
  LoadStuntData();
}

}  // namespace content
