/*
 * Reads the garage's data file into a list of checked buses and derives the price list from it.
 * The array's smallest and largest size are both kGarageBuses, so a list of any other length
 * throws, and the first bad field ends the load with no partial result.
 */
#include "content/garage_data.h"

#include "content/data_file.h"

namespace content {

std::vector<GarageBus> LoadGarage() {
  const DataFile data = DataFile::Load(ContentDir() / "garage.json");
  const nlohmann::json& list = data.Array(data.root(), "", "garage", kGarageBuses, kGarageBuses);
  std::vector<GarageBus> buses;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string where = DataFile::Item("", "garage", i);
    GarageBus bus;
    bus.name = data.Text(list[i], where, "name");
    if (bus.name.empty()) data.Fail(where, "name", "is empty");
    // Bus 1 is the player's from the start: a price there would never be charged.
    bus.price = data.Int(list[i], where, "price", 0, i == 0 ? 0 : 10'000'000);
    bus.power = data.Float(list[i], where, "power", 20.0f, 1000.0f);
    // In metres per second: the garage panel multiplies it by 3.6, so 60 shows as 216 km/h.
    bus.topSpeed = data.Float(list[i], where, "topSpeed", 5.0f, 60.0f);
    bus.mass = data.Float(list[i], where, "mass", 20.0f, 1000.0f);
    bus.grip = data.Float(list[i], where, "grip", 0.1f, 2.0f);
    buses.push_back(std::move(bus));
  }
  return buses;
}

// Starts at index 1, so entry 0 of the result is bus 2's price; an empty list gives an empty
// result.
std::vector<int> GaragePrices(const std::vector<GarageBus>& buses) {
  std::vector<int> prices;
  for (std::size_t i = 1; i < buses.size(); ++i) prices.push_back(buses[i].price);
  return prices;
}

}  // namespace content
