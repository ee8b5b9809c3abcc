#include "content/scenes.h"

#include <fmt/format.h>

#include "content/data_file.h"
#include "content/level_scene.h"
#include "content/scene_file.h"
#include "content/scripts.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"

namespace content {

engine::SceneBuilder NotYetBuilt(std::string name) {
  return [name](engine::Engine& e) {
    engine::Log::Info(fmt::format("The scene \"{}\" is not part of this build yet", name));
    e.CreateObject("notBuiltTxt")
        .AddComponent<engine::Text>()
        .SetText(fmt::format("{}: not part of this build yet", name));
  };
}

void RegisterScenes(engine::BuildList& list, const std::filesystem::path& contentDir) {
  SetContentDir(contentDir);
  RegisterScripts();
  list.Add("Bootstrap", BuildBootstrap);
  list.Add("Splash", BuildSplash);
  list.Add("Main Menu", BuildRaceMenu);
  list.Add("mode1", BuildRace);
  for (const char* name :
       {"MainMenu", "ModeSelection", "levelstypeselection", "LevelSelectionLoop",
        "LevelSelectionStunt", "LevelSelectionPipe", "BusSelection", "Environment Selection"}) {
    list.Add(name, NotYetBuilt(name));
  }
  list.Add("CityStuntMode", BuildLevelScene("CityStuntMode"));
  for (auto [set, count] : {std::pair{"loop", 13}, std::pair{"stunt", 12}, std::pair{"pipe", 10}}) {
    for (int n = 1; n <= count; ++n) {
      std::string name = fmt::format("Level{}{}", set, n);
      list.Add(name, BuildLevelScene(name));
    }
  }
  list.Add("Sandbox", SceneFromFile("Sandbox"));
}

}  // namespace content
