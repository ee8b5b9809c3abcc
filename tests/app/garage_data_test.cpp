// The garage's bus file as shipped. What a bad value in it does at the start is among the
// menus' data files' cases (menu_data_test.cpp).
#include <gtest/gtest.h>

#include <vector>

#include "content/data_file.h"
#include "content/garage_data.h"

namespace {

TEST(GarageData, TheShippedBusesGetBetterWithThePrice) {
  content::SetContentDir(BUSRACE_CONTENT_DIR);
  const std::vector<content::GarageBus> buses = content::LoadGarage();
  ASSERT_EQ(buses.size(), 6u);
  EXPECT_EQ(buses[0].price, 0);
  for (std::size_t i = 1; i < buses.size(); ++i) {
    SCOPED_TRACE(buses[i].name);
    EXPECT_GT(buses[i].price, buses[i - 1].price);
    EXPECT_GT(buses[i].power / buses[i].mass, buses[i - 1].power / buses[i - 1].mass);
    EXPECT_GT(buses[i].topSpeed, buses[i - 1].topSpeed);
    EXPECT_GE(buses[i].grip, buses[i - 1].grip);
  }
  EXPECT_EQ(content::GaragePrices(buses),
            (std::vector<int>{buses[1].price, buses[2].price, buses[3].price, buses[4].price,
                              buses[5].price}));
}

}  // namespace
