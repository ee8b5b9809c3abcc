/*
 * Follows ads from the consent question to the reward: whole games are driven by play-script lines
 * or menu clicks, and the ad requests, the log and the stored progress are then read back. The
 * play-script tests store settings in a folder per test, so a second game can start on what the
 * first one left. AdManager is reached through one process-wide instance and is therefore reset
 * before a test builds its game. The configuration tests mostly run no game: they patch a JSON
 * text, parse it and examine the result or the error message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "ads/ad_manager.h"
#include "adsdk/adsdk.h"
#include "app/game.h"
#include "app/play_script.h"
#include "content/ad_config.h"
#include "content_copy.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "progress/keys.h"
#include "race_menu_fixture.h"

namespace {

using app::Outcome;
using Status = app::Outcome::Status;

class AdGameTest : public ::testing::Test {
 protected:
  AdGameTest() {
    // The test's name is part of the path, so two tests of this fixture do not share stored
    // settings.
    dir_ = std::filesystem::temp_directory_path() /
           ("busrace-ads-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left behind by an aborted run could still hold a consent answer, and the dialog
    // would then not open.
    std::filesystem::remove_all(dir_);
    AdManager::ResetForTests();
  }
  // The games are locals of the test bodies, so they are gone before their folder is removed.
  ~AdGameTest() override { std::filesystem::remove_all(dir_); }

  app::GameOptions Options() const {
    app::GameOptions options;
    options.dataDir = dir_;
    return options;
  }
  // A line that fails is reported with its text and the test goes on. Lines that are meant to fail
  // go to RunLine directly, because this helper expects Ok.
  static Outcome Run(app::PlayScript& player, const char* line) {
    Outcome o = player.RunLine(line);
    EXPECT_EQ(o.status, Status::Ok) << line << ": " << o.message;
    return o;
  }

  std::filesystem::path dir_;
  std::ostringstream out_;
};

TEST_F(AdGameTest, QuestionIsAskedOnTheFirstRunOnlyAndTheAnswerIsKept) {
  {
    // The inner scope ends this game before the next one starts, so the second game has to begin
    // from what was stored in dir_.
    app::Game game(Options());
    auto player = game.MakePlayScript(out_);
    Run(*player, "expect active consentDialog");
    Run(*player, "click AcceptGDPRConsent");
    Run(*player, "wait 1");
    Run(*player, "expect scene Splash");
    // Accepting gives npa "0"; the next test declines and finds "1".
    Run(*player, "expect ad last-request interstitial npa == \"0\"");
  }
  app::Game again(Options());
  auto player = again.MakePlayScript(out_);
  // Straight on to the splash, without the dialog, on the stored answer.
  EXPECT_EQ(again.engine().Find("consentDialog"), nullptr);
  Run(*player, "frames 1");
  Run(*player, "expect scene Splash");
  Run(*player, "wait 1");
  Run(*player, "expect ad last-request rewarded npa == \"0\"");
  Run(*player, "expect ad requests appopen == 1");
}

TEST_F(AdGameTest, AdCommandsSayWhatTheyFound) {
  app::Game game(Options());
  auto player = game.MakePlayScript(out_);
  // Declining is what puts the npa "1" into the request that the third case below reads.
  Run(*player, "click DoNotAcceptGDPRConsenet");
  Run(*player, "wait 1");
  struct Case {
    const char* line;
    Status status;
    const char* says;
  };
  // ExpectFailed means the check ran and found something else, such as 1 request where 2 were
  // expected. CannotRun means the line could not be carried out: an unknown format, a malformed
  // argument, or no ad on display to act on.
  for (Case c :
       {Case{"expect ad showing interstitial", Status::ExpectFailed,
             "no full-screen ad on display"},
        Case{"expect ad requests appopen == 2", Status::ExpectFailed, "1 requests"},
        Case{"expect ad last-request appopen npa == \"0\"", Status::ExpectFailed, "npa \"1\""},
        Case{"expect ad last-request rectangle unit == \"x\"", Status::ExpectFailed,
             "no rectangle request"},
        Case{"expect ad showing tv", Status::CannotRun, "unknown ad format"},
        Case{"ad close", Status::CannotRun, "no full-screen ad"},
        Case{"ad reward", Status::CannotRun, "no rewarded ad"},
        Case{"ad fill sometimes", Status::CannotRun, "unknown ad format"},
        Case{"clock 4", Status::CannotRun, "usage: clock +HOURS"},
        Case{"clock +-1", Status::CannotRun, "usage: clock +HOURS"}}) {
    Outcome o = player->RunLine(c.line);
    EXPECT_EQ(o.status, c.status) << c.line;
    EXPECT_NE(o.message.find(c.says), std::string::npos) << c.line << ": " << o.message;
  }
}

TEST_F(AdGameTest, NoFillAndManualShowsAreDrivenFromTheScript) {
  app::Game game(Options());
  auto player = game.MakePlayScript(out_);
  // Has to come before the consent click, since the ad requests that should go unfilled follow the
  // answer.
  Run(*player, "ad nofill all");
  Run(*player, "ad manual");
  Run(*player, "click AcceptGDPRConsent");
  Run(*player, "wait 3");
  Run(*player,
      "expect log \"HandleInterstitialFailedToLoad event received with message: No fill.\"");
  Run(*player, "expect ad last-request interstitial unit == \"busrace-interstitial-2\"");
  // Lifts the no-fill for the rewarded format, so that the load requested next can succeed.
  Run(*player, "ad fill rewarded");
  AdManager::Instance()->CreateAndLoadRewardedAd();
  // Loading takes game time, so the script waits before the ad is shown, and then gives it two
  // frames to appear.
  Run(*player, "wait 1");
  AdManager::Instance()->ShowRewardedAd();
  Run(*player, "frames 2");
  Run(*player, "expect ad showing rewarded");
  // The reward has to come before the close: with no rewarded ad on display this line cannot run.
  Run(*player, "ad reward");
  Run(*player, "ad close");
  Run(*player, "frames 2");
  Run(*player, "expect ad showing none");
  Run(*player, "expect log \"Rewarded ad granted a reward: \"");
}

class AdScreensTest : public RaceMenuTest {};

// The showroom and the career level screen share the race menu and both listen for rewards;
// one reward pays whichever of them is on display, and only that one.
TEST_F(AdScreensTest, OneRewardPaysOnlyTheScreenOnDisplay) {
  OpenRaceMenu();
  OpenModePanel();
  Click("ModeButtonClicked(2)");
  ASSERT_TRUE(Active("LevelSelectionPanel"));
  ASSERT_FALSE(Active("CarSelectionPanel"));
  // The unlocked level goes from 1 to 2 while the earnings stay at 0, so the hidden showroom did
  // not react.
  Reward();
  EXPECT_EQ(Stored(progress::kUnlockedLevel), 2);
  EXPECT_EQ(Stored(progress::kTotalEarning), 0);

  Click("LevelSelectionPanel/BackButton");
  // A panel takes about a second to give way to the one behind it, so the test waits before the
  // next click.
  Run(1.1);
  Click("ModeSelectionPanel/BackButton");
  Run(1.1);
  ASSERT_TRUE(Active("CarSelectionPanel"));
  ASSERT_FALSE(Active("LevelSelectionPanel"));
  Reward();
  EXPECT_EQ(Stored(progress::kTotalEarning), 50);
  EXPECT_EQ(Stored(progress::kUnlockedLevel), 2);
}

// `change` is a JSON merge patch applied to kConfig; `says` is text that the resulting error must
// contain.
struct ConfigCase {
  const char* change;
  const char* says;
};

class AdConfigTest : public ::testing::TestWithParam<ConfigCase> {};

// The base that the cases alter one field at a time. Test ads are off because test mode accepts
// empty unit lists, which would let several of the bad cases through.
constexpr const char* kConfig = R"({
  "privacyPolicyLink": "https://example.org/privacy", "screenOrientation": "landscape",
  "useTestAds": false, "bannerAdIds": ["b0", "b1"], "interstitalAdIds": ["i0"],
  "rewardedAdIds": ["r0"], "appOpenAdIds": ["o0"], "rectangleAdId": "rect",
  "bannerAdPositionMainMenu": "top", "gamePlayBannerAdPosition": "bottom",
  "rectangleAdPosition": "center", "mainMenuBannerType": "SmartBanner",
  "gamePlayBannerType": "SimpleBanner"})";

TEST_P(AdConfigTest, UnusableSettingsNameTheirField) {
  nlohmann::json json = nlohmann::json::parse(kConfig);
  // In a merge patch a null removes the member, so the appOpenAdIds case tests a missing field. An
  // array replaces the old one whole, which leaves a single banner id in the bannerAdIds case.
  json.merge_patch(nlohmann::json::parse(GetParam().change));
  auto file = content::DataFile::Parse(json.dump(), "ads.json");
  try {
    content::ReadAdConfig(file);
    // Reached only when the settings were accepted, which is the failure here.
    ADD_FAILURE() << "accepted " << GetParam().change;
  } catch (const content::DataError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, AdConfigTest,
    ::testing::Values(ConfigCase{R"({"privacyPolicyLink": "file:///etc/passwd"})",
                                 "\"privacyPolicyLink\""},
                      ConfigCase{R"({"bannerAdIds": ["b0"]})", "\"bannerAdIds\" has 1 entries"},
                      ConfigCase{R"({"interstitalAdIds": []})", "\"interstitalAdIds\""},
                      ConfigCase{R"({"rewardedAdIds": [7]})", "\"rewardedAdIds[0]\""},
                      ConfigCase{R"({"appOpenAdIds": null})", "\"appOpenAdIds\""},
                      ConfigCase{R"({"rectangleAdId": ""})", "\"rectangleAdId\""},
                      ConfigCase{R"({"rectangleAdPosition": "middle"})", "\"rectangleAdPosition\""},
                      ConfigCase{R"({"gamePlayBannerType": "Banner"})", "\"gamePlayBannerType\""},
                      ConfigCase{R"({"useTestAds": "yes"})", "\"useTestAds\""}));

// A bootstrap scene file whose manager node lost its controller stops the start with the
// file's message, not a crash.
TEST(AdBootstrapData, AManagerNodeWithoutItsControllerIsNamed) {
  ContentCopy content("bootstrap_data");
  // The first object in the scene file has to be the "AdManager" node, as the expected message
  // names it.
  content.Change("scenes/Bootstrap.json",
                 [](nlohmann::json& d) { d["objects"][0].erase("components"); });
  AdManager::ResetForTests();
  // The capture starts before the game is built, because the message is logged while the game
  // starts.
  engine::LogCapture log;
  app::GameOptions options;
  options.inMemorySettings = true;
  options.contentDir = content.dir();
  app::Game game(options);
  EXPECT_EQ(log.Count(R"(scenes/Bootstrap.json: node "AdManager": carries no AdManager)"), 1);
  EXPECT_NE(game.engine().Find("dataErrorTxt"), nullptr);
  EXPECT_EQ(AdManager::Instance(), nullptr);
  AdManager::ResetForTests();
}

TEST(AdConfig, ShippedFileIsUsableAndTestModeNeedsNoUnits) {
  AdManagerConfig shipped = content::ReadAdConfig(
      content::DataFile::Load(std::filesystem::path(BUSRACE_CONTENT_DIR) / "ads.json"));
  EXPECT_FALSE(shipped.useTestAds);
  EXPECT_GE(shipped.bannerAdIds.size(), 2u);

  nlohmann::json json = nlohmann::json::parse(kConfig);
  // Values that the cases above reject, such as a single banner id or an empty rectangle id, pass
  // once useTestAds is true.
  json.merge_patch(nlohmann::json::parse(
      R"({"useTestAds": true, "interstitalAdIds": [], "rewardedAdIds": [], "appOpenAdIds": [],
          "rectangleAdId": "", "gamePlayBannerType": "SmartBanner", "bannerAdIds": ["b0"]})"));
  AdManagerConfig test = content::ReadAdConfig(content::DataFile::Parse(json.dump(), "ads.json"));
  EXPECT_TRUE(test.useTestAds);
  EXPECT_EQ(test.gamePlayBannerType, BannerAdType::SmartBanner);
  // Not in the patch, so it still comes from "center" in kConfig.
  EXPECT_EQ(test.rectangleAdPosition, adsdk::AdPosition::Center);
}

}  // namespace
