/*
 * Fills the garage screen from the loaded bus list. One pass makes a turntable model and an
 * information panel for each bus, so both share the same number, and the prices then go to the
 * garage script.
 */
#include "content/garage_scene.h"

#include <iterator>
#include <string>

#include <fmt/format.h>

#include "content/scene_file.h"
#include "engine/gameobject.h"
#include "engine/ui.h"
#include "garage/bus_selection_script_new.h"

namespace content {
namespace {

// Each bus its own paint, so the turntable shows which one is up.
constexpr engine::Color kPaint[] = {{0.85f, 0.62f, 0.18f, 1.0f}, {0.2f, 0.55f, 0.85f, 1.0f},
                                    {0.3f, 0.7f, 0.35f, 1.0f},   {0.8f, 0.3f, 0.3f, 1.0f},
                                    {0.6f, 0.4f, 0.8f, 1.0f},    {0.9f, 0.85f, 0.3f, 1.0f}};

}  // namespace

void PlaceGarageBuses(SceneBuild& build, engine::GameObject& turntable,
                      engine::GameObject& infoPanels, BusSelectionScriptNew& garage,
                      const std::vector<GarageBus>& buses) {
  for (std::size_t i = 0; i < buses.size(); ++i) {
    const GarageBus& bus = buses[i];
    // Names and sprites count from 1: index 0 gives Bus1, garage_bus_1 and busInfo1.
    const int n = static_cast<int>(i) + 1;
    engine::GameObject& model = build.CreatePrefab("GarageBus", &turntable);
    auto& picture = build.Part<engine::Image>(model, ".");
    model.name = fmt::format("Bus{}", n);
    picture.sprite = fmt::format("garage_bus_{}", n);
    // The modulo keeps the index inside the palette: a seventh bus would take the first colour
    // again.
    picture.color = kPaint[i % std::size(kPaint)];

    engine::GameObject& info = build.CreatePrefab("GarageBusInfo", &infoPanels);
    auto Label = [&](std::string_view name) -> engine::Text& {
      return build.Part<engine::Text>(info, name);
    };
    Label("nameTxt").SetText(bus.name);
    // From metres per second to km/h: 25 shows as 90.
    Label("speedTxt").Format("Top speed {:.0f} km/h", bus.topSpeed * 3.6f);
    Label("powerTxt").Format("Power {:.0f}", bus.power);
    Label("massTxt").Format("Mass {:.0f}", bus.mass);
    Label("gripTxt").Format("Grip {:.2f}", bus.grip);
    info.name = fmt::format("busInfo{}", n);
    // Only the first bus shows before the garage's first frame.
    model.SetActive(n == 1);
    info.SetActive(n == 1);
  }
  // Cleared first, so the prices replace whatever the script held instead of following it; entry 0
  // is then bus 2's price.
  garage.busPrices.clear();
  for (int price : GaragePrices(buses)) garage.busPrices.push_back(price);
}

}  // namespace content
