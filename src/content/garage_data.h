#pragma once

#include <string>
#include <vector>

#include "content/stunt_data.h"

// What the garage screen shows of its six buses (content/garage.json): names, prices and the
// figures the side-view physics drives them by, which that physics' own data check vets.
// A bad name or price throws content::DataError naming the file and the field.
namespace content {

struct GarageBus {
  std::string name;
  int price = 0;       // "UserCash"; the first bus is owned from the start and costs nothing
  float power = 0;     // torque of each wheel motor
  float topSpeed = 0;  // m/s
  float mass = 0;
  float grip = 0;  // tyre friction on the course
};

std::vector<GarageBus> LoadGarage();
// The prices of buses 2 to 6, in the order the garage screen reads them.
std::vector<int> GaragePrices(const std::vector<GarageBus>& buses);

}  // namespace content
