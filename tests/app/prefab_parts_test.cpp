// The game run on a copy of content/ with one prefab or scene file spoiled where the scenes'
// C++ parts write into it: each stops its scene with one line naming the file and the node,
// and the scene holds nothing but that line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/content_copy.h"
#include "app/game.h"
#include "content/data_file.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"

namespace {

using nlohmann::json;

// The child of `node` called `name`, by its place.
std::size_t ChildAt(const json& node, const std::string& name) {
  // `node` must have a children array, since operator[] on a const json cannot add a missing key.
  // A child without a name compares as the empty string, and the first match wins.
  for (std::size_t i = 0; i < node["children"].size(); ++i) {
    if (node["children"][i].value("name", "") == name) return i;
  }
  // A function that returns a value cannot use a fatal assertion, so the failure is recorded and
  // index 0 lets the caller go on.
  ADD_FAILURE() << "no child " << name;
  return 0;
}

// Later siblings move down one place, so an index taken before the call may no longer fit after
// it.
void Drop(json& node, const std::string& name) {
  node["children"].erase(ChildAt(node, name));
}

// One spoiled file: `change` edits the parsed JSON of `file` in place, `scene` is the one started
// on it, and `says` is a part of the expected line, leaving room for a folder in front of the file
// name.
struct Case {
  const char* what;
  const char* file;
  std::function<void(json&)> change;
  const char* scene;
  std::string says;
};

TEST(PrefabPartsTest, ASpoiledPartStopsTheSceneWithOneLineNamingFileAndNode) {
  const std::vector<Case> cases = {
      {"career card without its title", "prefabs/LevelCard.json",
       [](json& p) { Drop(p["children"][0], "levelTitle"); }, "Main Menu",
       R"(LevelCard.json: node "level/details/levelTitle": is missing; the scene's C++ part needs a label there)"},
      {"showroom bus whose name is no label", "prefabs/ShowroomCar.json",
       [](json& p) { p["children"][0].erase("text"); }, "Main Menu",
       R"(ShowroomCar.json: node "bus/nameTxt": is not a label, which the scene's C++ part needs)"},
      {"showroom bus without its picture", "prefabs/ShowroomCar.json",
       [](json& p) { p.erase("image"); }, "Main Menu",
       R"(ShowroomCar.json: node "bus": is not a picture)"},
      {"bracket slot without the opponent's name", "prefabs/BracketSlot.json",
       [](json& p) { Drop(p, "oppName"); }, "Main Menu",
       R"(BracketSlot.json: node "slot/oppName": is missing)"},
      {"bracket slot without a rectangle", "prefabs/BracketSlot.json",
       [](json& p) { p.erase("size"); }, "Main Menu",
       R"(BracketSlot.json: node "slot": is not a rectangle)"},
      {"result row without its place", "prefabs/ResultRow.json",
       [](json& p) { Drop(p, "placeTxt"); }, "mode1",
       R"(ResultRow.json: node "row/placeTxt": is missing)"},
      {"result row with its labels swapped", "prefabs/ResultRow.json",
       [](json& p) { std::swap(p["children"][1], p["children"][2]); }, "mode1",
       R"(ResultRow.json: node "row/nameTxt": is not child 1 of the row)"},
      {"starting grid entry without the driver", "prefabs/LineupEntry.json",
       [](json& p) { Drop(p, "nameTxt"); }, "mode1",
       R"(LineupEntry.json: node "entry/nameTxt": is missing)"},
      {"standings row without its label", "prefabs/PositionRow.json",
       [](json& p) { p.erase("children"); }, "mode1",
       R"(PositionRow.json: node "row/Name_txt_on_positionimage": is missing)"},
      {"garage panel without the top speed", "prefabs/GarageBusInfo.json",
       [](json& p) { Drop(p, "speedTxt"); }, "BusSelection",
       R"(GarageBusInfo.json: node "busInfo/speedTxt": is missing)"},
      {"mission's exit that is no button", "prefabs/ExitCarButton.json",
       [](json& p) { p.erase("button"); }, "Levelloop3",
       R"(ExitCarButton.json: node "ExitCarClicked": is not a button)"},
      // A prefab that a fill makes, holding that fill again.
      {"opponent picture holding the bracket", "prefabs/OpponentPicture.json",
       [](json& p) {
         // The inner braces make one object, {"prefab": "BracketPanel"}, and json::array keeps the
         // list around it an array.
         p["children"] = json::array({{{"prefab", "BracketPanel"}}});
       },
       "Main Menu", R"(/?": the fill "bracketSlots" stands inside what it makes)"},
      {"career card holding the career", "prefabs/LevelCard.json",
       [](json& p) {
         // Appended under `details` beside the labels, so those stay in place and the nesting is
         // the one thing wrong.
         p["children"][0]["children"].push_back({{"prefab", "CareerPanel"}});
       },
       "Main Menu", R"(/?": the fill "careerLevels" stands inside what it makes)"},
      {"fill in a level's prefab", "prefabs/ExitCarButton.json",
       [](json& p) {
         // The expected line names LevelScreen.json, where the prefab is used, not the prefab that
         // was changed. The new child has no name, so its path ends in `?`.
         p["children"] = json::array({{{"fill", "showroomCars"}}});
       },
       "Levelloop3",
       R"(LevelScreen.json: node "Canvas/ExitCarClicked/?": this scene has no fill "showroomCars")"},
      // Paths find the first of two objects of one name.
      {"level screen named like the bus holder", "prefabs/LevelScreen.json",
       [](json& p) { p["name"] = "Bike"; }, "Levelloop3",
       R"(LevelScreen.json: node "Bike": the scene has another top object of this name)"},
      // Every use renames the first: the prefab is still wrong on its own.
      {"dialog with its message twice", "prefabs/Dialog.json",
       [](json& p) { p["children"].push_back(p["children"][0]); }, "Main Menu",
       R"(/dialog/messageTxt": its parent has another child of this name)"},
      {"race menu with two canvases", "scenes/Main Menu.json",
       [](json& s) {
         // The error text is looked up under Canvas further down, so it must be found there even
         // when the scene file lists two objects of that name.
         s["objects"].push_back({{"name", "Canvas"}});
       },
       "Main Menu",
       R"(Main Menu.json: node "Canvas": the scene has another top object of this name)"},
      {"two laps captions on one panel", "prefabs/RaceSpecPanel.json",
       [](json& p) { p["children"].push_back(p["children"][ChildAt(p, "lapsTxt")]); }, "Main Menu",
       R"(node "Canvas/raceSpecPanel/lapsTxt": its parent has another child)"},
  };
  engine::Log::SetEchoToStderr(false);
  ContentCopy content("prefab_parts");
  for (const Case& c : cases) {
    // Some files are spoiled by more than one case. Without a fresh copy, the title missing from
    // LevelCard.json in the first case would still be missing when the career is nested in it.
    content.Fresh();
    content.Change(c.file, c.change);
    // Opened before the game is built, so that lines logged during its construction are caught
    // too.
    engine::LogCapture log;
    app::GameOptions options;
    options.inMemorySettings = true;
    options.contentDir = content.dir();
    options.startScene = c.scene;
    app::Game game(options);
    game.engine().RunFrames(2);
    std::vector<std::string> lines;
    for (const std::string& line : log.Lines()) {
      // Data errors are told from the rest of the log by the file name and colon in them; other
      // lines do not count against the limit of one.
      if (line.find(".json: ") != std::string::npos) lines.push_back(line);
    }
    // Fatal because lines[0] is read next; a miss ends the test and leaves the remaining cases
    // unrun.
    ASSERT_EQ(lines.size(), 1u) << c.what << ": " << testing::PrintToString(lines);
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << c.what << ": " << lines[0];
    EXPECT_LE(lines[0].size(), content::DataError::kLongestLine) << c.what;
    engine::GameObject* shown = game.engine().Find("Canvas/dataErrorTxt");
    ASSERT_NE(shown, nullptr) << c.what;
    EXPECT_EQ(shown->GetComponent<engine::Text>()->text, lines[0]) << c.what;
    // The error text is the one child: nothing else that the scene puts under its Canvas may
    // remain beside it.
    EXPECT_EQ(game.engine().Find("Canvas")->transform().childCount(), 1) << c.what;
  }
}

}  // namespace
