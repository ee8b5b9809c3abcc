// The menus' data files as the game starts on them: a file that does not read whole stops the
// start at the splash with one line naming the file and the field.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/ad_manager.h"
#include "app/game.h"
#include "content_copy.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "frontend/mode_selection.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every test gets its own copy of the content directory to spoil. AdManager and ModeSelection keep
// static state between games, so both are reset before each test. The log echo is turned off
// because errors are expected here.
class MenuDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    AdManager::ResetForTests();
    ModeSelection::ResetForTests();
  }

  // Undoes what the previous case spoiled, so that each start meets a single fault.
  void FreshCopy() { content_.Fresh(); }
  void Change(const std::string& file, const std::function<void(json&)>& change) {
    content_.Change(file, change);
  }

  // Must stay declared before dir_, which is bound to this object's path; members are initialised
  // in the order of their declaration.
  ContentCopy content_{"menu_data"};
  const fs::path& dir_ = content_.dir();
};

// A case receives the directory, not just parsed JSON, because some faults cannot be made by
// editing a value: one removes the file and one leaves it cut off in the middle.
TEST_F(MenuDataTest, ABadFileStopsTheStartAtTheSplashWithOneLine) {
  struct Case {
    const char* file;
    std::function<void(const fs::path&)> spoil;
    const char* says;  // what the one line must hold besides the file's name
  };
  // Wraps a JSON edit as a case for garage.json. The edit is captured by copy because the returned
  // function is called after this parameter is gone.
  auto garage = [&](std::function<void(json&)> change) {
    return [&, change](const fs::path&) { Change("garage.json", change); };
  };
  const Case cases[] = {
      {"career.json",
       [&](auto&) { Change("career.json", [](json& d) { d["levels"][0]["laps"] = 0; }); },
       "levels[0].laps"},
      {"career.json",
       [&](auto&) { Change("career.json", [](json& d) { d["levels"][6]["laps"] = 4; }); },
       "levels[6].laps"},
      {"career.json",
       [&](auto&) {
         // A string where a string belongs, but not a known race type: the value has to be checked
         // as well as its kind.
         Change("career.json", [](json& d) { d["levels"][2]["raceType"] = "sprint"; });
       },
       "levels[2].raceType"},
      {"career.json",
       [&](auto&) { Change("career.json", [](json& d) { d["levels"][11]["track"] = 7; }); },
       "levels[11].track"},
      {"tournaments.json",
       [&](auto&) {
         // The same kind of fault in a tournament: a difficulty that is none of the known names.
         Change("tournaments.json", [](json& d) { d["tournaments"][1]["difficulty"] = "Tough"; });
       },
       "tournaments[1].difficulty"},
      {"vehicles.json", [](const fs::path& dir) { fs::remove(dir / "vehicles.json"); }, ""},
      {"opponents.json",
       [](const fs::path& dir) { std::ofstream(dir / "opponents.json") << "{\"names\": [\"A\","; },
       ""},
      {"race.json",
       [&](auto&) {
         // A missing field is named by its full path, here in the fourth bus, since positions
         // count from 0.
         Change("race.json", [](json& d) { d["opponentBuses"][3].erase("maxSpeed"); });
       },
       "opponentBuses[3].maxSpeed"},
      {"tracks.json",
       [&](auto&) {
         // The list is present and of the right type, but a track needs points, so an empty one is
         // refused.
         Change("tracks.json", [](json& d) { d["tracks"][2]["points"] = json::array(); });
       },
       "tracks[2].points"},
      // The stunt garage's buses.
      {"garage.json", garage([](json& d) { d["garage"][2].erase("grip"); }),
       R"(field "garage[2].grip" is missing)"},
      {"garage.json", garage([](json& d) { d["garage"][4]["mass"] = 0; }),
       R"(field "garage[4].mass" is 0, outside)"},
      {"garage.json", garage([](json& d) { d["garage"][0]["price"] = 500; }),
       R"(field "garage[0].price" is 500)"},
      {"garage.json", garage([](json& d) { d["garage"][1]["price"] = -5; }),
       R"(field "garage[1].price" is -5)"},
      {"garage.json", garage([](json& d) { d["garage"][3].erase("price"); }),
       R"(field "garage[3].price" is missing)"},
      {"garage.json", garage([](json& d) { d["garage"][3]["power"] = "strong"; }),
       R"(field "garage[3].power" is not a number)"},
      {"garage.json", garage([](json& d) { d["garage"][5]["name"] = ""; }),
       R"(field "garage[5].name" is empty)"},
      {"garage.json", garage([](json& d) { d["garage"].erase(5); }),
       R"(field "garage" has 5 entries, not 6 to 6)"},
  };
  for (const Case& c : cases) {
    FreshCopy();
    c.spoil(dir_);
    // Opened before the game is built, so that lines logged during construction are counted too.
    engine::LogCapture log;
    app::GameOptions options;
    options.inMemorySettings = true;
    options.contentDir = dir_;
    app::Game game{options};
    // Bad data does not make construction fail. The game has to come up far enough to show the
    // error at the splash.
    ASSERT_TRUE(game.ok());
    engine::GameObject* consent = game.engine().Find("AcceptGDPRConsent");
    ASSERT_NE(consent, nullptr);
    // Settings are held in memory and start empty for every case, so the consent dialog appears
    // each time and has to be accepted before the start can go on.
    consent->GetComponent<engine::Button>()->Click();
    // Eight seconds are run before the scene is checked, so that a start which is merely slow is
    // not taken for one that has stopped.
    game.engine().RunSeconds(8.0);
    EXPECT_EQ(game.engine().activeScene().name, "Splash") << c.file << " " << c.says;
    // One line for one fault: repeated reports or follow-on errors that name the file again would
    // raise the count.
    EXPECT_EQ(log.Count(c.file), 1) << c.says;
    EXPECT_TRUE(log.Contains(c.says)) << c.file;
    ASSERT_NE(game.engine().Find("dataErrorTxt"), nullptr) << c.file;
    // The player sees the file's name on the screen as well, not just in the log.
    EXPECT_NE(game.engine().Find("dataErrorTxt")->GetComponent<engine::Text>()->text.find(c.file),
              std::string::npos);
    EXPECT_EQ(game.engine().Find("loadingBar"), nullptr);  // nothing to go on with
  }
}

}  // namespace
