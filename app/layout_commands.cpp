/*
 * Adds a script command that sets a window size and an expectation that checks whether a named
 * object is covered in a layout of that size. Both lambdas share one Window, so a size set earlier
 * in the script holds for later checks.
 */
#include "app/layout_commands.h"

#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/play_script.h"
#include "app/screen_layout.h"
#include "engine/engine.h"
#include "engine/gameobject.h"

namespace app {
namespace {

struct Window {
  int width = 1280;
  int height = 720;
  ScreenLayout layout;
};

// from_chars stops at the first character it cannot use, so the end pointer is compared too:
// "640px" yields 640 but is refused, and an empty word fails.
bool Whole(const std::string& word, int& out) {
  const auto r = std::from_chars(word.data(), word.data() + word.size(), out);
  return r.ec == std::errc{} && r.ptr == word.data() + word.size();
}

}  // namespace

void AddLayoutCommands(PlayScript& script, engine::Engine& engine) {
  auto window = std::make_shared<Window>();
  script.AddCommand("window", [window](const Words& w) {
    int width = 0, height = 0;
    if (w.size() != 2 || !Whole(w[0], width) || !Whole(w[1], height) || width < 64 || height < 64 ||
        width > 16384 || height > 16384) {
      return Outcome::CannotRun("usage: window WIDTH HEIGHT (pixels, 64 to 16384)");
    }
    window->width = width;
    window->height = height;
    return Outcome::Ok(fmt::format("window {} x {}", width, height));
  });
  script.AddExpectation("uncovered", [window, &engine](const Words& w) {
    if (w.size() != 1) return Outcome::CannotRun("usage: expect uncovered NAME");
    std::vector<engine::GameObject*> found;
    engine.FindAll(w[0], found);
    if (found.empty()) return Outcome::Failed(fmt::format("no active object named \"{}\"", w[0]));
    if (found.size() > 1) {
      return Outcome::CannotRun(
          fmt::format("{} active objects are named \"{}\"", found.size(), w[0]));
    }
    // The layout is redone for each check, because objects may have moved or changed since the
    // last one.
    window->layout.Layout(engine, window->width, window->height, ShowingViews());
    std::string why = window->layout.Covering(*found[0]);
    if (!why.empty()) return Outcome::Failed(std::move(why));
    return Outcome::Ok();
  });
}

}  // namespace app
