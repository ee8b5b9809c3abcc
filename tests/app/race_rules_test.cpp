// Standings, the three clocks and the rules of each race type.
#include "race_fixture.h"

namespace race_test {
namespace {

class RaceRulesTest : public RaceTest {
 protected:
  // Runs clock ticks (each one rewrites the clock label) until `done` holds; the number of
  // ticks it took, or -1 when `maxTicks` pass first.
  int TicksUntil(const std::function<bool()>& done, int maxTicks) {
    int ticks = 0;
    std::string last = Text("timeTxt");
    for (int frame = 0; frame < maxTicks * 3; ++frame) {
      if (done()) return ticks;
      engine().Step(1.0 / 60.0);
      const std::string now = Text("timeTxt");
      if (now != last) ++ticks;
      last = now;
      if (ticks > maxTicks) break;
    }
    return done() ? ticks : -1;
  }
  // Holds the clock, sets it and lets it run again from there.
  void RestartClock(int sec, int ticks) {
    gm().isGameStarted = false;
    Frames(3);
    gm().mint = 0;
    gm().sec = sec;
    gm().ten_msecs = ticks;
    gm().isGameStarted = true;
  }
  bool Shown(int k) { return gm().OpponentCars[k]->activeSelf(); }
  std::string Name(int k) { return Opponent(k).displayName; }
  int PlayerSlot() {
    auto& cars = gm().position_cars;
    return static_cast<int>(std::find(cars.begin(), cars.end(), gm().playerBus()) - cars.begin());
  }
};

TEST_F(RaceRulesTest, RankingSwapsOnlyForMoreWaypointsSoTiesKeepAnEarlierOrder) {
  // From the starting order (you, A, B): counts of you, A and B, and the standings after.
  struct Case {
    int you, a, b;
    std::vector<std::string> order;
    const char* pos;
  };
  const Case cases[] = {
      {12, 15, 15, {"B", "A", "You"}, "Pos 3/3"},
      {5, 5, 5, {"You", "A", "B"}, "Pos 1/3"},  // equal counts never swap
      {5, 6, 5, {"A", "You", "B"}, "Pos 2/3"},
      // B's swap with the leader sends you to the far slot, behind A on equal counts.
      {5, 5, 6, {"B", "A", "You"}, "Pos 3/3"},
  };
  for (const Case& c : cases) {
    StartRace({.opponents = 2});
    GoAndHold();
    Opponent(0).displayName = "A";
    Opponent(1).displayName = "B";
    SetCounts(c.you, {c.a, c.b});
    EXPECT_EQ(Standings(), c.order) << c.you << " " << c.a << " " << c.b;
    EXPECT_EQ(Text("positionOutOf"), c.pos) << c.you << " " << c.a << " " << c.b;
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(Text("positionImages[" + std::to_string(j) + "]/Name_txt_on_positionimage"),
                c.order[j]);
    }
  }
  // The order persists from frame to frame: drawing level changes nothing, passing does.
  SetCounts(6, {6, 6});
  EXPECT_EQ(Standings(), (std::vector<std::string>{"B", "A", "You"}));
  SetCounts(7, {6, 6});
  EXPECT_EQ(Standings(), (std::vector<std::string>{"You", "A", "B"}));
}

TEST_F(RaceRulesTest, StandingLabelsWrittenOverByAnotherAreShownAgainTheNextFrame) {
  StartRace({.opponents = 2});
  GoAndHold();
  Opponent(0).displayName = "A";
  Opponent(1).displayName = "B";
  SetCounts(5, {6, 5});
  ASSERT_EQ(Text("positionOutOf"), "Pos 2/3");
  auto label = [&](std::string_view path) {
    return engine().Find(path)->GetComponent<engine::Text>();
  };
  const std::string row1 = "positionImages[1]/Name_txt_on_positionimage";
  // Nothing changed in the race, but the labels were written over: the race writes them back.
  label("positionOutOf")->SetText("Pos 9/9");
  label(row1)->SetText("Nobody");
  Frames(1);
  EXPECT_EQ(Text("positionOutOf"), "Pos 2/3");
  EXPECT_EQ(Text(row1), "You");
  // A name changed under an unchanged order, and the field's size: both show at once.
  Opponent(0).displayName = "Ann";
  Frames(1);
  EXPECT_EQ(Text("positionImages[0]/Name_txt_on_positionimage"), "Ann");
  gm().opponentBuses = 1;
  Frames(1);
  EXPECT_EQ(Text("positionOutOf"), "Pos 2/2");
}

TEST_F(RaceRulesTest, CountUpClockShowsMinutesPaddedSecondsAndTicks) {
  StartRace({});
  Go();
  RestartClock(0, 0);
  ASSERT_EQ(TicksUntil([&] { return gm().ClockTicks() == 125; }, 200), 125);
  EXPECT_EQ(Text("timeTxt"), "CURRENT 0:02:5");
  // One tick per completed 0.01 s wait, and a new wait only after the last one ended.
  const int before = gm().ClockTicks();
  Frames(60);
  EXPECT_EQ(gm().ClockTicks() - before, 30);
  gm().mint = 0;
  gm().sec = 59;
  gm().ten_msecs = 59;
  ASSERT_GE(TicksUntil([&] { return gm().mint == 1; }, 5), 0);
  EXPECT_EQ(Text("timeTxt"), "CURRENT 1:00:0");
}

TEST_F(RaceRulesTest, ClockCountsUpOrDownByRaceType) {
  struct Case {
    const char* type;
    int sec, ticks;  // where the clock starts
    const char* after10;
  };
  for (Case c :
       {Case{"circuit", 0, 0, "CURRENT 0:00:10"}, Case{"knockout", 0, 0, "CURRENT 0:00:10"},
        Case{"drag", 0, 0, "CURRENT 0:00:10"}, Case{"elimination", 29, 59, "TIME 0:29:49"},
        Case{"checkpoint", 34, 59, "TIME 0:34:49"}}) {
    StartRace({.opponents = 1, .raceType = c.type});
    GoAndHold();
    RestartClock(c.sec, c.ticks);
    const int start = gm().ClockTicks();
    ASSERT_EQ(TicksUntil([&] { return std::abs(gm().ClockTicks() - start) == 10; }, 20), 10)
        << c.type;
    EXPECT_EQ(Text("timeTxt"), c.after10) << c.type;
  }
}

TEST_F(RaceRulesTest, APlainLapRaceKnocksOutNobody) {
  for (const char* type : {"circuit", "drag"}) {
    StartRace({.laps = 2, .opponents = 2, .raceType = type});
    GoAndHold();
    SetCounts(0, {100, 50});
    OpponentLap(1);
    PlayerLap();
    OpponentLap(1);
    OpponentLap(0);
    PlayerLap();
    Frames(3);
    EXPECT_EQ(gm().lapsDoneByanyBus, 0) << type;
    EXPECT_FALSE(log.Contains("KnockOut")) << type;
    for (int k = 0; k < 2; ++k) {
      EXPECT_TRUE(gm().opponentCarsPointers[k]->activeSelf()) << type;
      EXPECT_TRUE(gm().positionImages[k + 1]->activeSelf()) << type;
    }
    EXPECT_FALSE(gm().isfailed) << type;
    EXPECT_TRUE(gm().ispassed) << type;
  }
}

TEST_F(RaceRulesTest, EliminationKnocksOutTheLastBusEveryHeatAndFinishesTheLastOneStanding) {
  StartRace({.opponents = 3, .raceType = "elimination"});
  GoAndHold();
  SetCounts(1000, {30, 20, 10});
  RestartClock(29, 59);
  const int cash = Cash();
  cues.heard.clear();
  for (int heat = 1; heat <= 3; ++heat) {
    const int out = 3 - heat;  // the opponent in the last slot still in the race
    const int ticks = TicksUntil([&] { return !Shown(out); }, 2000);
    EXPECT_EQ(ticks, 1770) << "heat " << heat;
    EXPECT_EQ(cues.Count("tenSecondsLeft"), heat) << "heat " << heat;
    EXPECT_EQ(Text("updateText"), Name(out) + " KNOCKOUT!");
    EXPECT_FALSE(gm().positionImages[4 - heat]->activeSelf());
    EXPECT_FALSE(gm().opponentCarsPointers[out]->activeSelf());
    EXPECT_EQ(gm().lapsDoneByanyBus, heat);
    if (heat < 3) {
      EXPECT_EQ(Text("timeTxt"), "TIME 0:29:59");
    }
  }
  // Every bus behind the leader is out: the race ends for the player.
  EXPECT_FALSE(gm().isGameStarted);
  EXPECT_TRUE(gm().playerBus()->frozen());
  EXPECT_EQ(Text("timeTxt"), "TIME 0:00:0");
  EXPECT_EQ(gm().position_cars.size(), 4u);  // knocked-out buses stay in the standings
  Seconds(2.9);
  EXPECT_FALSE(Active("resultpanel"));
  Seconds(0.2);
  ASSERT_TRUE(Active("resultpanel"));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ResultRow(i)[2], "--:--:--");
    EXPECT_EQ(ResultRow(i)[3], "--:--:--");
  }
  EXPECT_EQ(Text("result_endingText"), "st");
  EXPECT_EQ(Cash(), cash + 500);
  Seconds(3);
  EXPECT_EQ(Text("timeTxt"), "TIME 0:00:0");
}

TEST_F(RaceRulesTest, EliminationOfThePlayerShowsTheFailedPanelAndTheRaceGoesOn) {
  StartRace({.opponents = 2, .raceType = "elimination"});
  GoAndHold();
  SetCounts(1, {30, 20});
  RestartClock(29, 59);
  ASSERT_EQ(TicksUntil([&] { return gm().isfailed; }, 2000), 1770);
  EXPECT_EQ(Text("updateText"), "You KNOCKOUT!");
  EXPECT_FALSE(gm().playerBus()->gameObject().activeSelf());
  EXPECT_TRUE(Active("failedPanel"));
  EXPECT_EQ(Text("failedText"), "TIMED OUT");
  EXPECT_EQ(Text("failedText/failedSubText"), "YOU RAN OUT OF TIME!");
  EXPECT_EQ(cues.Count("levelFailed"), 1);
  EXPECT_EQ(cues.Count("betterLuck"), 1);
  // The next heat still runs behind the panel and knocks out the next bus.
  ASSERT_EQ(TicksUntil([&] { return !Shown(1); }, 2000), 1770);
  EXPECT_EQ(cues.Count("levelFailed"), 1);
  Seconds(4);
  EXPECT_FALSE(Active("resultpanel"));
}

TEST_F(RaceRulesTest, CheckpointClockRunsOutForThePlayerAndEachOpponentOnItsOwnAllowance) {
  // Without gates the player's time is up after 34 seconds of 59 ticks.
  StartRace({.opponents = 2, .raceType = "checkpoint"});
  GoAndHold();
  RestartClock(34, 59);
  const int cash = Cash();
  ASSERT_EQ(TicksUntil([&] { return gm().isfailed; }, 2100), 2006);
  EXPECT_EQ(Text("updateText"), "YOU KNOCKOUT!");
  EXPECT_TRUE(gm().playerBus()->frozen());
  EXPECT_FALSE(gm().isGameStarted);
  EXPECT_EQ(Text("timeTxt"), "TIME 0:00:0");
  EXPECT_EQ(Text("failedText"), "TIMED OUT");
  EXPECT_EQ(Text("failedText/failedSubText"), "YOU RAN OUT OF TIME!");
  EXPECT_TRUE(Shown(0));
  Seconds(3);
  EXPECT_EQ(Text("timeTxt"), "TIME 0:00:0");  // no clock after the time-out
  EXPECT_EQ(Cash(), cash);

  // With time won at gates, an opponent that reaches no volume of its own is out after 3459.
  StartRace({.opponents = 2, .raceType = "checkpoint"});
  GoAndHold();
  RestartClock(34 + 45, 59);
  Driver(0).checkpointAllowance = 3459;
  Driver(1).checkpointAllowance = 3459 + 500;
  ASSERT_EQ(TicksUntil([&] { return !Shown(0); }, 3600), 3459);
  EXPECT_EQ(Text("updateText"), Name(0) + " KNOCKOUT!");
  EXPECT_FALSE(gm().positionImages[2]->activeSelf());
  EXPECT_FALSE(gm().opponentCarsPointers[0]->activeSelf());
  EXPECT_TRUE(Shown(1));
  EXPECT_EQ(gm().lapsDoneByanyBus, 1);
  ASSERT_EQ(TicksUntil([&] { return !Shown(1); }, 600), 500);
  EXPECT_FALSE(gm().positionImages[1]->activeSelf());
  EXPECT_EQ(gm().lapsDoneByanyBus, 2);
  EXPECT_FALSE(gm().isfailed);
}

TEST_F(RaceRulesTest, OpponentCheckpointVolumesRaiseTheAllowanceAndSayItsValue) {
  StartRace({.opponents = 1, .raceType = "checkpoint"});
  GoAndHold();
  auto* track = gm().tracks[gm().trackNo];
  engine::GameObject* volume = nullptr;
  for (engine::Transform* child : track->transform().children()) {
    if (child->gameObject().tag == "opponentcheckpoint") volume = &child->gameObject();
  }
  ASSERT_NE(volume, nullptr);
  gm().isGameStarted = false;
  Frames(3);
  const int before = Driver(0).checkpointAllowance;
  gm().OpponentCars[0]->transform().SetPosition(volume->transform().position());
  Frames(2);
  EXPECT_EQ(Driver(0).checkpointAllowance, before + track->opponentBuscheckpointTime);
  EXPECT_TRUE(log.Contains(std::to_string(before + 500)));
}

TEST_F(RaceRulesTest, KnockoutTakesOutTheLastBusEachTimeALapIsFirstCompleted) {
  StartRace({.laps = 3, .opponents = 3, .raceType = "knockout"});
  GoAndHold();
  SetCounts(1000, {30, 20, 10});
  for (int lap = 1; lap <= 3; ++lap) {
    const int out = 3 - lap;
    PlayerLap();
    EXPECT_FALSE(Shown(out)) << "lap " << lap;
    EXPECT_EQ(Text("updateText"), Name(out) + " KNOCKOUT!");
    EXPECT_FALSE(gm().positionImages[4 - lap]->activeSelf());
    EXPECT_FALSE(gm().opponentCarsPointers[out]->activeSelf());
    EXPECT_EQ(log.Count("KnockOut"), lap);
    for (int k = 0; k < out; ++k) EXPECT_TRUE(Shown(k)) << "lap " << lap;
  }
  EXPECT_EQ(gm().position_cars.size(), 4u);
  Seconds(10.6);
  EXPECT_TRUE(Active("resultpanel"));
  EXPECT_EQ(Text("result_endingText"), "st");
}

TEST_F(RaceRulesTest, KnockoutWithMoreLapsThanOpponentsKnocksOutNobodyOnceAllAreOut) {
  StartRace({.laps = 3, .opponents = 1, .raceType = "knockout"});
  GoAndHold();
  SetCounts(1000, {10});
  PlayerLap();
  EXPECT_FALSE(Shown(0));
  PlayerLap();
  PlayerLap();
  EXPECT_EQ(log.Count("KnockOut"), 3);  // the rule runs, but no bus is left behind the leader
  EXPECT_TRUE(gm().playerBus()->gameObject().activeSelf());
  EXPECT_FALSE(gm().isfailed);
}

TEST_F(RaceRulesTest, KnockoutOfThePlayerFailsTheRaceOnce) {
  StartRace({.laps = 3, .opponents = 2, .raceType = "knockout"});
  GoAndHold();
  SetCounts(0, {300, 200});
  gm().playerBus()->nitroPressed = true;
  OpponentLap(0);
  EXPECT_TRUE(gm().isfailed);
  EXPECT_FALSE(gm().playerBus()->nitroPressed);
  EXPECT_FALSE(gm().playerBus()->gameObject().activeSelf());
  EXPECT_EQ(Text("updateText"), "You KNOCKOUT!");
  EXPECT_TRUE(Active("failedPanel"));
  EXPECT_EQ(Text("failedText"), "RACE LOST");  // knockout keeps the scene's texts
  EXPECT_EQ(PlayerSlot(), 2);
  EXPECT_TRUE(gm().opponentCarsPointers[0]->activeSelf());
  // The race goes on: the next lap knocks out the next bus, without a second defeat.
  OpponentLap(0);
  EXPECT_FALSE(Shown(1));
  EXPECT_FALSE(gm().positionImages[1]->activeSelf());
  // With the player out, the map keeps the marker of the bus knocked out next.
  EXPECT_TRUE(gm().opponentCarsPointers[1]->activeSelf());
  EXPECT_EQ(cues.Count("levelFailed"), 1);
}

TEST_F(RaceRulesTest, ALapCompletedFirstCountsItsLastPointInTheSameFrameRanking) {
  // One bus reaches the next-to-last point first; the other draws level, then takes the last
  // point and wraps the lap first: the one left behind goes out, whichever it is.
  for (bool playerWraps : {true, false}) {
    StartRace({.laps = 2, .opponents = 1, .raceType = "knockout"});
    GoAndHold();
    engine::GameObject& player = gm().playerBus()->gameObject();
    engine::GameObject& rival = *gm().OpponentCars[0];
    engine::GameObject& wrapper = playerWraps ? player : rival;
    engine::GameObject& other = playerWraps ? rival : player;
    const int last = Route().size() - 1;
    for (int i = 0; i < last; ++i) PutOnPoint(other, i);
    for (int i = 0; i < last; ++i) PutOnPoint(wrapper, i);
    ASSERT_EQ(PlayerSlot(), playerWraps ? 1 : 0);  // level on points: the earlier order stands
    wrapper.transform().SetPosition(Route().point(last));
    ASSERT_TRUE(RunUntil([&] { return gm().lapsDoneByanyBus == 1; }, 1));
    EXPECT_EQ(gm().isfailed, !playerWraps);
    EXPECT_TRUE(wrapper.activeSelf()) << playerWraps;
    EXPECT_FALSE(other.activeSelf()) << playerWraps;
    EXPECT_EQ(Text("updateText"), (playerWraps ? Name(0) : "You") + std::string(" KNOCKOUT!"));
  }
}

TEST_F(RaceRulesTest, FinishingInTheFrameTheLastHeatEndsShowsAndPaysTheResultOnce) {
  StartRace({.laps = 1, .opponents = 1, .raceType = "elimination"});
  GoAndHold();
  engine::GameObject& bus = gm().playerBus()->gameObject();
  const int last = Route().size() - 1;
  for (int i = 0; i < last; ++i) PutOnPoint(bus, i);
  RestartClock(0, 1);
  engine().Step(1.0 / 60.0);  // the heat's last tick is under way
  const int cash = Cash();
  bus.transform().SetPosition(Route().point(last));
  engine().Step(0.02);  // the lap wrap and the end of the heat in one frame
  ASSERT_TRUE(gm().ispassed);
  ASSERT_FALSE(Shown(0));
  Seconds(3.1);
  ASSERT_TRUE(Active("resultpanel"));
  EXPECT_EQ(Cash(), cash + 500);
  Seconds(8);
  EXPECT_EQ(Cash(), cash + 500);
  EXPECT_EQ(cues.Count("levelComplete"), 1);
}

}  // namespace
}  // namespace race_test
