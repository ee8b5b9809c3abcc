#include "content/scenes.h"

#include "content/catalogue_data.h"
#include "content/data_file.h"
#include "content/level_scene.h"
#include "content/scene_file.h"
#include "content/scripts.h"
#include "content/stunt_menus.h"
#include "engine/engine.h"

namespace content {

namespace {

// Each data file is read once in a scene's build, however many parts of it ask.
engine::SceneBuilder ReadingOnce(engine::SceneBuilder builder) {
  return [builder = std::move(builder)](engine::Engine& e) {
    // The guard spans the builder's whole call and ends even when the builder throws.
    ReadOnce once;
    builder(e);
  };
}

}  // namespace

void RegisterScenes(engine::BuildList& list, const std::filesystem::path& contentDir,
                    std::size_t mostOpponentBuses) {
  SetContentDir(contentDir);
  SetMostOpponentBuses(mostOpponentBuses);
  RegisterScripts();
  // The level scenes are the catalogue's; data that does not read stops the start at the
  // splash, which reads it again.
  LoadCatalogueIfGood();
  list.Add("Bootstrap", ReadingOnce(BuildBootstrap));
  list.Add("Splash", ReadingOnce(BuildSplash));
  list.Add("Main Menu", ReadingOnce(BuildRaceMenu));
  list.Add("mode1", ReadingOnce(BuildRace));
  for (const char* name : kStuntMenuScenes) list.Add(name, ReadingOnce(StuntMenuScene(name)));
  for (const gamestate::Level* level : gamestate::TheCatalogue().LevelScenes()) {
    list.Add(level->scene, ReadingOnce(BuildLevelScene(level->scene)));
  }
  list.Add("Sandbox", ReadingOnce(SceneFromFile("Sandbox")));
  list.Add("EditorDrawing", EditorDrawingScene());
}

}  // namespace content
