// The garage's bus file as the game starts on it: a bad value stops the start at the splash
// with one line naming the file and the field.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/ad_manager.h"
#include "app/game.h"
#include "content/data_file.h"
#include "content/garage_data.h"
#include "content_copy.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"

namespace {

using nlohmann::json;

TEST(GarageData, TheShippedBusesGetBetterWithThePrice) {
  content::SetContentDir(BUSRACE_CONTENT_DIR);
  const std::vector<content::GarageBus> buses = content::LoadGarage();
  ASSERT_EQ(buses.size(), 6u);
  EXPECT_EQ(buses[0].price, 0);
  for (std::size_t i = 1; i < buses.size(); ++i) {
    SCOPED_TRACE(buses[i].name);
    EXPECT_GT(buses[i].price, buses[i - 1].price);
    EXPECT_GT(buses[i].power / buses[i].mass, buses[i - 1].power / buses[i - 1].mass);
    EXPECT_GT(buses[i].topSpeed, buses[i - 1].topSpeed);
    EXPECT_GE(buses[i].grip, buses[i - 1].grip);
  }
  EXPECT_EQ(content::GaragePrices(buses),
            (std::vector<int>{buses[1].price, buses[2].price, buses[3].price, buses[4].price,
                              buses[5].price}));
}

TEST(GarageData, ABadBusStopsTheStartAtTheSplashWithOneLine) {
  engine::Log::SetEchoToStderr(false);
  struct Case {
    std::function<void(json&)> spoil;
    const char* says;
  };
  const Case cases[] = {
      {[](json& d) { d["garage"][2].erase("grip"); }, R"(field "garage[2].grip" is missing)"},
      {[](json& d) { d["garage"][4]["mass"] = 0; }, R"(field "garage[4].mass" is 0, outside)"},
      {[](json& d) { d["garage"][0]["price"] = 500; }, R"(field "garage[0].price" is 500)"},
      {[](json& d) { d["garage"][1]["price"] = -5; }, R"(field "garage[1].price" is -5)"},
      {[](json& d) { d["garage"][3].erase("price"); }, R"(field "garage[3].price" is missing)"},
      {[](json& d) { d["garage"][3]["power"] = "strong"; },
       R"(field "garage[3].power" is not a number)"},
      {[](json& d) { d["garage"][5]["name"] = ""; }, R"(field "garage[5].name" is empty)"},
      {[](json& d) { d["garage"].erase(5); }, R"(field "garage" has 5 entries, not 6 to 6)"},
  };
  ContentCopy content("garage_data");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    content.Fresh();
    content.Change("garage.json", c.spoil);
    AdManager::ResetForTests();
    engine::LogCapture log;
    app::GameOptions options;
    options.inMemorySettings = true;
    options.contentDir = content.dir();
    app::Game game{options};
    ASSERT_TRUE(game.ok());
    engine::GameObject* consent = game.engine().Find("AcceptGDPRConsent");
    ASSERT_NE(consent, nullptr);
    consent->GetComponent<engine::Button>()->Click();
    game.engine().RunSeconds(8.0);
    EXPECT_EQ(game.engine().activeScene().name, "Splash");
    EXPECT_EQ(log.Count("garage.json"), 1);
    EXPECT_TRUE(log.Contains(c.says));
    EXPECT_NE(game.engine().Find("dataErrorTxt"), nullptr);
  }
}

}  // namespace
