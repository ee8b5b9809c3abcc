/*
 * Builds the stunt menus from their scene files and fills two of them from the catalogue.
 * StuntMenuScene picks a C++ part by scene name; that part runs during the scene's build, after
 * the tree exists and before fields and buttons are bound, finds a controller by its node's path
 * and writes catalogue data into it.
 */
#include "content/stunt_menus.h"

#include "content/catalogue_data.h"
#include "content/garage_scene.h"
#include "content/scene_file.h"
#include "engine/gameobject.h"
#include "frontend/main_menu_script_new.h"
#include "garage/bus_selection_script_new.h"

namespace content {
namespace {

// The store links come from links.json, like the race menu's.
void StoreLinks(SceneBuild& build) {
  engine::GameObject& panel = build.Node("Canvas/MainMenuPanel");
  auto* menu = panel.GetComponent<MainMenuScriptNew>();
  if (menu == nullptr) build.Fail(panel, "carries no MainMenuScriptNew");
  const gamestate::MenuLinks& links = gamestate::TheCatalogue().race.links;
  menu->storeLink = links.store;
  menu->moreAppsLink = links.publisher;
}

void GarageBuses(SceneBuild& build) {
  engine::GameObject& screen = build.Node("Canvas/GarageScreen");
  auto* garage = screen.GetComponent<BusSelectionScriptNew>();
  if (garage == nullptr) build.Fail(screen, "carries no BusSelectionScriptNew");
  PlaceGarageBuses(build, build.Node("Canvas/GarageScreen/Turntable"),
                   build.Node("Canvas/GarageScreen/InfoPanels"), *garage,
                   gamestate::TheCatalogue().garage);
}

// The menus' data is the catalogue's; without it they show what is wrong with it.
void NeedsCatalogue() {
  if (const auto& problem = CatalogueProblem()) throw *problem;
}

}  // namespace

engine::SceneBuilder StuntMenuScene(std::string_view name) {
  // Left empty for the other names, whose scenes are then built from their file alone.
  ProceduralPart part;
  if (name == "MainMenu") {
    part = [](SceneBuild& build) {
      // Comes before the catalogue is used: a failed load throws here, and SceneFromFile turns the
      // error into the scene's one message.
      NeedsCatalogue();
      StoreLinks(build);
    };
  }
  if (name == "BusSelection") {
    part = [](SceneBuild& build) {
      NeedsCatalogue();
      GarageBuses(build);
    };
  }
  return SceneFromFile(std::string(name), part);
}

}  // namespace content
