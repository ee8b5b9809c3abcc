// The race scene's data files: a file that does not read whole stops the scene with one line
// that names the file and the field.
#include <fstream>
#include <functional>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "content/data_file.h"
#include "content/scenes.h"
#include "content_copy.h"
#include "race_fixture.h"

namespace race_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each test spoils a copy of the content with one change at a time and expects a refusal that
// names the file and the field. The first test starts a game, loads the race scene and reads the
// log. The second calls the data check directly and reads the exception. In both, `says` is
// matched as a part of the message, so it may stop before the message ends.
struct Case {
  const char* file;
  std::function<void(json&)> change;
  const char* says;  // the field and what is wrong with it
};

class RaceDataTest : public ::testing::Test {
 protected:
  void Change(const char* file, const std::function<void(json&)>& change) {
    content_.Change(file, change);
  }

  // dir_ is initialised from content_, so content_ has to be declared first.
  ContentCopy content_{"race_data"};
  const fs::path& dir_ = content_.dir();
};

TEST_F(RaceDataTest, BadDataStopsTheSceneWithOneLineNamingFileAndField) {
  const std::vector<Case> cases = {
      {"tracks.json",
       [](json& d) {
         d["tracks"][2]["points"][1] = {1, 2, 3};
       },
       R"(field "tracks[2].points[1]" is not a list of 2 numbers)"},
      {"tracks.json", [](json& d) { d["tracks"][0]["checkpoints"][0]["leg"] = 99; },
       R"(field "tracks[0].checkpoints[0].leg" is 99, outside 0 to 8)"},
      {"tracks.json", [](json& d) { d["tracks"][4].erase("opponentcheckpoints"); },
       R"(field "tracks[4].opponentcheckpoints" is missing)"},
      {"race.json", [](json& d) { d["opponentBuses"][3].erase("maxSpeed"); },
       R"(field "opponentBuses[3].maxSpeed" is missing)"},
      {"race.json", [](json& d) { d["grid"]["spawnPoints"].erase(6); },
       R"(field "grid.spawnPoints" has 6 entries, fewer than 7)"},
      {"opponents.json", [](json& d) { d["names"].erase(8); },
       R"(field "names" has 8 entries, not 9 to 9)"},
      {"vehicles.json", [](json& d) { d["vehicles"][1]["speed"] = "fast"; },
       R"(field "vehicles[1].speed" is not a whole number)"},
  };
  for (const Case& c : cases) {
    // The copy is renewed before every change, otherwise the fault of one case would still be
    // there in the next and could be the one reported.
    content_.Fresh();
    Change(c.file, c.change);
    ResetRaceStatics();
    // The capture is made before the game, so that lines logged while the game starts are counted
    // too.
    engine::LogCapture log;
    {
      // The inner block ends the game before the statics are reset and before the next case starts
      // another one.
      app::Game game(Options(1, dir_));
      gamestate::LoadRace({});
      game.engine().RunFrames(2);
      // Exactly one line may carry the field's message, and that same line must name the file; a
      // repeat in the second frame would make the count 2.
      int lines = 0;
      for (const std::string& line : log.Lines()) {
        if (line.find(c.says) != std::string::npos) {
          ++lines;
          EXPECT_NE(line.find(c.file), std::string::npos) << line;
        }
      }
      EXPECT_EQ(lines, 1) << c.says;
      // The scene stops before anything is built: no manager, no cars, only the error object.
      EXPECT_EQ(GameManager::instance, nullptr) << c.says;
      EXPECT_EQ(game.engine().Find("Cars"), nullptr);
      EXPECT_NE(game.engine().Find("raceDataError"), nullptr);
    }
    ResetRaceStatics();
  }
}

// Lists have ceilings and opponents' names are object names: both are refused at the splash,
// before any race is built on them.
TEST_F(RaceDataTest, LongListsAndBadOpponentNamesAreRefusedAtTheSplash) {
  // Builds a JSON array of n copies of one item, for going over a list's ceiling.
  auto many = [](std::size_t n, json item) { return json(std::vector<json>(n, item)); };
  // The expected texts are raw strings, so \x09 is four visible characters: the message must spell
  // out the tab instead of printing it.
  const std::vector<Case> cases = {
      {"race.json", [](json& d) { d["opponentBuses"][1]["name"] = d["opponentBuses"][0]["name"]; },
       R"(field "opponentBuses[1].name" repeats the name)"},
      {"race.json", [](json& d) { d["opponentBuses"][2]["name"] = "Red/line"; },
       R"(field "opponentBuses[2].name" is "Red/line": a name must be printable)"},
      {"race.json", [](json& d) { d["opponentBuses"][3]["name"] = ""; },
       R"(field "opponentBuses[3].name" is "": a name must be)"},
      {"race.json", [](json& d) { d["opponentBuses"][4]["name"] = " \t"; },
       R"(field "opponentBuses[4].name" is " \x09")"},
      {"race.json",
       [&](json& d) {
         d["trafficCars"] = many(10000, {0, 0, 0});
       },
       R"(field "trafficCars" has 10000 entries, more than 64)"},
      {"race.json",
       [&](json& d) {
         // Eight equal entries break two rules, the ceiling of 7 and the ban on repeated names.
         // The case expects the ceiling to be reported, so the length must be checked before the
         // names.
         d["opponentBuses"] = many(8, {{"name", "Redline"}, {"maxSpeed", 170}});
       },
       R"(field "opponentBuses" has 8 entries, more than 7)"},
      {"tracks.json",
       [&](json& d) {
         d["tracks"][1]["checkpoints"] = many(10000, {{"leg", 0}, {"at", 0.5}});
       },
       R"(field "tracks[1].checkpoints" has 10000 entries, more than 64)"},
      {"tracks.json",
       [&](json& d) {
         // 257 is one over the ceiling, so a check that is off by one would let it through.
         d["tracks"][0]["points"] = many(257, {1, 2});
       },
       R"(field "tracks[0].points" has 257 entries, more than 256)"},
  };
  for (const Case& c : cases) {
    content_.Fresh();
    Change(c.file, c.change);
    // The content directory is set for the whole process, so it is put back after the try block,
    // whether the data was refused or accepted.
    content::SetContentDir(dir_);
    try {
      content::CheckRaceData();
      ADD_FAILURE() << c.says << ": accepted";
    } catch (const content::DataError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.file), std::string::npos) << message;
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
    content::SetContentDir(BUSRACE_CONTENT_DIR);
  }
}

}  // namespace
}  // namespace race_test
