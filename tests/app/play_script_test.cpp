/*
 * Feeds script lines to a player bound to a running game in the Sandbox scene and checks how each
 * is answered: Ok, ExpectFailed for an expectation that was understood but did not hold, or
 * CannotRun for a line that could not be carried out. RunLine hands back that status with a
 * message, while Run takes a whole script and prints its results and a tally. Lines given to one
 * player share its game, so a click or a setting made by one is seen by the next.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/play_script.h"
#include "engine/engine.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace {

using app::Outcome;
using Status = app::Outcome::Status;

app::GameOptions SandboxOptions() {
  app::GameOptions options;
  options.startScene = "Sandbox";
  options.inMemorySettings = true;
  return options;
}

// Members are built in this order: the player comes from the game and writes to `out`, so both
// must stay declared above it.
class PlayScriptTest : public ::testing::Test {
 protected:
  app::Game game{SandboxOptions()};
  std::ostringstream out;
  std::unique_ptr<app::PlayScript> player = game.MakePlayScript(out);
};

TEST_F(PlayScriptTest, SplitsWordsKeepsQuotedTextsWholeAndDropsComments) {
  std::string error;
  // The quotes are stripped but the space before the closing one stays, and `#` starts a comment
  // once outside them.
  EXPECT_EQ(app::PlayScript::Split(R"(expect text a/b == "1500 $ " # note)", &error),
            (app::Words{"expect", "text", "a/b", "==", "1500 $ "}));
  EXPECT_TRUE(error.empty());
  app::PlayScript::Split(R"(expect log "open)", &error);
  EXPECT_FALSE(error.empty());
}

TEST_F(PlayScriptTest, CommandsThatCannotBeCarriedOutSayWhy) {
  struct Case {
    const char* line;
    const char* reason;
  };
  // Taken while the name still has one owner. The second CountButton makes the bare name
  // ambiguous, while the path Canvas/CountButton still picks the first, now disabled.
  auto& count = game.engine().Find("CountButton")->GetComponent<engine::Button>()->interactable;
  count = false;
  game.engine().CreateObject("CountButton").AddComponent<engine::Button>();
  // -1, nan and inf share one message; 1e12 is finite, so it meets the length limit instead.
  for (Case c : {Case{"click Nothing", "no active object named \"Nothing\""},
                 Case{"click titleTxt", "is not a button"}, Case{"click CountButton", "ambiguous"},
                 Case{"click Canvas/CountButton", "not interactable"},
                 Case{"drive on", "no race is running"},
                 Case{"expect ad showing sometimes", "unknown ad format"},
                 Case{"fly away", "unknown command"}, Case{"wait soon", "usage: wait SECONDS"},
                 Case{"wait nan", "not a finite number"}, Case{"wait inf", "not a finite number"},
                 Case{"wait -1", "not a finite number"}, Case{"wait 1e12", "longer than"},
                 Case{"key Banana down", "unknown key"}, Case{"load Nowhere", "no scene named"}}) {
    Outcome o = player->RunLine(c.line);
    EXPECT_EQ(o.status, Status::CannotRun) << c.line;
    EXPECT_NE(o.message.find(c.reason), std::string::npos) << c.line << ": " << o.message;
  }
}

TEST_F(PlayScriptTest, WaitRunsTheFramesItSays) {
  const auto before = engine::Time::frameCount();
  ASSERT_EQ(player->RunLine("wait 2.5").status, Status::Ok);
  // 2.5 seconds make 150 frames, 60 to the second. `wait 0` adds none, so the difference below is
  // still 150.
  EXPECT_EQ(engine::Time::frameCount() - before, 150u);
  ASSERT_EQ(player->RunLine("wait 0").status, Status::Ok);
  EXPECT_EQ(engine::Time::frameCount() - before, 150u);
}

// A watcher of the output sees each line as soon as its command is done.
TEST(PlayScriptOutputTest, EachLineIsFlushedAsItIsPrinted) {
  struct Watched : std::stringbuf {
    std::vector<std::string> seen;  // the output at each flush
    // Flushing the stream ends up here. The whole text so far is kept, not just the new part;
    // returning -1 instead of 0 would set the stream's badbit and stop further output.
    int sync() override {
      seen.push_back(str());
      return 0;
    }
  } buffer;
  std::ostream out(&buffer);
  app::Game game{SandboxOptions()};
  auto player = game.MakePlayScript(out);
  std::istringstream script("frames 1\nclick CountButton\n");
  player->Run(script);
  ASSERT_GE(buffer.seen.size(), 2u);
  EXPECT_EQ(buffer.seen[0], "ok      frames 1\n");
  EXPECT_EQ(buffer.seen[1], "ok      frames 1\nok      click CountButton\n");
}

TEST_F(PlayScriptTest, NewExpectationsRefuseWhatTheyCannotRead) {
  // A line of the wrong form must not pass for a failed expectation. 1e40 fits a double but not a
  // float, which ends near 3.4e38.
  for (const char* line :
       {"expect field Nobody.nothing == 1", "expect slider countTxt == 1",
        "expect slider loadingbar > 1", "expect sound click maybe", "expect log \"x\" count -1",
        "expect url shut \"https://a.org\"", "set Speed 1e40", "set Speed nan", "sound"}) {
    EXPECT_EQ(player->RunLine(line).status, Status::CannotRun) << line;
  }
  EXPECT_EQ(player->RunLine("expect slider loadingbar == 0").status, Status::Ok);
  EXPECT_EQ(player->RunLine("expect quit").status, Status::ExpectFailed);
  player->RunLine("set Speed 0.25");
  EXPECT_EQ(player->RunLine("expect setting Speed == 0.25").status, Status::Ok);
  EXPECT_EQ(player->RunLine("expect setting Speed == 0.5").status, Status::ExpectFailed);
  EXPECT_EQ(engine::Settings::GetInt("Speed", 7), 7);  // a float, not an integer
}

TEST_F(PlayScriptTest, SettingsCompareAtLeastAndAtMostAsWellAsEqual) {
  player->RunLine("set Coins 3");
  player->RunLine("set Best 11.24");
  struct Case {
    const char* line;
    Status status;
  };
  // The float nearest to 11.24 is about 11.2399998, so comparing it with the double 11.24 would
  // fail `>=`. The limit 2.5 must not be rounded to 3, or `<=` would hold for 3 coins.
  const Case cases[] = {
      {"expect setting Coins >= 3", Status::Ok},
      {"expect setting Coins >= 4", Status::ExpectFailed},
      {"expect setting Coins <= 3", Status::Ok},
      {"expect setting Coins <= 2.5", Status::ExpectFailed},
      {"expect setting Coins == 3.0", Status::Ok},
      {"expect setting Best <= 11.24", Status::Ok},  // as far as a float can tell
      {"expect setting Best >= 11.24", Status::Ok},
      {"expect setting Best <= 11.2", Status::ExpectFailed},
      {"expect setting Best >= 11.3", Status::ExpectFailed},
      {"expect setting Missing <= 0", Status::Ok},  // reads 0
      {"expect setting Missing >= 1", Status::ExpectFailed},
      {"expect setting Coins > 3", Status::CannotRun},
      {"expect setting Coins != 3", Status::CannotRun},
  };
  for (const Case& c : cases) EXPECT_EQ(player->RunLine(c.line).status, c.status) << c.line;
}

TEST_F(PlayScriptTest, FailedExpectationsTellWhatWasFound) {
  struct Case {
    const char* line;
    const char* found;
  };
  player->RunLine("set Coins 3");
  for (Case c :
       {Case{"expect text countTxt == \"9\"", "\"0\""}, Case{"expect setting Coins == 4", "3"},
        Case{"expect setting Missing == 1", "no value stored"},
        Case{"expect scene Elsewhere", "scene \"Sandbox\""},
        Case{"expect inactive countTxt", "active"},
        Case{"expect log \"never written\"", "no such log line"}}) {
    Outcome o = player->RunLine(c.line);
    EXPECT_EQ(o.status, Status::ExpectFailed) << c.line;
    EXPECT_NE(o.message.find(c.found), std::string::npos) << c.line << ": " << o.message;
  }
  // A missing setting reads as 0, so this holds although the failure above says nothing is stored.
  EXPECT_EQ(player->RunLine("expect setting Missing == 0").status, Status::Ok);
}

TEST_F(PlayScriptTest, RunStopsAtACommandThatCannotRunAndTalliesEveryLine) {
  std::istringstream script(
      "# a comment\n"
      "click CountButton\n"
      "expect text countTxt == \"5\"\n"
      "click Nothing\n"
      "expect text countTxt == \"1\"\n");
  EXPECT_FALSE(player->Run(script));
  EXPECT_EQ(player->passed(), 1);
  EXPECT_EQ(player->failed(), 2);
  EXPECT_NE(out.str().find("line 3: expect text countTxt == \"5\"  found \"1\""), std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("1 passed, 2 failed"), std::string::npos);
}

TEST_F(PlayScriptTest, LayersAddTheirOwnCommands) {
  int driven = 0;
  // `drive` already exists in this player, where it answers that no race is running, so the added
  // handler has to take its place. It gets the words after the command name: `on` is word 0.
  player->AddCommand("drive", [&](const app::Words& w) {
    driven += w.at(0) == "on";
    return Outcome::Ok();
  });
  EXPECT_EQ(player->RunLine("drive on").status, Status::Ok);
  EXPECT_EQ(driven, 1);
}

}  // namespace
