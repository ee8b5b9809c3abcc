#include <fmt/format.h>

#include "content/catalogue_data.h"
#include "content/data_file.h"
#include "content/menu_fills.h"
#include "content/race_menu_data.h"
#include "content/scene_file.h"
#include "content/scenes.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "frontend/challenge_mode_script.h"
#include "garage/bus_spcifications.h"
#include "garage/car_selection_script.h"

// "Main Menu": its scene file, with the showroom, career, tournaments and tracks from data.
namespace content {

void BuildRaceMenu(engine::Engine& e) {
  // Everything is read and checked before the first object exists: bad data leaves the
  // scene with its one message and nothing to play on.
  if (const auto& problem = CatalogueProblem()) {
    ShowDataError(e, *problem);
    return;
  }
  const RaceMenuData& data = gamestate::TheCatalogue().race;
  auto part = [&data](SceneBuild& b) {
    // The cups are the file's; what each costs and pays is the tournaments' own.
    engine::GameObject& cups = b.Node("Canvas/challengePanel");
    auto* challenge = cups.GetComponent<challengeModeScript>();
    if (challenge == nullptr) b.Fail(cups, "the tournaments need a challengeModeScript here");
    for (const Tournament& t : data.tournaments) {
      challenge->tornament.push_back({t.fee, t.reward, t.difficulty});
    }
    auto& showroom = b.Part<CarSelectionScript>(b.Node("Canvas/CarSelectionPanel"), ".");
    for (const ShowroomVehicle& v : data.vehicles) showroom.prices.push_back(v.price);
    // The bars read the figures on the scale the figures are kept on.
    b.Part<engine::Slider>(b.Node("Canvas/CarSelectionPanel/speedSlider"), ".")
        .SetRange(0, busSpcifications::kMaxSpeed);
    for (const char* bar : {"accelerationSlider", "handlingSlider"}) {
      b.Part<engine::Slider>(b.Node(fmt::format("Canvas/CarSelectionPanel/{}", bar)), ".")
          .SetRange(0, busSpcifications::kMaxRating);
    }
    b.Part<engine::Text>(b.Node("Canvas/CarSelectionPanel/showAdsDialogue/showAdsTxt"), ".")
        .Format("Watch a video for {}$", CarSelectionScript::kRewardCash);
  };
  BuildSceneFileOrShowError(e, "Main Menu", part, RaceMenuFills(data));
}

}  // namespace content
