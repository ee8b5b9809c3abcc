// Each scene's whole tree as built, compared with a recorded copy: names, paths, order,
// active flags, tags, texts, widgets, layout and the components each object carries.
// BUSRACE_RECORD_SCENES=1 rewrites the copies (only when a change to a scene is meant).
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ads/ad_manager.h"
#include "app/game.h"
#include "audio/audio_script.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "frontend/main_menu_script.h"
#include "frontend/mode_selection.h"
#include "frontend/opponentselection_script.h"
#include "garage/car_selection_script.h"
#include "race/game_manager.h"

namespace {

// typeid on the reference gives the object's real class, and the demangler turns that into a
// readable name. On a nonzero status the mangled name is used instead, so the component still
// shows up in the dump.
std::string TypeName(const engine::Component& c) {
  const char* mangled = typeid(c).name();
  int status = 0;
  // __cxa_demangle returns a malloc buffer that the caller owns, hence std::free as the deleter.
  // The returned std::string is built before the buffer is released.
  std::unique_ptr<char, decltype(&std::free)> plain(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  return status == 0 ? plain.get() : mangled;
}

// Appends one line for the object, then calls itself for each child one level deeper, so a
// parent's line comes before those of its children.
void Describe(const engine::GameObject& o, int depth, std::string& out) {
  // An empty string padded to depth * 2 makes the indent: depth 2 gives four spaces.
  fmt::format_to(std::back_inserter(out), "{:{}}{}{}", "", depth * 2, o.name,
                 o.activeSelf() ? "" : " [off]");
  if (o.tag != "Untagged") fmt::format_to(std::back_inserter(out), " tag={}", o.tag);
  // Components by kind, whatever order they were added in.
  std::vector<std::string> parts;
  // The first cast that fits decides which values are written; a component of another kind leaves
  // just its class name. Changing one of these formats changes the text of each scene that holds
  // such a component, so the copies need recording again.
  for (const auto& c : o.components()) {
    std::string part = TypeName(*c);
    if (auto* r = dynamic_cast<const engine::UIRect*>(c.get())) {
      fmt::format_to(std::back_inserter(part), "({},{} {},{} {}x{})", r->anchor.x, r->anchor.y,
                     r->offset.x, r->offset.y, r->size.x, r->size.y);
    } else if (auto* t = dynamic_cast<const engine::Text*>(c.get())) {
      fmt::format_to(std::back_inserter(part), "(\"{}\" {} {},{},{},{})", t->text, t->fontSize,
                     t->color.r, t->color.g, t->color.b, t->color.a);
    } else if (auto* s = dynamic_cast<const engine::Slider*>(c.get())) {
      fmt::format_to(std::back_inserter(part), "({}..{} ={}{})", s->minValue(), s->maxValue(),
                     s->value(), s->wholeNumbers() ? " whole" : "");
    } else if (auto* b = dynamic_cast<const engine::Button*>(c.get())) {
      part += b->interactable ? "" : "(off)";
      part += b->onClick ? "" : "(unbound)";
    } else if (auto* i = dynamic_cast<const engine::Image*>(c.get())) {
      fmt::format_to(std::back_inserter(part), "({} {},{},{},{}{})", i->sprite, i->color.r,
                     i->color.g, i->color.b, i->color.a, i->enabled() ? "" : " off");
    }
    parts.push_back(std::move(part));
  }
  std::sort(parts.begin(), parts.end());
  for (const std::string& part : parts) out += ' ' + part;
  out += '\n';
  // Children keep their own order, unlike the sorted components, so swapping two siblings counts
  // as a change.
  for (engine::Transform* child : o.transform().children()) {
    Describe(child->gameObject(), depth + 1, out);
  }
}

// Only objects without a parent start a Describe call, since the recursion reaches the rest;
// starting from each object would list children twice.
std::string Tree(const engine::Engine& e) {
  std::string out = fmt::format("scene \"{}\"\n", e.activeScene().name);
  for (const auto& o : e.objects()) {
    if (o->transform().parent() == nullptr) Describe(*o, 0, out);
  }
  // The order objects were made in, which is the order `dump` lists them.
  out += "made in order:\n";
  for (const auto& o : e.objects()) out += o->Path() + '\n';
  return out;
}

// These values are static and outlive a Game, so the fixture clears them before and after each
// case. Otherwise the mode set for a race case would carry over into the next scene.
void ResetStatics() {
  engine::Log::SetEchoToStderr(false);
  ModeSelection::ResetForTests();
  opponentselectionScript::ResetForTests();
  CarSelectionScript::ResetForTests();
  MainMenuScript::ResetForTests();
  GameManager::ResetForTests();
  AudioScript::ResetForTests();
  AdManager::ResetForTests();
}

// Compares a built tree with its recorded copy, or records it when asked.
void CompareWithRecorded(const std::string& file, const std::string& tree) {
  const std::string path = std::string(BUSRACE_TEST_DIR) + "/app/scene_dumps/" + file + ".txt";
  if (std::getenv("BUSRACE_RECORD_SCENES") != nullptr) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << tree;
    return;
  }
  std::ifstream in(path);
  ASSERT_TRUE(in) << "no recorded copy " << path;
  std::stringstream recorded;
  recorded << in.rdbuf();
  if (tree == recorded.str()) return;
  // The first line that differs says what changed; the whole tree goes beside the test's files.
  std::istringstream now(tree), before(recorded.str());
  std::string a, b;
  int line = 1;
  while (std::getline(now, a) && std::getline(before, b) && a == b) ++line;
  std::string flat = file;
  std::replace(flat.begin(), flat.end(), '/', '_');
  const std::string actual = ::testing::TempDir() + flat + ".actual.txt";
  std::ofstream(actual) << tree;
  ADD_FAILURE() << file << " line " << line << "\n  now:    " << a << "\n  before: " << b
                << "\n  (the whole tree: " << actual << ")";
}

struct SceneCase {
  std::string file;   // the recorded copy
  std::string scene;  // loaded after the first scene
  int mode = 0;       // race parameters, for the race scene
};

class SceneTreeTest : public ::testing::TestWithParam<SceneCase> {
 protected:
  void SetUp() override { ResetStatics(); }
  void TearDown() override { ResetStatics(); }
};

TEST_P(SceneTreeTest, BuildsAsRecorded) {
  const SceneCase& c = GetParam();
  app::GameOptions options;
  options.seed = 3;
  options.inMemorySettings = true;
  app::Game game(options);
  ASSERT_TRUE(game.ok());
  std::string tree;
  if (c.scene.empty()) {
    tree = Tree(game.engine());  // the first launch's bootstrap, its consent dialog up
  } else {
    if (c.mode != 0) {
      ModeSelection::mode = c.mode;
      ModeSelection::trackNo = 2;
      ModeSelection::laps = 2;
      ModeSelection::opponents = 3;
      ModeSelection::raceType = "knockout";
    }
    engine::SceneManager::LoadScene(c.scene);
    game.engine().Step(1.0 / 60.0);
    ASSERT_EQ(game.engine().activeScene().name, c.scene);
    tree = Tree(game.engine());
  }
  CompareWithRecorded(c.file, tree);
}

// Every other scene of the build list, as a first launch reaches it after the splash: the
// stunt menus, the grids, the garage and every level, whatever the data files hold.
TEST(SceneTreeOfEveryScene, BuildsAsRecorded) {
  ResetStatics();
  const std::vector<std::string> covered = {"Bootstrap", "Splash", "Main Menu", "mode1", "Sandbox"};
  app::GameOptions options;
  options.seed = 3;
  options.inMemorySettings = true;
  app::Game game(options);
  ASSERT_TRUE(game.ok());
  const engine::BuildList& list = game.engine().buildList();
  for (int i = 0; i < list.size(); ++i) {
    const std::string name = list.NameAt(i);
    if (std::find(covered.begin(), covered.end(), name) != covered.end()) continue;
    SCOPED_TRACE(name);
    engine::SceneManager::LoadScene(name);
    game.engine().Step(1.0 / 60.0);
    ASSERT_EQ(game.engine().activeScene().name, name);
    CompareWithRecorded("scenes/" + name, Tree(game.engine()));
  }
  ResetStatics();
}

// The file field names both the recorded copy and the test case, so it must be unique and hold
// only letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Scenes, SceneTreeTest,
    ::testing::Values(SceneCase{"bootstrap", ""}, SceneCase{"splash", "Splash"},
                      SceneCase{"main_menu", "Main Menu"}, SceneCase{"race_quick", "mode1", 1},
                      SceneCase{"race_career", "mode1", 2},
                      SceneCase{"race_tournament", "mode1", 3}, SceneCase{"sandbox", "Sandbox"}),
    [](const auto& info) { return info.param.file; });

}  // namespace
