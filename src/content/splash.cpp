#include "content/catalogue_data.h"
#include "content/data_file.h"
#include "content/scene_file.h"
#include "content/scenes.h"
#include "engine/engine.h"

namespace content {

void BuildSplash(engine::Engine& e) {
  // The race scene's data and the catalogue are read and checked here, before the game goes on:
  // a bad file stops the start at the splash with one message.
  try {
    CheckRaceData();
    LoadCatalogue();
  } catch (const DataError& error) {
    ShowDataError(e, error);
    return;
  }
  SceneFromFile("Splash")(e);
}

}  // namespace content
