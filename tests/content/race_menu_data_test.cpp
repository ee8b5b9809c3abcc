/*
 * Checks how the menu's data files are read: the game's own files must load whole, and a spoiled
 * one must be refused with an error naming the file and the field. Each test works on a private
 * copy of the content folder, which Edit changes through parsed JSON, so the real files stay as
 * they are. The content folder and the catalogue are shared by the whole program, so TearDown
 * points them back at the game's files.
 */
#include "content/race_menu_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/catalogue_data.h"
#include "content/data_file.h"
#include "content/scenes.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;

// A copy of the game's data files that a test may spoil, one field at a time.
class RaceMenuDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    // The test's name is part of the folder's name, which keeps the tests of one run out of each
    // other's files.
    dir_ =
        fs::temp_directory_path() /
        ("busrace-menu-data-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy(BUSRACE_CONTENT_DIR, dir_, fs::copy_options::recursive);
    content::SetContentDir(dir_);
  }
  void TearDown() override {
    content::SetContentDir(BUSRACE_CONTENT_DIR);
    // Read after the folder is set back, so that it comes from the game's own files and not from
    // the copy a test has spoiled.
    content::LoadCatalogueIfGood();
    fs::remove_all(dir_);
  }

  void Edit(const std::string& file, const std::function<void(nlohmann::json&)>& change) {
    // The parsed data is declared outside the inner block, whose end closes the input before the
    // same file is opened again for writing.
    nlohmann::json data;
    {
      std::ifstream in(dir_ / file);
      in >> data;
    }
    change(data);
    std::ofstream(dir_ / file) << data.dump(2);
  }

  fs::path dir_;
};

TEST_F(RaceMenuDataTest, TheGamesOwnFilesReadWhole) {
  content::RaceMenuData data = content::LoadRaceMenuData();
  ASSERT_EQ(data.career.size(), 15u);
  EXPECT_GE(data.tournaments.size(), 4u);
  EXPECT_EQ(data.opponentNames.size(), 9u);
  ASSERT_FALSE(data.vehicles.empty());
  EXPECT_EQ(data.vehicles[0].price, 0);
  EXPECT_GE(data.trackCount, 6);
  // A career that grows harder: never fewer opponents or a smaller reward than before.
  for (std::size_t i = 1; i < data.career.size(); ++i) {
    // Neighbouring levels may have equally many opponents, but the reward must rise strictly: two
    // equal rewards would fail.
    EXPECT_GE(data.career[i].opponents, data.career[i - 1].opponents) << i;
    EXPECT_GT(data.career[i].reward, data.career[i - 1].reward) << i;
  }
  EXPECT_EQ(data.career.front().difficulty, "Easy");
  EXPECT_EQ(data.career.back().difficulty, "Hard");
}

TEST_F(RaceMenuDataTest, BadValuesAreReportedWithTheFileAndTheField) {
  struct Case {
    const char* file;
    std::function<void(nlohmann::json&)> change;
    const char* names;  // the field named in the message
  };
  // Several cases step just past a limit: laps are refused at both 0 and 4, and erasing entry 14
  // leaves 14 levels where 15 are wanted. Likewise, erasing name 8 leaves eight of the nine
  // opponents.
  const Case cases[] = {
      {"career.json", [](auto& d) { d["levels"][3]["laps"] = 0; }, "levels[3].laps"},
      {"career.json", [](auto& d) { d["levels"][3]["laps"] = 4; }, "levels[3].laps"},
      {"career.json", [](auto& d) { d["levels"][0]["raceType"] = "drag"; }, "levels[0].raceType"},
      {"career.json", [](auto& d) { d["levels"][5]["track"] = 7; }, "levels[5].track"},
      {"career.json", [](auto& d) { d["levels"][2]["opponents"] = 8; }, "levels[2].opponents"},
      {"career.json", [](auto& d) { d["levels"][1]["difficulty"] = "easy"; },
       "levels[1].difficulty"},
      {"career.json", [](auto& d) { d["levels"].erase(14); }, "levels"},
      {"career.json", [](auto& d) { d["levels"][9].erase("reward"); }, "levels[9].reward"},
      {"tournaments.json", [](auto& d) { d["tournaments"].erase(0); }, "tournaments"},
      {"tournaments.json", [](auto& d) { d["tournaments"][2]["fee"] = "lots"; },
       "tournaments[2].fee"},
      {"vehicles.json", [](auto& d) { d["vehicles"][0]["price"] = 100; }, "vehicles[0].price"},
      {"vehicles.json", [](auto& d) { d["vehicles"][1]["handling"] = 0; }, "vehicles[1].handling"},
      {"vehicles.json", [](auto& d) { d["vehicles"][2]["name"] = d["vehicles"][1]["name"]; },
       "vehicles[2].name"},
      {"opponents.json", [](auto& d) { d["names"].erase(8); }, "names"},
      {"opponents.json", [](auto& d) { d["names"][4] = "A/B"; }, "names[4]"},
      {"links.json", [](auto& d) { d["store"] = "file:///etc/passwd"; }, "store"},
      {"tracks.json", [](auto& d) { d["tracks"].erase(5); }, "tracks"},
  };
  for (const Case& c : cases) {
    // Starts from a good file, so the message can stem from this case's change alone.
    fs::copy_file(fs::path(BUSRACE_CONTENT_DIR) / c.file, dir_ / c.file,
                  fs::copy_options::overwrite_existing);
    Edit(c.file, c.change);
    try {
      content::LoadRaceMenuData();
      ADD_FAILURE() << c.names << " was accepted";
    } catch (const content::DataError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.file), std::string::npos) << message;
      // The quotes are part of the search: a message about "levels[3].laps" does not satisfy the
      // case that expects "levels".
      EXPECT_NE(message.find(std::string("\"") + c.names + "\""), std::string::npos) << message;
    }
    // The next case may spoil another file; left as it is, this one would still be bad and could
    // be reported in its place.
    fs::copy_file(fs::path(BUSRACE_CONTENT_DIR) / c.file, dir_ / c.file,
                  fs::copy_options::overwrite_existing);
  }
}

TEST_F(RaceMenuDataTest, AMissingOrMalformedFileIsNamed) {
  fs::remove(dir_ / "career.json");
  // The inner catch looks at the message and throws again, because EXPECT_THROW must still see the
  // exception leave the block.
  EXPECT_THROW(
      {
        try {
          content::LoadRaceMenuData();
        } catch (const content::DataError& e) {
          EXPECT_NE(std::string(e.what()).find("career.json"), std::string::npos);
          throw;
        }
      },
      content::DataError);
  // The list is cut off after its opening bracket, so parsing fails before any field can be looked
  // at.
  std::ofstream(dir_ / "career.json") << "{\"levels\": [";
  EXPECT_THROW(content::LoadRaceMenuData(), content::DataError);
}

// The splash and the menu stop with the one message and build nothing to play on: the menu
// builds from the catalogue, which the game read when its scenes were registered.
TEST_F(RaceMenuDataTest, BadDataStopsTheSplashAndTheMenuWithOneMessage) {
  Edit("career.json", [](auto& d) { d["levels"][7]["laps"] = 4; });
  // The catalogue must be read after the edit, since the menu takes its data from there and not
  // from the file.
  content::LoadCatalogueIfGood();
  for (auto builder : {&content::BuildSplash, &content::BuildRaceMenu}) {
    engine::Engine e;
    e.buildList().Add("scene", builder);
    // Gives the splash somewhere to go: had it carried on, the active scene would no longer be
    // "scene" below.
    e.buildList().Add("Main Menu", [](engine::Engine&) {});
    engine::LogCapture log;
    ASSERT_TRUE(e.RequestLoad(0));
    // Five seconds give a screen that carries on the time to do so, and a message repeated by each
    // frame the time to be counted twice.
    e.RunSeconds(5.0);
    EXPECT_EQ(log.Count("levels[7].laps"), 1);
    EXPECT_EQ(e.activeScene().name, "scene");
    ASSERT_NE(e.Find("dataErrorTxt"), nullptr);
    EXPECT_EQ(e.Find("PlayButton"), nullptr);
    EXPECT_EQ(e.Find("loadingBar"), nullptr);
  }
}

}  // namespace
