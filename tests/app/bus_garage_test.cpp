/*
 * Plays the bus garage scene through its named buttons and checks the outcome on screen, in the
 * stored settings and, for purchases, in a store reopened from disk. A test typically stores cash,
 * bus statuses and the chosen mode, opens the garage, browses to a bus and then buys or selects
 * it. The settings link the tests to the screen: the garage reads cash and ownership from them,
 * and a purchase or selection writes back. A frame is run before cash, arrows or bus panels are
 * read, since those follow the state on the next frame.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/full_disk.h"
#include "engine/in_child.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/settings_store.h"
#include "gamestate/saving.h"
#include "garage/bus_selection_script_new.h"
#include "progress/keys.h"
#include "stunt_screen_fixture.h"

namespace {

// The garage as shipped: buses 2 to 6 cost 2500, 5000, 10000, 20000 and 40000.
class BusGarageTest : public StuntScreenTest {
 protected:
  // The garage pointer is taken from the static instance after the first frame, so a test that
  // reopens the scene must come through here again.
  void OpenGarage() {
    Open("BusSelection");
    Frames(1);
    garage = BusSelectionScriptNew::instance;
    ASSERT_NE(garage, nullptr);
  }
  // Moves right only: a bus at or before the current one causes no clicks. The loop ends when
  // currentBus reaches the target, so the target must be a bus the garage has.
  void BrowseTo(int bus) {
    while (garage->currentBus() < bus) Click("RightButtonClicked");
    Frames(1);
  }
  // Joins the numbers of the active objects, so "4" proves that bus 4 is shown and the other five
  // are not; two at once would read "34".
  std::string Visible(const char* prefix) {
    std::string seen;
    for (int n = 1; n <= 6; ++n) {
      if (Active(prefix + std::to_string(n))) seen += std::to_string(n);
    }
    return seen;
  }
  // Gives "<>" in the middle of the row, ">" on the first bus, "<" on the last, and an empty
  // string while a dialog hides both.
  std::string Arrows() {
    return std::string(Active("LeftButtonClicked") ? "<" : "") +
           (Active("RightButtonClicked") ? ">" : "");
  }

  BusSelectionScriptNew* garage = nullptr;
};

TEST_F(BusGarageTest, OpensOnTheOwnedFirstBusWithTheCash) {
  Store(progress::kUserCash, 1234);
  // Time is stopped beforehand so that the check for 1 below proves that opening the garage starts
  // it again.
  engine::Time::SetTimeScale(0.0f);
  OpenGarage();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(garage, Script<BusSelectionScriptNew>("GarageScreen"));
  EXPECT_EQ(Visible("Bus"), "1");
  EXPECT_EQ(Visible("busInfo"), "1");
  EXPECT_EQ(TextOf("cashText"), " 1234");
  EXPECT_FALSE(Active("Locked"));
  EXPECT_FALSE(Active("BuyButtonClicked"));
  EXPECT_EQ(Arrows(), ">");

  // Cash that changes anywhere shows on the next frame.
  garage->GiveReward();
  EXPECT_EQ(Stored(progress::kUserCash), 1334);
  Frames(1);
  EXPECT_EQ(TextOf("cashText"), " 1334");
}

TEST_F(BusGarageTest, BrowsingShowsOneBusItsPanelAndItsLock) {
  // Owning bus 3 between the locked 2 and 4 makes the lock appear, clear and appear again in one
  // pass.
  Store(progress::BusStatusKey(3), 1);
  OpenGarage();
  cues.clicks = 0;
  Click("RightButtonClicked");
  EXPECT_EQ(cues.clicks, 1);
  EXPECT_TRUE(Active("Locked"));
  EXPECT_TRUE(Active("BuyButtonClicked"));
  EXPECT_EQ(TextOf("BusPriceText"), "2500coins");
  Click("RightButtonClicked");  // bus 3, owned
  EXPECT_FALSE(Active("Locked"));
  EXPECT_FALSE(Active("BuyButtonClicked"));
  EXPECT_EQ(TextOf("BusPriceText"), "");
  Click("RightButtonClicked");  // bus 4
  Frames(1);
  EXPECT_EQ(Visible("Bus"), "4");
  EXPECT_EQ(Visible("busInfo"), "4");
  EXPECT_EQ(TextOf("BusPriceText"), "10000coins");
  EXPECT_EQ(Arrows(), "<>");
  BrowseTo(6);
  EXPECT_EQ(Arrows(), "<");
  EXPECT_EQ(TextOf("BusPriceText"), "40000coins");
  while (garage->currentBus() > 1) Click("LeftButtonClicked");
  Frames(1);
  EXPECT_EQ(Arrows(), ">");
  EXPECT_EQ(Visible("busInfo"), "1");
}

TEST_F(BusGarageTest, CashEqualToThePriceBuysTheBusAndLeavesNothing) {
  // The exact price is the boundary: 2500 - 2500 leaves 0 and the purchase goes through, while
  // 2499 is refused in a later test.
  Store(progress::kUserCash, 2500);
  OpenGarage();
  BrowseTo(2);
  Click("BuyButtonClicked");
  Frames(1);
  EXPECT_TRUE(Active("BuyDialog"));
  EXPECT_EQ(Arrows(), "");
  EXPECT_FALSE(Active("BuyButtonClicked"));
  EXPECT_FALSE(Active("Locked"));
  Click("YesButtonClickedBuyDialog");
  Frames(1);
  EXPECT_FALSE(Active("BuyDialog"));
  EXPECT_EQ(Stored(progress::BusStatusKey(2)), 1);
  EXPECT_EQ(Stored(progress::kUserCash), 0);
  EXPECT_EQ(TextOf("cashText"), " 0");
  EXPECT_EQ(Arrows(), "<>");
  EXPECT_FALSE(Active("BuyButtonClicked"));
  EXPECT_FALSE(Active("Locked"));
  EXPECT_EQ(TextOf("BusPriceText"), "2500coins");  // until the lock state shows again
}

// A purchase is the bus and its price together: a disk that cannot take them keeps both as
// they were, on screen, in memory and on disk, and says so; with room again Yes buys.
TEST_F(BusGarageTest, APurchaseThatCannotBeSavedKeepsTheBusForSaleAndTheCash) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const std::filesystem::path data = std::filesystem::path(::testing::TempDir()) /
                                     ("busrace-garage-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  // Comes before Store, so that the 2600 lands in the folder that is reopened below.
  StartWithDataIn(data);
  Store(progress::kUserCash, 2600);
  OpenGarage();
  BrowseTo(2);
  Click("BuyButtonClicked");
  Frames(1);
  engine::LogCapture log;
  engine::Toast::Clear();
  {
    // The disk is full only within this block, so the second Yes further down finds room.
    FullDisk full;
    Click("YesButtonClickedBuyDialog");
  }
  Frames(1);
  EXPECT_EQ(log.Count("cannot save \"Bus2Status\", \"UserCash\""), 1);
  EXPECT_EQ(engine::Toast::shown(),
            std::vector<std::string>{std::string(gamestate::kNotSavedToast)});
  EXPECT_FALSE(Active("BuyDialog"));
  EXPECT_TRUE(Active("Locked"));
  EXPECT_TRUE(Active("BuyButtonClicked"));
  EXPECT_EQ(TextOf("cashText"), " 2600");
  EXPECT_EQ(Stored(progress::BusStatusKey(2)), 0);
  EXPECT_EQ(Stored(progress::kUserCash), 2600);
  {
    // A second store on the same folder shows what reached the disk, not what the game holds in
    // memory. HasKey tells a status never written from a stored 0.
    auto onDisk = engine::SettingsStore::Open(data);
    EXPECT_FALSE(onDisk->HasKey(progress::BusStatusKey(2)));
    EXPECT_EQ(onDisk->GetInt(progress::kUserCash), 2600);
  }

  Click("BuyButtonClicked");
  Click("YesButtonClickedBuyDialog");
  Frames(1);
  EXPECT_EQ(Stored(progress::BusStatusKey(2)), 1);
  EXPECT_EQ(TextOf("cashText"), " 100");
  // The game is ended first, so the bus and the remaining 2600 - 2500 = 100 are read as a later
  // start would find them.
  game.reset();
  auto onDisk = engine::SettingsStore::Open(data);
  EXPECT_EQ(onDisk->GetInt(progress::BusStatusKey(2)), 1);
  EXPECT_EQ(onDisk->GetInt(progress::kUserCash), 100);
  onDisk.reset();
  std::filesystem::remove_all(data);
}

// On a store that cannot be written (a read-only file system; here a read-only file in a
// read-only folder, for a user other than root) the garage shows the stored cash, and the
// game says once that changes cannot be saved.
TEST_F(BusGarageTest, AStoreThatCannotBeWrittenIsStillRead) {
  namespace fs = std::filesystem;
  const fs::path data =
      fs::path(::testing::TempDir()) / ("busrace-readonly-" + std::to_string(::getpid()));
  fs::remove_all(data);
  // The cash has to be written while the folder still accepts it; the permissions are taken away
  // only afterwards.
  engine::SettingsStore::Open(data)->SetInt(progress::kUserCash, 5);
  fs::permissions(data / "settings.db", fs::perms(0444));
  // Mode 0555 still lets the file inside be opened for reading, but nothing can be created beside
  // it.
  fs::permissions(data, fs::perms(0555));

  // Dropping root cannot be undone, so it happens in a child and this process keeps the rights it
  // needs to clean up. Findings return as text; an empty report means that every check held.
  const std::string report = InChild([&]() -> std::string {
    // Root ignores permission bits, so it must be given up for the store to be read-only. The
    // group goes first, because setgid would be refused once the user has changed.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return "cannot drop root";
    std::string said;
    engine::LogCapture log;
    StartWithDataIn(data);
    OpenGarage();
    if (TextOf("cashText") != " 5") said += "cash shows" + TextOf("cashText") + "; ";
    if (log.Count("changes cannot be saved") != 1) said += "not said once; ";
    return said;
  });
  EXPECT_EQ(report, "");
  // Deleting a file needs write permission on its folder, not on the file, so only the folder's is
  // restored.
  fs::permissions(data, fs::perms::owner_all);
  fs::remove_all(data);
}

TEST_F(BusGarageTest, TooLittleCashShowsTheNoticeAndStoresNothing) {
  Store(progress::kUserCash, 2499);
  OpenGarage();
  BrowseTo(2);
  Click("BuyButtonClicked");
  Frames(1);
  EXPECT_TRUE(Active("NotEnoughCashDialog"));
  EXPECT_FALSE(Active("BuyDialog"));
  EXPECT_EQ(Arrows(), "");
  Click("OkButtonNotEnoughCash");
  Frames(1);
  EXPECT_FALSE(Active("NotEnoughCashDialog"));
  EXPECT_TRUE(Active("BuyButtonClicked"));
  EXPECT_TRUE(Active("Locked"));
  EXPECT_EQ(Arrows(), "<>");
  EXPECT_FALSE(engine::Settings::HasKey(progress::BusStatusKey(2)));
  EXPECT_EQ(Stored(progress::kUserCash), 2499);

  // No on the buy dialog leaves everything as it was too.
  Store(progress::kUserCash, 3000);
  // With 3000 the price of 2500 is covered, so this click opens the buy dialog where 2499 brought
  // the notice.
  Click("BuyButtonClicked");
  Click("NoButtonClickedBuyDialog");
  Frames(1);
  EXPECT_TRUE(Active("BuyButtonClicked"));
  EXPECT_EQ(Stored(progress::kUserCash), 3000);
  EXPECT_FALSE(engine::Settings::HasKey(progress::BusStatusKey(2)));
}

TEST_F(BusGarageTest, SelectingALockedBusOffersItForSaleInstead) {
  Store(progress::kSelectedMode, 1);
  // 6000 covers the 5000 of bus 3, so the buy dialog appears and not the notice about cash. The
  // mode is set too, which leaves the lock as the reason that no scene loads.
  Store(progress::kUserCash, 6000);
  OpenGarage();
  BrowseTo(3);
  Click("SelectButtonClicked");
  Run(0.5);
  EXPECT_TRUE(Active("BuyDialog"));
  EXPECT_FALSE(Active("loading"));
  EXPECT_EQ(ActiveScene(), "BusSelection");
  EXPECT_FALSE(engine::Settings::HasKey(progress::kSelectedBus));
}

// A status that is neither 0 nor 1 leaves the lock display as the bus before left it, and
// the bus still cannot be chosen.
TEST_F(BusGarageTest, AnUnknownStatusLeavesTheDisplayAndKeepsTheBusLocked) {
  Store(progress::BusStatusKey(4), 2);
  Store(progress::kSelectedMode, 1);
  OpenGarage();
  BrowseTo(3);  // locked: lock, buy and "5000coins"
  Click("RightButtonClicked");
  EXPECT_TRUE(Active("Locked"));
  // Still the price of bus 3; bus 4 would show 10000.
  EXPECT_EQ(TextOf("BusPriceText"), "5000coins");
  Store(progress::BusStatusKey(3), 1);
  Click("LeftButtonClicked");  // bus 3 now owned: lock gone
  Click("RightButtonClicked");
  EXPECT_FALSE(Active("Locked"));
  EXPECT_EQ(TextOf("BusPriceText"), "");
  Click("SelectButtonClicked");
  Run(0.5);
  EXPECT_EQ(ActiveScene(), "BusSelection");
  // No cash is stored in this test, so the sale offered for the locked bus ends in the notice.
  EXPECT_TRUE(Active("NotEnoughCashDialog"));
}

TEST_F(BusGarageTest, TheFirstBusTakesAFreshInstallToFreeMode) {
  Store(progress::kSelectedMode, 1);
  OpenGarage();
  cues.clicks = 0;
  Click("SelectButtonClicked");
  EXPECT_EQ(cues.clicks, 1);
  // No status was stored for bus 1, yet it can be selected: the first bus needs no purchase.
  EXPECT_EQ(Stored(progress::kSelectedBus), 1);
  EXPECT_TRUE(Active("loading"));
  RunUntilScene("CityStuntMode", 1.0);
}

TEST_F(BusGarageTest, ALevelLoadsAboutAFifthOfASecondAfterSelect) {
  Store(progress::kSelectedMode, 2);
  Store(progress::kStunt, 2);
  Store(progress::CurrentLevelKey(progress::kStuntSet), 4);
  // The other set gets a different level, so reading the wrong set would give 13 and not 4.
  Store(progress::CurrentLevelKey(progress::kLoopSet), 13);
  OpenGarage();
  Click("SelectButtonClicked");
  const double pressed = engine::Time::time();
  EXPECT_EQ(garage->currentlevel(), 4);
  // Two delays of 0.1 s, then the asynchronous load of its frames.
  Run(0.19);
  // At 0.19 s the two delays, 0.2 s together, have not run out, so the garage must still be the
  // active scene.
  EXPECT_EQ(ActiveScene(), "BusSelection");
  RunUntilScene("Levelstunt4", 0.5);
  EXPECT_LT(engine::Time::time() - pressed, 0.2 + 12 * kFrame);
}

TEST_F(BusGarageTest, WithoutAModeOrASetNothingLoadsAndLoadingStays) {
  struct Case {
    int mode, set;
  };
  // Modes 0 and 3 are tried with a set of 1, then sets 0 and 4 with mode 2, so each case has one
  // value that leads to no scene.
  for (Case c : {Case{0, 1}, Case{3, 1}, Case{2, 0}, Case{2, 4}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " set " << c.set);
    Store(progress::kSelectedMode, c.mode);
    Store(progress::kStunt, c.set);
    OpenGarage();
    Click("SelectButtonClicked");
    Run(1.0);
    EXPECT_EQ(ActiveScene(), "BusSelection");
    EXPECT_TRUE(Active("loading"));
    // The bus choice is stored even though no scene follows.
    EXPECT_EQ(Stored(progress::kSelectedBus), 1);
  }
  // The loading panel keeps a way back, so the player is not left there.
  Click("loading/BackButtonClicked");
  RunUntilScene("ModeSelection");
}

TEST_F(BusGarageTest, BackLoadsTheModeScreen) {
  OpenGarage();
  Click("BackButtonClicked");
  EXPECT_TRUE(Active("loading"));
  RunUntilScene("ModeSelection");
}

}  // namespace
