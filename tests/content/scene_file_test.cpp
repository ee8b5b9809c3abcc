/*
 * Writes small scene and prefab files to a temporary folder, has the engine build them and
 * inspects the objects, bound fields and button calls that come out. PanelProbe is the controller
 * the files refer to: its described fields and handlers cover the kinds a file can bind, and it
 * logs each call it receives. Build writes the scene and passes it to Load, which puts it in the
 * build list and steps the engine once; Probe and Click then work on the result. Later tests feed
 * in faulty, special and rewritten files. Repeats read the shared catalogue, so tests that set one
 * put an empty one back.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "content/data_file.h"
#include "content/scene_file.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/script_info.h"
#include "engine/ui.h"
#include "gamestate/catalogue.h"

namespace {

// A controller with a field of every kind and a handler of every argument kind; it records
// what its buttons called.
class PanelProbe : public engine::Script {
 public:
  int step = 0;
  float speed = 0.0f;
  bool on = false;
  std::string title;
  std::vector<int> steps;
  std::vector<std::string> names;
  engine::GameObject* target = nullptr;
  engine::Text* label = nullptr;
  engine::Slider* bar = nullptr;
  std::vector<engine::Text*> labels;
  std::vector<engine::GameObject*> rows;

  // One entry for each call, in the order of the presses, with the argument written out; comparing
  // the whole list therefore also catches a call too many or out of order.
  std::vector<std::string> calls;

  void Ping() { calls.push_back("Ping"); }
  void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
  void Pick(std::string text) { calls.push_back("Pick " + text); }
  // The path is recorded rather than the pointer, so the expected lists can state which object the
  // argument resolved to.
  void Show(engine::GameObject* o) { calls.push_back("Show " + o->Path()); }

  // The strings given here are the keys the scene files use, so renaming one breaks the JSON in
  // the tests below. The static local is built on the first call and shared by later ones.
  static const engine::ScriptInfo& Info() {
    static const engine::ScriptInfo info = engine::DescribeScript<PanelProbe>("PanelProbe")
                                               .Field("step", &PanelProbe::step)
                                               .Field("speed", &PanelProbe::speed)
                                               .Field("on", &PanelProbe::on)
                                               .Field("title", &PanelProbe::title)
                                               .Field("steps", &PanelProbe::steps)
                                               .Field("names", &PanelProbe::names)
                                               .Field("target", &PanelProbe::target)
                                               .Field("label", &PanelProbe::label)
                                               .Field("bar", &PanelProbe::bar)
                                               .Field("labels", &PanelProbe::labels)
                                               .Field("rows", &PanelProbe::rows)
                                               .Handler("Ping", &PanelProbe::Ping)
                                               .Handler("Add", &PanelProbe::Add)
                                               .Handler("Pick", &PanelProbe::Pick)
                                               .Handler("Show", &PanelProbe::Show)
                                               .Done();
    return info;
  }
};

// A content folder of its own with the scene "T" and any prefabs; the engine builds "T".
class SceneFileTest : public ::testing::Test {
 protected:
  SceneFileTest()
      : dir_(std::filesystem::temp_directory_path() /
             ("scene_file_test_" + std::to_string(::getpid()))) {
    engine::Log::SetEchoToStderr(false);
    // A scene file names its controller by text, so PanelProbe must be registered before the first
    // build.
    engine::ScriptRegistry::Add(PanelProbe::Info());
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "prefabs");
    // "publisher" is what a button's link argument resolves to, while "bad" exists to be refused
    // because it is not a web link.
    Write("links.json", R"J({ "publisher": "https://example.org/games", "bad": "file:/etc" })J");
    content::SetContentDir(dir_);
  }
  ~SceneFileTest() override {
    content::SetContentDir(BUSRACE_CONTENT_DIR);
    std::filesystem::remove_all(dir_);
  }

  void Write(const std::string& file, const std::string& text) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // by the time a build opens it.
    std::ofstream(dir_ / file) << text;
  }
  void Prefab(const std::string& name, const std::string& text) {
    Write("prefabs/" + name + ".json", text);
  }

  // Builds a scene whose objects are `objects` (JSON list text).
  void Build(const std::string& objects, content::ProceduralPart part = {}) {
    // The text is spliced in unchecked, which lets the tests of bad files pass lists that are not
    // valid.
    Write("scenes/T.json", R"J({ "scene": "T", "objects": )J" + objects + "}");
    Load(std::move(part));
  }
  // Builds "T" as its files stand.
  void Load(content::ProceduralPart part = {}) {
    // Emptied first, so that on a second Load in the same test "T" is at position 0 again.
    engine_.buildList().Clear();
    engine_.buildList().Add("T", content::SceneFromFile("T", std::move(part)));
    // A failed assertion leaves Load alone; the calling test carries on with its next statement.
    ASSERT_TRUE(engine_.RequestLoad(0));
    // Carries out the requested load while no game time passes.
    engine_.Step(0.0);
  }

  engine::GameObject* Find(std::string_view path) { return engine_.Find(path); }
  // Gives null both when the object cannot be found and when it has no probe, so callers check the
  // result before using it.
  PanelProbe* Probe(std::string_view path) {
    engine::GameObject* o = Find(path);
    return o ? o->GetComponent<PanelProbe>() : nullptr;
  }
  void Click(std::string_view path) {
    engine::GameObject* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_NE(o->GetComponent<engine::Button>(), nullptr) << path;
    // A button that cannot be pressed returns false from Click, so a press without effect fails
    // here and not later as a missing call.
    ASSERT_TRUE(o->GetComponent<engine::Button>()->Click()) << path;
  }

  std::filesystem::path dir_;
  engine::Engine engine_;
};

TEST_F(SceneFileTest, BuildsTheTreeAndBindsFieldsByPath) {
  Build(R"J([
    { "name": "Canvas", "size": [1280, 720], "children": [
      { "name": "Panel", "panel": true, "active": true,
        "components": [ { "script": "PanelProbe", "fields": {
            "step": 5, "speed": 2.5, "on": true, "title": "Hi", "steps": [1, 2],
            "names": ["a", "b"], "target": "../Other", "label": "counterTxt",
            "bar": "/Canvas/Panel/bar", "labels": ["counterTxt", "rows/r2"],
            "rows": "rows/*" } } ],
        "children": [
          { "name": "counterTxt", "anchor": [0.5, 0.3], "text": "0", "fontSize": 32,
            "color": [1, 0, 0, 1] },
          { "name": "bar", "slider": { "min": 2, "max": 9 } },
          { "name": "rows", "children": [ { "name": "r1", "text": "one" },
                                          { "name": "r2", "text": "two" } ] },
          { "name": "hidden", "panel": true } ] },
      { "name": "Other", "tag": "Finish", "image": { "sprite": "lock", "color": [0, 0, 1, 1] } }
    ] } ])J");
  // A path may begin below the top object: "Panel" finds Canvas/Panel.
  PanelProbe* probe = Probe("Panel");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->step, 5);
  EXPECT_FLOAT_EQ(probe->speed, 2.5f);
  EXPECT_TRUE(probe->on);
  EXPECT_EQ(probe->title, "Hi");
  EXPECT_EQ(probe->steps, (std::vector<int>{1, 2}));
  EXPECT_EQ(probe->names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(probe->target, Find("Canvas/Other"));
  ASSERT_NE(probe->label, nullptr);
  EXPECT_EQ(probe->label->text, "0");
  EXPECT_EQ(probe->label->fontSize, 32);
  EXPECT_EQ(probe->label->color, (engine::Color{1, 0, 0, 1}));
  ASSERT_NE(probe->bar, nullptr);
  EXPECT_EQ(probe->bar->value(), 2.0f);  // starts at its least, whole numbers
  EXPECT_EQ(probe->bar->maxValue(), 9.0f);
  EXPECT_TRUE(probe->bar->wholeNumbers());
  ASSERT_EQ(probe->labels.size(), 2u);
  EXPECT_EQ(probe->labels[1]->text, "two");
  ASSERT_EQ(probe->rows.size(), 2u);
  EXPECT_EQ(probe->rows[0]->name, "r1");

  // Defaults: a panel fills its parent and is hidden unless asked; a label's own size.
  EXPECT_EQ(Find("Panel/hidden"), nullptr);
  // Without the "active" key a panel such as "hidden" starts switched off, which is why Panel
  // itself asks for it; the object here is no panel and is visible as written.
  engine::GameObject* other = Find("Other");
  EXPECT_EQ(other->tag, "Finish");
  EXPECT_EQ(other->GetComponent<engine::Image>()->sprite, "lock");
  EXPECT_EQ(Find("rows/r1")->GetComponent<engine::UIRect>()->size, engine::vec2(260, 30));
  EXPECT_EQ(Find("Panel")->GetComponent<engine::UIRect>()->size, engine::vec2(1280, 720));
}

TEST_F(SceneFileTest, ButtonsCallTheHandlerTheirNameGives) {
  // The part of a button's name before the bracket picks the handler and the part inside is the
  // argument, unless an "arg" key gives it. Object arguments are paths from the button itself, so
  // ".." in "Show(..)" means Panel, and "../Ping" means the button's sibling.
  Build(R"J([
    { "name": "Canvas", "components": [ { "script": "PanelProbe" } ], "children": [
      { "name": "Panel", "components": [ { "script": "PanelProbe" } ], "children": [
        { "name": "Ping", "button": true },
        { "name": "Add(3)", "button": true, "text": "Three" },
        { "name": "Add(-2)", "button": { "interactable": false } },
        { "name": "Pick(knockout)", "button": true },
        { "name": "Show(..)", "button": true },
        { "name": "Show", "button": { "arg": "../Ping" } },
        { "name": "Pick", "button": { "arg": { "link": "publisher" } } },
        { "name": "Add", "button": { "target": "/Canvas", "arg": 7 } },
        { "name": "dialog", "children": [ { "name": "CloseButton", "button": true } ] } ]
} ]
} ])J");
  Click("Ping");
  Click("Add(3)");
  Click("Pick(knockout)");
  Click("Show(..)");
  Click("Panel/Show");
  Click("Panel/Pick");
  Click("Panel/Add");
  // This press is refused, which is also why no "Add -2" appears among the calls compared below.
  EXPECT_FALSE(Find("Add(-2)")->GetComponent<engine::Button>()->Click());
  EXPECT_EQ(Find("Add(3)")->GetComponent<engine::Text>()->text, "Three");
  // The nearest controller answers; "target" sends the press elsewhere.
  EXPECT_EQ(Probe("Canvas/Panel")->calls,
            (std::vector<std::string>{"Ping", "Add 3", "Pick knockout", "Show Canvas/Panel",
                                      "Show Canvas/Panel/Ping", "Pick https://example.org/games"}));
  // Canvas has a probe too, but it hears nothing of the other presses because the search upwards
  // stops at Panel; just the button with a "target" gets here.
  EXPECT_EQ(Probe("Canvas")->calls, (std::vector<std::string>{"Add 7"}));
  // A close button without a handler hides its parent.
  Click("dialog/CloseButton");
  // Find passes over hidden objects, so null means the dialog was switched off. Panel must still
  // be found, since the close button hides its direct parent and nothing further up.
  EXPECT_EQ(Find("dialog"), nullptr);
  EXPECT_NE(Find("Panel"), nullptr);
}

TEST_F(SceneFileTest, PrefabsBuildWithOverridesAndExtraChildren) {
  // Dialog refers to Buttons before that file is written, which is fine because prefabs are read
  // when a scene is built.
  Prefab("Dialog", R"J({ "name": "dialog", "panel": true, "children": [
      { "name": "messageTxt", "text": "?" },
      { "prefab": "Buttons" } ] })J");
  Prefab("Buttons", R"J({ "name": "buttons", "children": [
      { "name": "Ping", "button": true, "text": "OK" } ] })J");
  // The keys of "set" are paths inside the prefab, and they reach into the nested Buttons prefab
  // as well. Its "children" are added to the prefab's own.
  Build(R"J([
    { "name": "Canvas", "components": [ { "script": "PanelProbe",
        "fields": { "label": "helpDialog/messageTxt" } } ], "children": [
      { "prefab": "Dialog", "name": "helpDialog", "active": true,
        "set": { "messageTxt": { "text": "Press the button" },
                 "buttons/Ping": { "text": "Go" } },
        "children": [ { "name": "extraTxt", "text": "more" } ] },
      { "prefab": "Dialog" } ] } ])J");
  // The field was bound through the new name "helpDialog", so binding must work on the finished
  // tree, after names and texts have been overridden.
  EXPECT_EQ(Probe("Canvas")->label->text, "Press the button");
  EXPECT_EQ(Find("helpDialog/buttons/Ping")->GetComponent<engine::Text>()->text, "Go");
  EXPECT_NE(Find("helpDialog/extraTxt"), nullptr);
  // The second use keeps the prefab's own name, texts and hidden panel.
  EXPECT_EQ(Find("Canvas/dialog"), nullptr);
  std::vector<engine::GameObject*> seconds;
  // The last argument asks for hidden objects too; without it this dialog, which stays switched
  // off, would not be listed.
  engine_.FindAll("Canvas/dialog", seconds, true);
  ASSERT_EQ(seconds.size(), 1u);
  EXPECT_FALSE(seconds[0]->activeSelf());
  EXPECT_EQ(
      seconds[0]->transform().Find("messageTxt")->gameObject().GetComponent<engine::Text>()->text,
      "?");
  // The prefab has no controller of its own, so the press climbs out of it to the probe on Canvas.
  Click("helpDialog/buttons/Ping");
  EXPECT_EQ(Probe("Canvas")->calls, (std::vector<std::string>{"Ping"}));
}

TEST_F(SceneFileTest, TheCppPartAndFillsAddObjectsTheFieldsReferTo) {
  Prefab("Row", R"J({ "name": "row", "children": [ { "name": "Add(1)", "button": true } ] })J");
  content::Fills fills;
  // Called for the node that holds the fill, with that node as `parent`. The copies are renamed to
  // row0, row1 and row2 so that each can be reached by a path of its own.
  fills["rows"] = [](content::SceneBuild& build, engine::GameObject* parent) {
    for (int i = 0; i < 3; ++i) build.CreatePrefab("Row", parent).name = "row" + std::to_string(i);
  };
  Write("scenes/T.json", R"J({ "objects": [ { "name": "Canvas",
      "components": [ { "script": "PanelProbe", "fields": { "target": "road/gate", "rows": "list/*" } } ],
      "children": [
        { "name": "road" },
        { "name": "list", "children": [ { "name": "first" }, { "fill": "rows" }, { "name": "last" } ] } ] } ] })J");
  engine_.buildList().Clear();
  // Three sources make up this scene: the file, the C++ part and the fills. Canvas's "target"
  // points at a gate that the file does not contain, so fields can be bound only after the C++
  // part has run.
  engine_.buildList().Add("T", content::SceneFromFile(
                                   "T",
                                   [](content::SceneBuild& build) {
                                     build.engine().CreateObject("gate",
                                                                 &build.Node("Canvas/road"));
                                   },
                                   fills));
  ASSERT_TRUE(engine_.RequestLoad(0));
  engine_.Step(0.0);
  ASSERT_NE(Probe("Canvas")->target, nullptr);
  EXPECT_EQ(Probe("Canvas")->target->Path(), "Canvas/road/gate");
  std::vector<std::string> rows;
  for (engine::GameObject* row : Probe("Canvas")->rows) rows.push_back(row->name);
  EXPECT_EQ(rows, (std::vector<std::string>{"first", "row0", "row1", "row2", "last"}));
  // Buttons a fill made are bound like the file's own.
  Click("list/row1/Add(1)");
  EXPECT_EQ(Probe("Canvas")->calls, (std::vector<std::string>{"Add 1"}));
}

// The keys that place a panel's handlers, its order of making and a prefab's fields.
TEST_F(SceneFileTest, PanelsBesideTheirControllerAndPrefabFieldChanges) {
  Prefab("Card", R"J({ "name": "card", "childrenFirst": true,
      "components": [ { "script": "PanelProbe", "fields": { "step": 1, "title": "card" } } ],
      "children": [ { "name": "a", "children": [ { "name": "a1" } ] }, { "name": "b" } ] })J");
  // "handlersFrom" is a path from the panel that has it, so "../setup" leads to a sibling, which a
  // plain search upwards from the buttons would miss.
  Build(R"J([
    { "name": "Canvas", "children": [
      { "name": "setup", "components": [ { "script": "PanelProbe" } ] },
      { "name": "beside", "handlersFrom": "../setup", "children": [
        { "name": "Pick(fast)", "button": true },
        { "name": "Ping", "button": { "hides": ".." } } ] },
      { "prefab": "Card", "fields": { "PanelProbe": { "step": 7 } } } ] } ])J");
  // A press below "beside" reaches the controller of "setup"; "hides" hides, then calls.
  Click("beside/Pick(fast)");
  Click("beside/Ping");
  EXPECT_EQ(Probe("Canvas/setup")->calls, (std::vector<std::string>{"Pick fast", "Ping"}));
  EXPECT_EQ(Find("Canvas/beside"), nullptr);
  // The use changed one field and kept the prefab's other.
  EXPECT_EQ(Probe("Canvas/card")->step, 7);
  EXPECT_EQ(Probe("Canvas/card")->title, "card");
  // "childrenFirst": a and b are made before a's child.
  std::vector<std::string> order;
  // Objects are listed in the order they were made, so positions in this list can be compared. The
  // expected order is a, b, a1, where a depth-first walk would give a, a1, b.
  for (const auto& o : engine_.objects()) order.push_back(o->name);
  const auto at = [&](const char* name) { return std::find(order.begin(), order.end(), name); };
  EXPECT_LT(at("b"), at("a1"));
  EXPECT_LT(at("a"), at("b"));
}

// Each bad file stops the scene with one error line naming the file and the node; nothing
// of it is left to play on.
// A catalogue of one level set, "loop", with `levels` levels.
void CatalogueOfLoopLevels(int levels) {
  auto catalogue = std::make_shared<gamestate::Catalogue>();
  // The reference into the vector stays good because no second set is added after it.
  gamestate::LevelSet& set = catalogue->sets.emplace_back();
  set.stunt = 1;
  set.word = "loop";
  for (int n = 1; n <= levels; ++n) {
    std::string scene = set.SceneOf(n);
    gamestate::Level& level = set.levels.emplace_back();
    level.scene = std::move(scene);
    level.number = n;
    // The reward grows with the number, so each copy in a repeat has a text of its own: level 7
    // pays 7000.
    level.reward = n * gamestate::kRewardPerLevel;
  }
  // Called when the list is complete and before the catalogue is handed over, since the move below
  // leaves this pointer empty.
  catalogue->LinkLevels();
  gamestate::SetCatalogue(std::move(catalogue));
}

TEST_F(SceneFileTest, ContainersLayOutTheirChildrenAndRepeatsCopyANodePerEntry) {
  // The words in braces are filled in from the entry being copied. {number} counts from 1, whereas
  // {index}, used in the row below, counts from 0, so seven levels give cell1 to cell7 but Add(0)
  // to Add(6).
  Prefab("Cell", R"J({ "name": "cell{number}", "text": "{scene} pays {reward}",
                       "size": [150, 100] })J");
  // A "spread" divides its range into one more part than there are places and puts a place on each
  // inner division. Five columns over [0, 1] therefore stand at 1/6 to 5/6. "from" and "step"
  // count on from a start instead, so the grid's second line is at 0.32 + 0.2 = 0.52.
  const std::string objects = R"J([ { "name": "P", "components": [ { "script": "PanelProbe" } ],
    "children": [
      { "name": "Grid", "size": [1280, 720],
        "layout": { "kind": "grid", "columns": 5, "x": { "spread": [0, 1] },
                    "y": { "from": 0.32, "step": 0.2 } },
        "children": [ { "repeat": "loop", "node": { "prefab": "Cell" } } ] },
      { "name": "Row", "size": [1280, 720],
        "layout": { "kind": "row", "x": { "spread": [0, 0.9] }, "y": 0.5 },
        "children": [ { "name": "a", "text": "a" },
                      { "name": "title", "anchor": [0.5, 0.1], "text": "stays" },
                      { "repeat": "loop", "node": { "name": "Add({index})", "button": true } } ] },
      { "name": "Column", "size": [1280, 720],
        "layout": { "kind": "column", "x": 0.1, "y": { "from": 0.06, "step": 0.12 } },
        "children": [ { "name": "first", "text": "1" }, { "name": "second", "text": "2" } ] } ] } ])J";
  // Must come before the build, because that is when a repeat looks up its list.
  CatalogueOfLoopLevels(7);
  Build(objects);
  auto anchor = [&](std::string_view path) {
    // An assertion that returns at once cannot be used in a lambda that gives a value, so a
    // missing object is reported here and answered with an anchor that matches none of the
    // expected ones.
    engine::GameObject* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<engine::UIRect>()->anchor : engine::vec2{-1, -1};
  };
  // The grid's places are those a hand would write: sixths across, rows 0.2 apart.
  EXPECT_EQ(anchor("P/Grid/cell1"), (engine::vec2{0.16666666666666666f, 0.32f}));
  EXPECT_EQ(anchor("P/Grid/cell5"), (engine::vec2{0.8333333333333334f, 0.32f}));
  // The seventh cell has index 6. With five columns that is the second line and the second column,
  // hence 2/6 across and 0.52 down.
  EXPECT_EQ(anchor("P/Grid/cell7"), (engine::vec2{0.3333333333333333f, 0.52f}));
  EXPECT_EQ(Find("P/Grid/cell7")->GetComponent<engine::Text>()->text, "Levelloop7 pays 7000");
  EXPECT_EQ(Find("P/Grid/cell8"), nullptr);
  // The row spreads the written child and the seven copies alike: eight places 0.1 apart.
  EXPECT_FLOAT_EQ(anchor("P/Row/a").x, 0.1f);
  // "a" and the seven copies make eight places, and 0.9 divided by 9 is 0.1. Add(6) is the eighth,
  // at 0.8; "title" takes no place because it has its own anchor.
  EXPECT_FLOAT_EQ(anchor("P/Row/Add(6)").x, 0.8f);
  EXPECT_EQ(anchor("P/Row/title"), (engine::vec2{0.5f, 0.1f}));  // its own anchor: left out
  // The second child is one step on from the start: 0.06 + 0.12 = 0.18.
  EXPECT_EQ(anchor("P/Column/second"), (engine::vec2{0.1f, 0.18f}));
  Click("P/Row/Add(3)");
  EXPECT_EQ(Probe("P")->calls, (std::vector<std::string>{"Add 3"}));

  // The same scene file made from a shorter list has fewer copies.
  CatalogueOfLoopLevels(2);
  // The file has not changed since the first build; that the number of copies does shows that
  // repeats are worked out anew for each build.
  Load();
  EXPECT_NE(Find("P/Grid/cell2"), nullptr);
  EXPECT_EQ(Find("P/Grid/cell3"), nullptr);
  // Now "a" and two copies make three places, so the step is 0.9 / 4 = 0.225 and Add(1), the
  // third, stands at 0.675.
  EXPECT_FLOAT_EQ(anchor("P/Row/Add(1)").x, 0.675f);
  // The catalogue is shared by the whole program, so an empty one is put back for the tests that
  // follow.
  gamestate::SetCatalogue(std::make_shared<gamestate::Catalogue>());
}

// A repeat's own layout places only its copies, so one panel holds two rows of them beside a
// title that keeps its anchor.
TEST_F(SceneFileTest, ARepeatLaysOutItsOwnCopiesSoAPanelHoldsTwoRows) {
  // Both repeats go over the same list inside one panel, so their copies need different names,
  // "Add(1)" against "second1".
  const std::string objects = R"J([ { "name": "P", "components": [ { "script": "PanelProbe" } ],
    "children": [
      { "name": "title", "anchor": [0.5, 0.1], "text": "Levels" },
      { "repeat": "loop", "layout": { "kind": "row", "x": { "spread": [0, 1] }, "y": 0.32 },
        "node": { "name": "Add({number})", "text": "{number}", "button": true } },
      { "repeat": "loop", "layout": { "kind": "row", "x": { "spread": [0, 0.5] }, "y": 0.52 },
        "node": { "name": "second{number}", "text": "{number}" } } ] } ])J";
  CatalogueOfLoopLevels(3);
  Build(objects);
  auto anchor = [&](std::string_view path) {
    engine::GameObject* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<engine::UIRect>()->anchor : engine::vec2{-1, -1};
  };
  EXPECT_EQ(anchor("P/title"), (engine::vec2{0.5f, 0.1f}));
  // Each repeat counts just its own three copies. Over [0, 1] they are 1/4 apart, at 0.25, 0.5 and
  // 0.75.
  EXPECT_EQ(anchor("P/Add(1)"), (engine::vec2{0.25f, 0.32f}));
  EXPECT_EQ(anchor("P/Add(3)"), (engine::vec2{0.75f, 0.32f}));
  // Half the range gives half the step: 0.5 / 4 = 0.125, so the last copy is at 0.375.
  EXPECT_EQ(anchor("P/second1"), (engine::vec2{0.125f, 0.52f}));
  EXPECT_EQ(anchor("P/second3"), (engine::vec2{0.375f, 0.52f}));
  Click("P/Add(2)");
  EXPECT_EQ(Probe("P")->calls, (std::vector<std::string>{"Add 2"}));
  gamestate::SetCatalogue(std::make_shared<gamestate::Catalogue>());
}

// `n` sibling nodes with rectangles, as JSON list text.
std::string Siblings(int n) {
  // Each node has a name and nothing else: Siblings(2) gives [{ "name": "c0" }, { "name": "c1" }].
  // The names differ because two children of one name are refused for a reason of their own.
  std::string list = "[";
  for (int i = 0; i < n; ++i) {
    list += (i ? ", " : "") + std::string(R"J({ "name": "c)J") + std::to_string(i) + "\" }";
  }
  return list + "]";
}
// `tops` top objects of `each` children apiece.
std::string Tops(int tops, int each) {
  // The objects are named t0, t1 and so on. The nodes add up to tops * (each + 1), as each top
  // object counts too.
  std::string list = "[";
  for (int i = 0; i < tops; ++i) {
    list += (i ? ", " : "") + std::string(R"J({ "name": "t)J") + std::to_string(i) +
            R"J(", "children": )J" + Siblings(each) + " }";
  }
  return list + "]";
}

TEST_F(SceneFileTest, BadFilesStopWithOneLineNamingFileAndNode) {
  struct Case {
    const char* what;
    // Build puts this inside the scene's text, so a case may also close the scene early and add
    // what it likes after it, as the one with the NUL byte does.
    std::string objects;
    // A piece of the expected line, looked for both in the log and in the message on screen. A
    // node that has no name yet is shown as "?".
    std::string says;
  };
  // Spliced into the cases that need a controller above their button, so that the handler's name
  // or argument is what fails.
  const std::string probe = R"J("components": [ { "script": "PanelProbe" } ])J";
  // The numbers are picked to trip one rule each. Siblings(501) is one over the limit for a list,
  // while Tops(11, 499) keeps every list within it and still makes 11 * 500 = 5500 nodes. The font
  // size 4294967297 is 2^32 + 1: cut down to 32 bits it would become 1, a size that is allowed.
  const std::vector<Case> cases = {
      {"unknown handler",
       R"J([ { "name": "P", )J" + probe +
           R"J(, "children": [ { "name": "Fly(2)", "button": true } ] } ])J",
       R"J(node "P/Fly(2)": no controller here or above handles "Fly")J"},
      {"missing bound node",
       R"J([ { "name": "P", "components": [ { "script": "PanelProbe", "fields": { "label": "nothing" } } ] } ])J",
       R"J(node "P": the path "nothing" finds nothing)J"},
      {"wrong argument type",
       R"J([ { "name": "P", )J" + probe +
           R"J(, "children": [ { "name": "Add(knockout)", "button": true } ]
} ])J",
       R"J(node "P/Add(knockout)": "Add" takes a whole number, not "knockout")J"},
      {"argument to a handler without one",
       R"J([ { "name": "P", )J" + probe +
           R"J(, "children": [ { "name": "Ping(1)", "button": true } ]
} ])J",
       R"J(node "P/Ping(1)": "Ping" takes no argument, not "1")J"},
      {"missing argument",
       R"J([ { "name": "P", )J" + probe +
           R"J(, "children": [ { "name": "Add", "button": true } ] } ])J",
       R"J("Add" takes a whole number, not "")J"},
      {"prefab that does not exist",
       R"J([ { "name": "P", "children": [ { "prefab": "Nope" } ] } ])J",
       R"J(node "P/?": there is no prefab "Nope")J"},
      {"cycle of prefabs", R"J([ { "name": "P", "children": [ { "prefab": "A" } ] } ])J",
       R"J(prefabs use each other in a cycle: A -> B -> A)J"},
      {"unknown key", R"J([ { "name": "P", "colour": [1, 1, 1, 1] } ])J",
       R"J(node "P": unknown key "colour")J"},
      {"unknown controller", R"J([ { "name": "P", "components": [ { "script": "Nobody" } ] } ])J",
       R"J(node "P": unknown controller "Nobody")J"},
      {"unknown field",
       R"J([ { "name": "P", "components": [ { "script": "PanelProbe", "fields": { "stp": 1 } } ] } ])J",
       R"J(node "P": "PanelProbe" has no field "stp")J"},
      {"field of the wrong kind",
       R"J([ { "name": "P", "components": [ { "script": "PanelProbe", "fields": { "step": "5" } } ] } ])J",
       R"J(field "step" of "PanelProbe" takes a whole number)J"},
      {"object without the component",
       R"J([ { "name": "P", "components": [ { "script": "PanelProbe", "fields": { "label": "." } } ] } ])J",
       R"J(field "label": "P" has no component of the field's kind)J"},
      {"link that is no web link",
       R"J([ { "name": "P", )J" + probe +
           R"J(, "children": [ { "name": "Pick", "button": { "arg": { "link": "bad" } } } ] } ])J",
       R"J(the link "bad" is not an http or https link)J"},
      {"name with a slash", R"J([ { "name": "a/b" } ])J",
       R"J(node "a/b": a name may not hold "/")J"},
      // What the file says is quoted back cut short and on one line.
      {"a very long path",
       R"J([ { "name": "P", "components": [ { "script": "PanelProbe", "fields": { "label": ")J" +
           std::string(100000, 'z') + R"J(" } } ] } ])J",
       R"J(... (100025 bytes))J"},
      {"a name of two lines", R"J([ { "name": "a/b\nc" } ])J",
       R"J(node "a/b\x0ac": a name may not hold "/")J"},
      {"unknown fill", R"J([ { "name": "P", "children": [ { "fill": "nothing" } ] } ])J",
       R"J(node "P/?": this scene has no fill "nothing")J"},
      {"repeat over no list",
       R"J([ { "name": "P", "children": [ { "repeat": "levels", "node": { "name": "x" } } ] } ])J",
       R"J(node "P/?": the catalogue has no list "levels")J"},
      {"value the list does not give",
       R"J([ { "name": "P", "children": [ { "repeat": "loop", "node": { "name": "x{colour}" } } ] } ])J",
       R"J(node "P/?": the list "loop" gives no "colour")J"},
      {"laid-out child without a rectangle",
       R"J([ { "name": "P", "layout": { "kind": "row", "x": { "spread": [0, 1] }, "y": 0.5 },
               "children": [ { "name": "x" } ] } ])J",
       R"J(node "P/x": a laid-out child has no rectangle)J"},
      {"grid without its columns",
       R"J([ { "name": "P", "layout": { "kind": "grid", "x": 0.5, "y": 0.5 } } ])J",
       R"J(node "P": a grid layout, and only a grid, gives its "columns")J"},
      {"prefab name longer than a file name may be",
       R"J([ { "name": "P", "children": [ { "prefab": ")J" + std::string(300, 'p') +
           R"J(" } ] } ])J",
       R"J(is longer than 64 bytes)J"},
      {"prefab whose own fields are a text",
       R"J([ { "name": "P", "children": [ { "prefab": "Texty", "fields": { "PanelProbe": { "step": 1 } } } ] } ])J",
       R"J(node "P/t": the fields of "PanelProbe" are not an object)J"},
      {"fill with a bad key among the top objects", R"J([ { "fill": "rows", "as": 1 } ])J",
       R"J(node "?": a fill has a bad key "as")J"},
      {"two children of one name",
       R"J([ { "name": "P", "children": [ { "name": "a" }, { "name": "b" }, { "name": "a" } ] } ])J",
       R"J(node "P/a": its parent has another child of this name)J"},
      {"two top objects of one name", R"J([ { "name": "P" }, { "name": "P" } ])J",
       R"J(node "P": the scene has another top object of this name)J"},
      {"size beyond the screen", R"J([ { "name": "P", "size": [1e30, 10] } ])J",
       R"J(node "P": "size" is not two numbers from 0 to 10000)J"},
      {"anchor beyond any float", R"J([ { "name": "P", "anchor": [0.5, 3.5e38] } ])J",
       R"J(node "P": "anchor" is not two numbers from -10 to 10)J"},
      {"offset far off", R"J([ { "name": "P", "offset": [-1e30, 0] } ])J",
       R"J(node "P": "offset" is not two numbers from -10000 to 10000)J"},
      {"layout stepping beyond any float",
       R"J([ { "name": "P", "layout": { "kind": "row", "x": { "from": 0, "step": 1e300 }, "y": 0.5 },
               "children": [ { "name": "a", "size": [1, 1] }, { "name": "b", "size": [1, 1] } ] } ])J",
       R"J(node "P/b": the layout places it at)J"},
      {"font size beyond an int", R"J([ { "name": "P", "text": "x", "fontSize": 4294967297 } ])J",
       R"J(node "P": "fontSize" is not a whole number from 1 to 400)J"},
      {"number field beyond a float",
       R"J([ { "name": "P", "components": [ { "script": "PanelProbe", "fields": { "speed": 1e39 } } ] } ])J",
       R"J(field "speed" of "PanelProbe" takes a number within 1e9)J"},
      {"whole field beyond an int",
       R"J([ { "name": "P", "components": [ { "script": "PanelProbe", "fields": { "step": 4294967298 } } ] } ])J",
       R"J(field "step" of "PanelProbe" takes a whole number)J"},
      {"list wider than any screen holds",
       "[ { \"name\": \"P\", \"children\": " + Siblings(501) + " } ]",
       R"J(node "P": "children" holds 501 nodes, more than 500)J"},
      {"more nodes than a scene holds", Tops(11, 499), R"J(the scene holds more than 5000 nodes)J"},
      {"prefabs nested deeper than any walk",
       R"J([ { "name": "P", "children": [ { "prefab": "N0" } ] } ])J",
       R"J(nodes are nested more than 32 deep)J"},
      // Junk after a NUL byte would go unread.
      {"a NUL byte and junk after the scene",
       std::string(R"J([ { "name": "P" } ]})J") + '\0' + "{ junk",
       R"J(T.json: the file holds a NUL byte (byte )J"},
      // However long the name and the key it quotes, the line stays short.
      {"long name with a long unknown key",
       R"J([ { "name": ")J" + std::string(250, 'n') + R"J(", ")J" + std::string(250, 'k') +
           R"J(": 1 } ])J",
       R"J(bytes)J"},
  };
  Prefab("Texty",
         R"J({ "name": "t", "components": [ { "script": "PanelProbe", "fields": "step" } ] })J");
  // N0 to N39 each hold the next one and N40 ends the chain. That is 41 prefabs deep without a
  // cycle, so it is the limit of 32 that must stop it.
  for (int i = 0; i < 40; ++i) {
    Prefab("N" + std::to_string(i), R"J({ "name": "n", "children": [ { "prefab": "N)J" +
                                        std::to_string(i + 1) + R"J(" } ] })J");
  }
  Prefab("N40", R"J({ "name": "n" })J");
  // A and B hold each other, and the expected message follows the walk: A -> B -> A.
  Prefab("A", R"J({ "name": "a", "children": [ { "prefab": "B" } ] })J");
  Prefab("B", R"J({ "name": "b", "children": [ { "prefab": "A" } ] })J");
  // The repeat cases use the list "loop", which needs at least one entry for the copied node to be
  // looked at.
  CatalogueOfLoopLevels(1);
  for (const Case& c : cases) {
    // A fresh capture for each case, so lines from an earlier one are not counted again.
    engine::LogCapture log;
    Build(c.objects);
    int errors = 0;
    for (const std::string& line : log.Lines()) {
      // Other log lines are passed over. The scene's file is expected in the line even when the
      // fault is inside a prefab, as with Texty.
      if (line.find("T.json") == std::string::npos) continue;
      ++errors;
      EXPECT_NE(line.find(c.says), std::string::npos) << c.what << ": " << line;
    }
    // Catches both extremes: 0 means the bad file was accepted, and more than 1 means the build
    // went on after its first error.
    EXPECT_EQ(errors, 1) << c.what;
    for (const std::string& line : log.Lines()) {
      // Holds for every captured line, whichever file it names, so a quoted text of 100000 bytes
      // must have been cut before it was logged.
      EXPECT_LE(line.size(), content::DataError::kLongestLine) << c.what;
    }
    // The fault often comes to light when part of the tree is already there, so this and the next
    // check make sure that part was taken away again.
    EXPECT_EQ(engine_.FindObjectOfType<PanelProbe>(), nullptr) << c.what;
    EXPECT_EQ(Find("P"), nullptr) << c.what;
    ASSERT_NE(Find("Canvas/dataErrorTxt"), nullptr) << c.what;
    // The player is shown the same reason on screen as the log holds.
    EXPECT_NE(Find("dataErrorTxt")->GetComponent<engine::Text>()->text.find(c.says),
              std::string::npos)
        << c.what;
  }
  gamestate::SetCatalogue(std::make_shared<gamestate::Catalogue>());
}

// A pipe, a folder, a link to nothing or to an endless device where a scene or a prefab
// file should be: refused at once with one line, never waited on or read for ever.
TEST_F(SceneFileTest, SpecialFilesInPlaceOfAFileAreRefusedAtOnce) {
  using Clock = std::chrono::steady_clock;
  struct Case {
    const char* what;
    // Creates the special file at the path it is given, where nothing may exist yet.
    std::function<void(const std::filesystem::path&)> make;
  };
  // Each kind goes wrong in its own way: opening a pipe to read waits for a writer, a folder opens
  // but has no text, the first link leads nowhere, and /dev/zero has no end.
  const std::vector<Case> kinds = {
      {"pipe", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
      {"folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }},
      {"link to nothing",
       [](const std::filesystem::path& f) { std::filesystem::create_symlink("/nonexistent", f); }},
      {"link to /dev/zero",
       [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); }},
  };
  for (const char* file : {"scenes/T.json", "prefabs/F.json"}) {
    for (const Case& kind : kinds) {
      const std::string what = std::string(kind.what) + " as " + file;
      // Both files are written whole in each round, because the round before replaced one of them;
      // then the one under test is taken away to make room.
      Write("scenes/T.json",
            R"J({ "objects": [ { "name": "P", "children": [ { "prefab": "F" } ] } ] })J");
      Prefab("F", R"J({ "name": "f" })J");
      std::filesystem::remove(dir_ / file);
      kind.make(dir_ / file);
      // Should the build wait on the pipe, a writer lets it go after a while.
      std::atomic<bool> built = false;
      std::thread unblock([&built, path = dir_ / file, pipe = std::string(kind.what) == "pipe"] {
        // Waits up to 30 * 100 ms = 3 seconds, well beyond the one second allowed below. A build
        // that waits on the pipe thus fails the time check instead of hanging the test run.
        for (int i = 0; pipe && i < 30 && !built; ++i) {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!pipe || built) return;
        // Without O_NONBLOCK this open would itself wait for a reader. With it, the call fails
        // when no one is reading, and otherwise the open and close let the waiting reader reach
        // the end of the file.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      });
      engine::LogCapture log;
      const auto start = Clock::now();
      Load();
      // Taken before the join, so the thread's last sleep is not counted as time spent on the
      // build.
      const auto took = Clock::now() - start;
      // Must be set before the join, or the thread for a pipe would sleep out its full three
      // seconds.
      built = true;
      unblock.join();
      EXPECT_LT(took, std::chrono::seconds(1)) << what;
      std::vector<std::string> lines;
      for (const std::string& line : log.Lines()) {
        if (line.find(".json") != std::string::npos) lines.push_back(line);
      }
      // Stops the test here if there is no line, since the checks below read the first one.
      ASSERT_EQ(lines.size(), 1u) << what;
      // Either wording will do: the file itself cannot be read, or, for the prefab, there is none
      // of that name.
      const bool named =
          lines[0].find(file + std::string(": cannot be read")) != std::string::npos ||
          lines[0].find("there is no prefab \"F\"") != std::string::npos;
      EXPECT_TRUE(named) << what << ": " << lines[0];
      EXPECT_EQ(Find("P"), nullptr) << what;
      // Removes a folder as well as a file, and a link without touching what it leads to. Left in
      // place, the pipe or the link would be what the next round's Write opens.
      std::filesystem::remove_all(dir_ / file);
    }
  }
}

// A kept scene and a data file read again must follow their files, also when a file is
// rewritten in place with the same size at once after it was read, and when it had been
// written well before (so only its times can tell).
TEST_F(SceneFileTest, AFileRewrittenWithTheSameSizeIsSeenOnTheNextBuild) {
  // The captions "one" and "two", the tags "AAAA" and "BBBB" and the numbers 1 and 2 are pairs of
  // equal length, so a file's size gives no hint that it has changed.
  auto scene = [](const std::string& caption) {
    return R"J({ "scene": "T", "objects": [ { "name": "P", "children": [
      { "name": "caption", "text": ")J" +
           caption + R"J(" }, { "prefab": "Tag" } ] } ] })J";
  };
  auto tag = [](const std::string& text) {
    return R"J({ "name": "tag", "text": ")J" + text + R"J(" })J";
  };
  auto text = [&](std::string_view path) {
    engine::GameObject* o = Find(path);
    return o ? o->GetComponent<engine::Text>()->text : "(none)";
  };
  const std::filesystem::path data = dir_ / "data.json";
  // The second pass runs in the same engine and folder, so its first build must already notice
  // that the files went back from "two" to "one".
  for (const bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "written well before the build" : "written just before the build");
    Write("scenes/T.json", scene("one"));
    Prefab("Tag", tag("AAAA"));
    Write("data.json", R"J({ "n": 1 })J");
    // Past the coarsest step of a file system's times.
    if (settled) std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    Load();
    EXPECT_EQ(text("P/caption"), "one");
    EXPECT_EQ(text("P/tag"), "AAAA");
    // Read directly and not through a scene, which checks that data files follow their contents in
    // the same way.
    EXPECT_EQ(content::DataFile::Load(data).root()["n"], 1);
    Load();  // kept: the same tree again
    EXPECT_EQ(text("P/tag"), "AAAA");

    // All three files are rewritten in place right after being read, so in the first pass the old
    // and new times may lie very close together.
    Write("scenes/T.json", scene("two"));
    Prefab("Tag", tag("BBBB"));
    Write("data.json", R"J({ "n": 2 })J");
    Load();
    EXPECT_EQ(text("P/caption"), "two");
    // The prefab has a file of its own, so seeing the new scene text is not enough; the tag must
    // be read again too.
    EXPECT_EQ(text("P/tag"), "BBBB");
    EXPECT_EQ(content::DataFile::Load(data).root()["n"], 2);
  }
}

}  // namespace
