/*
 * Turns the loaded garage list into scene objects: each entry gets a picture under the turntable
 * and an information panel, made in the same pass so that their numbers match. The figures are
 * formatted into captions once, from the list as it stands at this call. The prices go last into
 * the garage script's own list, which is refilled from scratch.
 */
#include "content/garage_scene.h"

#include <iterator>
#include <string>

#include <fmt/format.h>

#include "content/menu_widgets.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "garage/bus_selection_script_new.h"

namespace content {
namespace {

// Each bus its own paint, so the turntable shows which one is up.
constexpr engine::Color kPaint[] = {{0.85f, 0.62f, 0.18f, 1.0f}, {0.2f, 0.55f, 0.85f, 1.0f},
                                    {0.3f, 0.7f, 0.35f, 1.0f},   {0.8f, 0.3f, 0.3f, 1.0f},
                                    {0.6f, 0.4f, 0.8f, 1.0f},    {0.9f, 0.85f, 0.3f, 1.0f}};

// The turntable's buses and the panels stand in the middle of their parents.
constexpr engine::vec2 kCentre{0.5f, 0.5f};

engine::Text& Label(engine::Engine& e, std::string name, engine::GameObject& parent, float y,
                    std::string text) {
  return widgets::Label(e, std::move(name), parent, {0.5f, y}, std::move(text), {300, 30});
}

}  // namespace

void PlaceGarageBuses(engine::Engine& e, engine::GameObject& turntable,
                      engine::GameObject& infoPanels, BusSelectionScriptNew& garage,
                      const std::vector<GarageBus>& buses) {
  for (std::size_t i = 0; i < buses.size(); ++i) {
    const GarageBus& bus = buses[i];
    // Names count from 1 while the list counts from 0: entry 0 becomes "Bus1", "busInfo1" and the
    // sprite "garage_bus_1".
    const int n = static_cast<int>(i) + 1;
    engine::GameObject& model =
        widgets::Node(e, fmt::format("Bus{}", n), turntable, kCentre, {420, 220});
    auto& picture = model.AddComponent<engine::Image>();
    picture.sprite = fmt::format("garage_bus_{}", n);
    // The remainder keeps the index within the six paints: a seventh bus, i = 6, would take paint
    // 0 again.
    picture.color = kPaint[i % std::size(kPaint)];
    model.AddComponent<BusRotation>();

    engine::GameObject& info =
        widgets::Node(e, fmt::format("busInfo{}", n), infoPanels, kCentre, {300, 300});
    Label(e, "nameTxt", info, 0.1f, bus.name).fontSize = 26;
    // The data holds metres per second, and 3.6 turns them into km/h: 25 m/s reads "Top speed 90
    // km/h".
    Label(e, "speedTxt", info, 0.3f, fmt::format("Top speed {:.0f} km/h", bus.topSpeed * 3.6f));
    Label(e, "powerTxt", info, 0.45f, fmt::format("Power {:.0f}", bus.power));
    Label(e, "massTxt", info, 0.6f, fmt::format("Mass {:.0f}", bus.mass));
    Label(e, "gripTxt", info, 0.75f, fmt::format("Grip {:.2f}", bus.grip));
    // Only the first bus shows before the garage's first frame.
    model.SetActive(n == 1);
    info.SetActive(n == 1);
  }
  // Emptied first, so that earlier entries cannot shift the new ones. GaragePrices leaves out the
  // first bus, so busPrices[0] is the price of "Bus2".
  garage.busPrices.clear();
  for (int price : GaragePrices(buses)) garage.busPrices.push_back(price);
}

}  // namespace content
