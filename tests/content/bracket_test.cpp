/*
 * Builds a scene of two tournament bracket panels from a temporary content folder and drives it
 * through a real engine, checking opponents, labels and the stage counter. The draw lives in
 * static members of opponentselectionScript and ModeSelection, so it outlasts an engine; the
 * fixture clears it around each test, and a test sets the statics it needs before Open builds the
 * scene. From there Show switches a panel on, which moves the stage on by one, and a press of that
 * panel's button settles the next opponent.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/data_file.h"
#include "content/menu_fills.h"
#include "content/race_menu_data.h"
#include "content/scene_file.h"
#include "content/scripts.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "frontend/mode_selection.h"
#include "frontend/opponentselection_script.h"
#include "gamestate/catalogue.h"

namespace {

// The names carry their own index, so a label reading "N4" tells directly which opponent a slot
// holds.
const std::vector<std::string> kNames = {"N0", "N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8"};

// The tournament's brackets as the race scene holds them: stage 2 and stage 3 panels, from the
// game's own prefab.
class BracketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    ModeSelection::ResetForTests();
    opponentselectionScript::ResetForTests();
    content::RegisterScripts();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "scenes");
    // The scene below names the BracketPanel prefab, which is looked up in the content folder in
    // force, so the game's prefabs must stand beside it.
    std::filesystem::copy(std::filesystem::path(BUSRACE_CONTENT_DIR) / "prefabs", dir_ / "prefabs");
    std::ofstream(dir_ / "scenes" / "bracket.json")
        << R"({ "objects": [ { "name": "Canvas", "children": [
        { "prefab": "BracketPanel", "name": "challengePanel",
          "set": { "SetTheNameAndImage": { "name": "SetTheNameAndImageStage2" } } },
        { "prefab": "BracketPanel", "name": "challengePanel2",
          "set": { "SetTheNameAndImage": { "name": "SetTheNameAndImageStage3" } } } ] } ] })";
    content::SetContentDir(dir_);
    // The slots' pictures are one per opponent of the catalogue.
    auto catalogue = std::make_shared<gamestate::Catalogue>();
    catalogue->race.opponentNames = kNames;
    gamestate::SetCatalogue(std::move(catalogue));
  }
  void TearDown() override {
    ModeSelection::ResetForTests();
    opponentselectionScript::ResetForTests();
    // The engine goes before the folder and the catalogue that its scene was built from.
    engine_.reset();
    content::SetContentDir(BUSRACE_CONTENT_DIR);
    std::filesystem::remove_all(dir_);
    gamestate::SetCatalogue(std::make_shared<gamestate::Catalogue>());
  }

  void Open(std::uint64_t seed) {
    engine_.reset();  // one engine at a time
    engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{.seed = seed});
    // The bracket must be added first, because the load below asks for position 0.
    engine_->buildList().Add("bracket",
                             content::SceneFromFile("bracket", {}, content::RaceMenuFills(data_)));
    // The final leads on to a scene called "mode1"; one object is enough here, as the test looks
    // at the scene's name alone.
    engine_->buildList().Add("mode1", [](engine::Engine& e) { e.CreateObject("race"); });
    ASSERT_TRUE(engine_->RequestLoad(0));
    // The request is carried out by a step, so no object can be found before this one.
    engine_->Step(1.0 / 60);
  }
  // Walks the whole object list because Find passes over hidden objects, and a panel about to be
  // shown is still hidden.
  void Show(const char* panel, bool shown) {
    for (auto& o : engine_->objects()) {
      if (o->name == panel) o->SetActive(shown);
    }
  }
  std::string Label(const std::string& path) {
    engine::GameObject* o = engine_->Find(path);
    return o != nullptr ? o->GetComponent<engine::Text>()->text : "<none>";
  }
  opponentselectionScript* Bracket(const char* panel) {
    return engine_->Find(panel)->GetComponent<opponentselectionScript>();
  }

  const std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("bracket_test_" + std::to_string(::getpid()));
  content::RaceMenuData data_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(BracketTest, TheSemiFinalDrawKeepsItsRangesAndTheFinalIsAlwaysAgainstSecnd) {
  // Collected over forty seeds, so the closing checks show both that each value of a range turns
  // up and that nothing outside it does.
  std::set<int> firsts, secnds, thrds;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    opponentselectionScript::ResetForTests();
    // Slot i holds opponent i, which makes each expected label simple to work out: slot 4 must
    // read "N4".
    opponentselectionScript::inMatchIndex = {0, 1, 2, 3, 4, 5, 6};
    opponentselectionScript::challengestage = 1;  // the opening stage was raced
    ModeSelection::levelReward = 5000;
    Open(seed);
    // Showing the panel takes the stage from 1 to 2, before any button is pressed.
    Show("challengePanel", true);
    EXPECT_EQ(opponentselectionScript::challengestage, 2);
    EXPECT_EQ(Label("challengePanel/rewardtext"), "5000");
    EXPECT_EQ(Label("challengePanel/oppImage4/oppName"), "N4");  // the opening stage is shown
    engine_->Find("SetTheNameAndImageStage2")->GetComponent<engine::Button>()->Click();
    const int first = opponentselectionScript::first;
    const int secnd = opponentselectionScript::secnd;
    firsts.insert(first);
    secnds.insert(secnd);
    thrds.insert(opponentselectionScript::thrd);
    EXPECT_EQ(opponentselectionScript::opponentbusIndex, first);
    EXPECT_EQ(Label("challengePanel/oppImage2_1/oppName"), kNames[secnd]);

    Show("challengePanel", false);
    Show("challengePanel2", true);
    EXPECT_EQ(opponentselectionScript::challengestage, 3);
    EXPECT_EQ(Label("challengePanel2/oppImage2_0/oppName"), kNames[first]);
    engine_->Find("SetTheNameAndImageStage3")->GetComponent<engine::Button>()->Click();
    // The same index held `first` after the semi-final press; the final's press moves it to
    // `secnd`, the opponent already named on the first panel.
    EXPECT_EQ(opponentselectionScript::opponentbusIndex, secnd);
    // The final's press sets the counter back to 0, ready for another tournament.
    EXPECT_EQ(opponentselectionScript::challengestage, 0);
    EXPECT_EQ(Label("challengePanel2/oppImage2_3/oppName"), kNames[secnd]);
    // The picture is a child named after the opponent, so a `secnd` of 3 must give a child "N3".
    EXPECT_NE(engine_->Find(fmt::format("challengePanel2/oppImage2_3/N{}", secnd)), nullptr);
    // Runs a little over three seconds, by when the track is chosen; the twelve frames further
    // down leave room for the race scene to load.
    engine_->RunSeconds(3.1);
    EXPECT_GE(ModeSelection::trackNo, 1);
    EXPECT_LE(ModeSelection::trackNo, 6);
    engine_->RunFrames(12);
    EXPECT_EQ(engine_->activeScene().name, "mode1");
  }
  EXPECT_EQ(firsts, (std::set<int>{1, 2}));
  EXPECT_EQ(secnds, (std::set<int>{3, 4}));
  EXPECT_EQ(thrds, (std::set<int>{5, 6}));
}

TEST_F(BracketTest, TheStageCounterCountsOpeningsNotRaces) {
  opponentselectionScript::inMatchIndex = {8, 7, 6, 5, 4, 3, 2};
  opponentselectionScript::challengestage = 1;
  Open(3);
  Show("challengePanel", true);
  Show("challengePanel", false);
  Show("challengePanel", true);
  // Counted from 1: the first showing makes 2, hiding changes nothing, and the second showing
  // makes 3 without a race between them.
  EXPECT_EQ(opponentselectionScript::challengestage, 3);
}

// A bracket opened before anything was drawn (or after Home cleared the draw) has slots
// of no identity: they stay empty instead of reading outside the pictures.
TEST_F(BracketTest, UndrawnSlotsStayEmpty) {
  opponentselectionScript::challengestage = 2;
  Open(3);
  Show("challengePanel2", true);
  EXPECT_EQ(Label("challengePanel2/oppImage2_0/oppName"), "?");
  // Called directly, not through the button, so the handler itself is shown to cope with slots
  // that have no opponent.
  Bracket("challengePanel2")->SetTheNameAndImageStage3();
  EXPECT_EQ(Label("challengePanel2/oppImage2_3/oppName"), "?");
  EXPECT_EQ(opponentselectionScript::challengestage, 0);
}

}  // namespace
