#include "content/catalogue_data.h"
#include "content/data_file.h"
#include "content/scene_file.h"
#include "content/scenes.h"
#include "engine/engine.h"

namespace content {

void BuildSplash(engine::Engine& e) {
  // The data is checked here, before the game goes on: a bad file stops the start at the splash
  // with one message. The catalogue was read when the scenes were registered, so the splash
  // names what that read found wrong instead of reading it all again.
  try {
    CheckRaceData();
    if (const auto& problem = CatalogueProblem()) throw *problem;
  } catch (const DataError& error) {
    ShowDataError(e, error);
    return;
  }
  SceneFromFile("Splash")(e);
}

}  // namespace content
