#include <gtest/gtest.h>

#include <sstream>

#include "app/content_copy.h"
#include "app/game.h"
#include "app/play_script.h"
#include "engine/log.h"

namespace {

// A designer's change: a help panel with a label, a counting button and a close button,
// added to the sandbox by editing its scene file alone, then pressed by a play script.
TEST(SceneFilePanel, APanelAddedInJsonWorksInAPlayScript) {
  engine::Log::SetEchoToStderr(false);
  ContentCopy content("scene_file_panel");
  content.Change("scenes/Sandbox.json", [](nlohmann::json& scene) {
    scene["objects"][0]["children"].push_back(nlohmann::json::parse(R"J(
      { "name": "helpPanel", "panel": true, "active": true, "children": [
        { "name": "helpTxt", "anchor": [0.5, 0.3], "text": "Count from here" },
        { "name": "CountButton", "anchor": [0.5, 0.5], "text": "One more", "button": true },
        { "name": "CloseButton", "anchor": [0.9, 0.1], "size": [44, 44], "text": "X",
          "button": true } ] })J"));
  });
  app::GameOptions options;
  options.startScene = "Sandbox";
  options.inMemorySettings = true;
  options.contentDir = content.dir();
  app::Game game(options);
  ASSERT_TRUE(game.ok());
  std::ostringstream out;
  std::istringstream script(
      "expect text helpTxt == \"Count from here\"\n"
      "click helpPanel/CountButton\n"
      "click helpPanel/CountButton\n"
      "expect text countTxt == \"2\"\n"
      "expect setting SandboxClicks == 2\n"
      "click helpPanel/CloseButton\n"
      "expect inactive helpPanel\n"
      "expect active Canvas/CountButton\n");
  EXPECT_TRUE(game.MakePlayScript(out)->Run(script)) << out.str();
  EXPECT_NE(out.str().find("8 passed, 0 failed"), std::string::npos) << out.str();
}

}  // namespace
