#pragma once

#include <string>
#include <vector>

#include "content/race_menu_data.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

class ModeSelection;

// The setup panels of the race screens, as "Main Menu" holds them and as the race scene holds
// its own copies to lead from one race to the next.
namespace content {

// The track, race-type and race settings panels of a quick race, bound to `setup`: the
// track buttons go into `trackPanel`, the other two panels and the race's loading display
// under `overlays`.
void BuildQuickRacePanels(engine::Engine& e, engine::GameObject& trackPanel,
                          engine::GameObject& overlays, ModeSelection& setup, int trackCount);

// The race scene's own track selection panel "trackSelectionPanel": a ModeSelection of the
// quick race (its mode already set) with the race-type and race settings panels. Hidden.
engine::GameObject& BuildRaceTrackSelectionPanel(engine::Engine& e, engine::GameObject& parent,
                                                 int trackCount);

// The career panel named `name` with its 15 level panels and the lock dialog; its back button
// switches to `previousPanel`. Hidden.
engine::GameObject& BuildCareerPanel(engine::Engine& e, engine::GameObject& parent,
                                     std::string name, const std::vector<CareerLevel>& levels,
                                     engine::GameObject* previousPanel, const MenuLinks& links);

// A bracket panel named `name` for tournament stage 1, 2 or 3: the opening stage's seven
// slots, the later stages' four, the stage's draw button and its loading display. Hidden.
engine::GameObject& BuildBracketPanel(engine::Engine& e, engine::GameObject& parent,
                                      std::string name, int stage,
                                      const std::vector<std::string>& opponentNames);

// What the race scene holds to lead from one race to the next: its own track selection panel,
// its career panel (whose back button returns to `previousPanel`) and the tournament's stage-2
// and stage-3 brackets. All hidden until the race shows them.
struct RaceScenePanels {
  engine::GameObject* trackSelectionPanel = nullptr;
  engine::GameObject* levelselection = nullptr;
  engine::GameObject* challengePanel = nullptr;   // stage 2
  engine::GameObject* challengePanel2 = nullptr;  // stage 3
};
RaceScenePanels BuildRaceScenePanels(engine::Engine& e, engine::GameObject& canvas,
                                     const RaceMenuData& data, engine::GameObject* previousPanel);

}  // namespace content
