#include "content/data_file.h"
#include "content/garage_data.h"
#include "content/scene_file.h"
#include "content/scenes.h"
#include "content/stunt_data.h"
#include "engine/engine.h"

namespace content {

void BuildSplash(engine::Engine& e) {
  // The race screens' and the stunt levels' data is checked here, before the game goes on: a bad
  // file stops the start at the splash with one message.
  try {
    CheckRaceData();
    CheckStuntData();
    LoadGarage();
  } catch (const DataError& error) {
    ShowDataError(e, error);
    return;
  }
  SceneFromFile("Splash")(e);
}

}  // namespace content
