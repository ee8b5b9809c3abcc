#pragma once

#include <vector>

#include "gamestate/catalogue.h"

// The garage's six buses (content/garage.json): names and prices for the garage screen, and
// the figures the side-view physics drives them by. A bad value throws content::DataError
// naming the file and the field.
namespace content {

using gamestate::GarageBus;
using gamestate::kGarageBuses;

std::vector<GarageBus> LoadGarage();
// The prices of buses 2 to 6, in the order the garage screen reads them.
std::vector<int> GaragePrices(const std::vector<GarageBus>& buses);

}  // namespace content
