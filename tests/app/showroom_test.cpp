/*
 * Presses the showroom's buttons and checks the screen against the stored values and, for a
 * purchase, against the disk as well. Tests open the showroom with a chosen balance, step through
 * the vehicles with the arrows, then buy, choose, leave or take a reward. Car keys count vehicles
 * from 0 while the stored selection counts from 1, so car key 2 goes with selection 3. The
 * position carries over from click to click, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>

#include "engine/full_disk.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "gamestate/saving.h"
#include "progress/keys.h"
#include "race_menu_fixture.h"

namespace {

class ShowroomTest : public RaceMenuTest {
 protected:
  // The balance is stored after the menu is up but before the showroom opens, so the showroom
  // starts with it.
  void Open(int cash = 0) {
    OpenRaceMenu();
    Store(progress::kTotalEarning, cash);
    OpenShowroom();
    Run(0.6);  // the figures' tweens
  }
  float Slider(const char* name) { return SliderAt(name)->value(); }
};

TEST_F(ShowroomTest, EveryOpeningShowsTheFirstVehicleOwnedAndSelected) {
  Open();
  // The second pass starts after leaving on vehicle 2, which is not owned: neither that position
  // nor a new selection may survive the Back button.
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(Active("Cars/City Hopper"));
    EXPECT_FALSE(Active("Cars/Metro Liner"));
    EXPECT_EQ(Stored(progress::kSelectedVehicle), 1);
    EXPECT_EQ(Stored(progress::CarKey(0)), 1);
    EXPECT_EQ(Slider("speedSlider"), 180.0f);
    EXPECT_EQ(Slider("accelerationSlider"), 40.0f);
    EXPECT_EQ(Slider("handlingSlider"), 50.0f);
    EXPECT_FALSE(Active("LeftButtonFun"));
    EXPECT_TRUE(Active("RightButtonFun"));
    EXPECT_FALSE(Active("BuyButton"));
    EXPECT_FALSE(Active("lockedImage"));
    // Leave on another vehicle and come back.
    Click("RightButtonFun");
    Click("RightButtonFun");
    Click("CarSelectionPanel/Back");
    Run(1.1);
    ASSERT_TRUE(Active("MainMenuPanel"));
    OpenShowroom();
    Run(0.6);
  }
}

TEST_F(ShowroomTest, PricesReadDifferentlyByDirectionAndTheArrowsStopAtTheEnds) {
  Open();
  Click("RightButtonFun");
  EXPECT_EQ(TextOf("Cash"), "1500 $ ");
  EXPECT_TRUE(Active("lockedImage"));
  EXPECT_TRUE(Active("BuyButton"));
  Click("RightButtonFun");
  EXPECT_EQ(TextOf("Cash"), "4000 $ ");
  Click("LeftButtonFun");
  // Stepping left writes the price without spaces, stepping right with them, so the same vehicle
  // has two expected texts.
  EXPECT_EQ(TextOf("Cash"), "1500$");
  Click("LeftButtonFun");
  EXPECT_FALSE(Active("LeftButtonFun"));
  // Two steps right and two left ended on vehicle 0, so five clicks land exactly on vehicle 5, the
  // last.
  for (int i = 0; i < 5; ++i) Click("RightButtonFun");
  EXPECT_TRUE(Active("Cars/Thunder Bolt"));
  EXPECT_FALSE(Active("RightButtonFun"));
  // The arrow is hidden here and cannot be clicked, so the handler is called directly to show that
  // the index itself stops at 5.
  Script<CarSelectionScript>("CarSelectionPanel")->RightButtonFun();
  EXPECT_TRUE(Active("Cars/Thunder Bolt"));
  EXPECT_EQ(CarSelectionScript::vehicleIndex, 5);
  Run(0.6);
  EXPECT_EQ(Slider("speedSlider"), 380.0f);
}

TEST_F(ShowroomTest, ExactCashBuysTheVehicleAndLessShowsTheDialog) {
  struct Case {
    int cash;
    bool bought;
  };
  // The price is 1500, so the cases sit on either side of the limit. The second expects car key 1
  // to be 0 again, so Open has to begin without the first case's purchase.
  for (Case c : {Case{1500, true}, Case{1499, false}}) {
    Open(c.cash);
    Click("RightButtonFun");
    Click("BuyButton");
    EXPECT_EQ(Stored(progress::CarKey(1)), c.bought ? 1 : 0) << c.cash;
    EXPECT_EQ(Stored(progress::kTotalEarning), c.bought ? 0 : c.cash) << c.cash;
    EXPECT_EQ(Active("insufficientCashPanel"), !c.bought) << c.cash;
    EXPECT_EQ(Active("BuyButton"), !c.bought) << c.cash;
    if (c.bought) {
      Run(0.5);
      EXPECT_EQ(TextOf("Earning"), "0$");
    } else {
      Click("OK");
      EXPECT_FALSE(Active("insufficientCashPanel"));
    }
  }
}

// A purchase is the vehicle and its price together: a disk that cannot take them keeps both
// as they were, and the vehicle stays for sale.
TEST_F(ShowroomTest, APurchaseThatCannotBeSavedKeepsTheVehicleForSale) {
  // Set before Open so that the game saves into this directory. The process id keeps parallel runs
  // apart, and leftovers under the same name are removed first.
  dataDir = std::filesystem::path(::testing::TempDir()) /
            ("busrace-showroom-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  Open(1600);
  Click("RightButtonFun");
  engine::LogCapture log;
  engine::Toast::Clear();
  {
    // The disk is full only inside this block, so the retry further down can save.
    FullDisk full;
    Click("BuyButton");
  }
  // A single message naming both keys shows that the price and the vehicle go out in one save.
  EXPECT_EQ(log.Count("cannot save \"TotalEarning\", \"car1\""), 1);
  EXPECT_EQ(engine::Toast::shown(),
            std::vector<std::string>{std::string(gamestate::kNotSavedToast)});
  EXPECT_EQ(Stored(progress::CarKey(1)), 0);
  EXPECT_EQ(Stored(progress::kTotalEarning), 1600);
  EXPECT_TRUE(Active("BuyButton"));
  EXPECT_TRUE(Active("lockedImage"));
  {
    // A second store opened on the directory reads what was really written, not the values the
    // running game holds.
    auto onDisk = engine::SettingsStore::Open(dataDir);
    EXPECT_FALSE(onDisk->HasKey(progress::CarKey(1)));
    EXPECT_EQ(onDisk->GetInt(progress::kTotalEarning), 1600);
  }
  Click("BuyButton");
  EXPECT_EQ(Stored(progress::CarKey(1)), 1);
  // 1600 - 1500 = 100: the price is taken once, although Buy was pressed twice.
  EXPECT_EQ(Stored(progress::kTotalEarning), 100);
}

// Yes on the unlock offer buys as the Buy button does, so too little cash gets the same
// dialog, stores nothing and leaves the vehicle locked.
TEST_F(ShowroomTest, YesWithTooLittleCashShowsTheDialogAndStoresNothing) {
  Open(1499);
  Click("RightButtonFun");
  Click("CarSelectionPanel/Next");
  ASSERT_TRUE(Active("unlockPanel"));
  cues.clicks = 0;
  Click("Yes");
  // One press of Yes counts as two clicks.
  EXPECT_EQ(cues.clicks, 2);
  EXPECT_TRUE(Active("insufficientCashPanel"));
  EXPECT_FALSE(Active("unlockPanel"));
  EXPECT_EQ(Stored(progress::CarKey(1)), 0);
  EXPECT_EQ(Stored(progress::kTotalEarning), 1499);
  EXPECT_TRUE(Active("lockedImage"));
  EXPECT_TRUE(Active("BuyButton"));
  EXPECT_EQ(Stored(progress::kSelectedVehicle), 1);
}

TEST_F(ShowroomTest, NextStoresTheChoiceOrOffersTheUnlock) {
  Open(5000);
  Store(progress::CarKey(2), 1);
  Click("RightButtonFun");
  cues.clicks = 0;
  Click("CarSelectionPanel/Next");  // vehicle 1 is not owned
  EXPECT_TRUE(Active("unlockPanel"));
  EXPECT_EQ(Stored(progress::kSelectedVehicle), 1);
  Click("Yes");  // buys it
  // One click for Next and two for Yes.
  EXPECT_EQ(cues.clicks, 3);
  EXPECT_EQ(Stored(progress::CarKey(1)), 1);
  EXPECT_EQ(Stored(progress::kTotalEarning), 3500);
  EXPECT_FALSE(Active("unlockPanel"));
  Click("RightButtonFun");
  EXPECT_FALSE(Active("BuyButton"));  // owned already
  Click("CarSelectionPanel/Next");
  EXPECT_EQ(Stored(progress::kSelectedVehicle), 3);
  EXPECT_FALSE(Active("Cars/Coach Royale"));
  EXPECT_TRUE(Active("CarSelectionPanel/loadingPanel"));
  EXPECT_LT(SliderAt("loadingBar")->value(), 10.0f);  // the showroom's bar restarts at 0
  Run(1.1);
  EXPECT_FALSE(Active("CarSelectionPanel"));
  EXPECT_TRUE(Active("ModeSelectionPanel"));
}

TEST_F(ShowroomTest, ARewardPaysFiftyOnlyWhileTheShowroomIsOpen) {
  OpenRaceMenu();
  Reward();
  EXPECT_EQ(Stored(progress::kTotalEarning), 0);
  OpenShowroom();
  Click("ShowAdsDialogueButton");
  EXPECT_TRUE(Active("showAdsDialogue"));
  Reward();
  EXPECT_EQ(Stored(progress::kTotalEarning), 50);
  // The reward writes the bare number at once; the dollar sign comes back with the next frame.
  EXPECT_EQ(TextOf("Earning"), "50");
  Frames(1);
  EXPECT_EQ(TextOf("Earning"), "50$");
  // Left for the mode panel, the showroom no longer listens.
  Click("CarSelectionPanel/Next");
  Run(1.1);
  ASSERT_FALSE(Active("CarSelectionPanel"));
  Reward();
  EXPECT_EQ(Stored(progress::kTotalEarning), 50);
  // Opened again, it does.
  Click("ModeSelectionPanel/BackButton");
  ASSERT_TRUE(Active("CarSelectionPanel"));
  Reward();
  // 50 + 50 = 100: reopening must not leave two listeners, which would pay 150.
  EXPECT_EQ(Stored(progress::kTotalEarning), 100);
}

// A reward on a balance at the top of what an int holds leaves it there, not negative.
TEST_F(ShowroomTest, ARewardOnAFullBalanceKeepsItFull) {
  // Only 10 below the limit, so adding 50 would overflow by 40.
  Open(INT_MAX - 10);
  Click("ShowAdsDialogueButton");
  Reward();
  EXPECT_EQ(Stored(progress::kTotalEarning), INT_MAX);
}

}  // namespace
