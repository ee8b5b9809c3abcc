/*
 * Turns levels.json into checked level data and publishes it as the game's catalogue. Pieces are
 * read first and laid out into a course, and the finish, mission point, barriers and footballs are
 * then tested against that course. ReadCatalogue joins the three sets and the free mode with the
 * race menu and garage data. A DataError thrown at any depth abandons the whole read, so no
 * half-filled catalogue is published; LoadCatalogueIfGood keeps that error for CatalogueProblem.
 */
#include "content/catalogue_data.h"

#include <fmt/format.h>

#include "content/data_file.h"
#include "content/garage_data.h"
#include "content/race_menu_data.h"
#include "progress/keys.h"

namespace content {
namespace {

using stunt::Piece;

// The most levels a set may hold: its grid has room for no more.
constexpr std::size_t kMostLevels = 20;
// The scrolling level list has room for three rows of five.
constexpr int kMostListedLevels = 15;

Piece ReadPiece(const DataFile& f, const nlohmann::json& j, const std::string& where) {
  Piece p;
  std::string kind = f.OneOf(j, where, "kind",
                             {"flat", "ramp", "hill", "jump", "gap", "loop", "halfpipe", "tube",
                              "bumps", "seesaw", "lift"});
  // The result is dereferenced untested, so each word in the list above must be one
  // stunt::PieceKind knows.
  p.kind = *stunt::PieceKind(kind);
  // Optional: without it the piece keeps the default pace of Piece.
  if (j.contains("pace")) p.pace = f.Float(j, where, "pace", 3.0f, 40.0f);
  using K = Piece::Kind;
  // A loop is described by its radius alone; it returns before the length is read, so a "length"
  // given for it is ignored.
  if (p.kind == K::Loop) {
    p.radius = f.Float(j, where, "radius", 2.5f, 12.0f);
    return p;
  }
  // The widest range for the other kinds; seesaw, lift and gap narrow it below.
  p.length = f.Float(j, where, "length", 1.0f, 500.0f);
  switch (p.kind) {
    // The only kind whose height may be negative.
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
    case K::Bumps:
      p.height = f.Float(j, where, "height", 0.1f, 1.5f);
      break;
    case K::Seesaw:
      // Checked before the height because the height's upper limit comes from it: a plank of 10
      // allows 0.2 to 4.
      if (p.length < 4.0f || p.length > 16.0f) f.Fail(where, "length", "is not from 4 to 16");
      // The pivot holds the plank's near end on the ground.
      p.height = f.Float(j, where, "height", 0.2f, 0.4f * p.length);
      break;
    case K::Lift:
      if (p.length < 3.0f || p.length > 12.0f) f.Fail(where, "length", "is not from 3 to 12");
      p.height = f.Float(j, where, "height", 0.0f, 4.0f);
      p.period = f.Float(j, where, "period", 1.0f, 10.0f);
      break;
    case K::Gap:
      if (p.length > 12.0f) f.Fail(where, "length", "is longer than 12 for a gap");
      break;
    case K::Tube:
      // The bus stands about two metres tall.
      p.height = f.Float(j, where, "height", 2.8f, 10.0f);
      p.waves = f.Float(j, where, "waves", 0.0f, 4.0f);
      break;
    // Flat ground ends here, needing nothing beyond its length.
    default:
      break;
  }
  return p;
}

// Reads an optional list of x positions, empty when the field is absent. The level's course must
// already be laid out, since each position is looked up on it.
std::vector<float> Places(const DataFile& f, const nlohmann::json& j, const std::string& where,
                          std::string_view field, const gamestate::Level& level) {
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

gamestate::Level ReadLevel(const DataFile& f, const nlohmann::json& j, const std::string& where,
                           std::string scene) {
  gamestate::Level level;
  level.scene = std::move(scene);
  level.LevelTime = f.Float(j, where, "LevelTime", 10.0f, 3600.0f);
  level.objective = f.Text(j, where, "objective");
  const nlohmann::json& pieces = f.Array(j, where, "pieces", 1, 200);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    level.pieces.push_back(ReadPiece(f, pieces[i], DataFile::Item(where, "pieces", i)));
  }
  // front() is valid because the list was required to hold at least one piece.
  if (level.pieces.front().kind != Piece::Kind::Flat || level.pieces.front().length < 8.0f) {
    f.Fail(where, "pieces[0]", "must be flat ground of at least 8 to start the bus on");
  }
  // Must come before the checks below, which all use the course.
  level.course = stunt::LayOut(level.pieces);
  level.finish = f.Float(j, where, "finish", 10.0f, 100000.0f);
  // Keeps 5 of course beyond the finish: a course of length 200 takes a finish up to 195.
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

gamestate::Catalogue ReadCatalogue() {
  gamestate::Catalogue catalogue;
  catalogue.race = LoadRaceMenuData();
  DataFile levels = DataFile::Load(ContentDir() / "levels.json");
  const nlohmann::json& root = levels.root();
  catalogue.levelList = levels.Int(root, "", "levelList", 1, kMostListedLevels);
  int stunt = 0;
  for (std::string_view word : {progress::kLoopSet, progress::kStuntSet, progress::kPipeSet}) {
    // The reference stays valid for this pass, as the next set is added only after this one is
    // filled.
    gamestate::LevelSet& set = catalogue.sets.emplace_back();
    set.stunt = ++stunt;
    set.word = word;
    const nlohmann::json& list = levels.Array(root, "", word, 1, kMostLevels);
    for (std::size_t i = 0; i < list.size(); ++i) {
      gamestate::Level level = ReadLevel(levels, list[i], DataFile::Item("", word, i),
                                         set.SceneOf(static_cast<int>(i) + 1));
      level.stunt = set.stunt;
      level.set = set.word;
      level.number = static_cast<int>(i) + 1;
      // The reward grows with the number: level 3 earns three times kRewardPerLevel.
      level.reward = level.number * gamestate::kRewardPerLevel;
      set.levels.push_back(std::move(level));
    }
  }
  // Called only for its check: indexing a const JSON object with a missing key, as the next line
  // would, is undefined.
  levels.Object(root, "", "CityStuntMode");
  catalogue.freeMode = ReadLevel(levels, root["CityStuntMode"], "CityStuntMode", "CityStuntMode");
  // Optional for the levels of a set, but required here.
  if (!catalogue.freeMode.mission) levels.Fail("CityStuntMode", "mission", "is missing");
  catalogue.LinkLevels();
  catalogue.garage = LoadGarage();
  return catalogue;
}

namespace {
std::optional<DataError>& Problem() {
  static std::optional<DataError> problem;
  return problem;
}
}  // namespace

void LoadCatalogue() {
  // The read finishes before the swap, so if it throws, the current catalogue and the recorded
  // problem stay as they were.
  gamestate::SetCatalogue(std::make_shared<const gamestate::Catalogue>(ReadCatalogue()));
  Problem().reset();
}

void LoadCatalogueIfGood() {
  try {
    LoadCatalogue();
  } catch (const DataError& error) {
    // Replaces even a good catalogue loaded earlier. Exceptions other than DataError pass through
    // to the caller.
    gamestate::SetCatalogue(std::make_shared<const gamestate::Catalogue>());
    Problem() = error;
  }
}

// The reference is to shared state: a later successful LoadCatalogue empties it.
const std::optional<DataError>& CatalogueProblem() {
  return Problem();
}

}  // namespace content
