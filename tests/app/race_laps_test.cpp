// Route points, laps, lap cues, lap times, checkpoint gates and the finish of the race.
#include "race_fixture.h"

namespace race_test {
namespace {

// Checks how route points add up to laps, lap cues and lap times, what checkpoint gates do to the
// clock, and how a finish stops the field. Each test loads a race and, except in the finish test,
// freezes the buses right after the start, then places them on route points by hand, so progress
// comes from the test and not from driving. Tests that compare exact times stop the race clock
// before setting it. The tournament tests reuse this setup with a bracket in place and check where
// a win or a defeat leads.
class RaceLapsTest : public RaceTest {
 protected:
  // Stops the clock and sets it; the tick in progress ends first.
  void ClockAt(int mint, int sec, int ticks) {
    gm().isGameStarted = false;
    Frames(3);
    gm().mint = mint;
    gm().sec = sec;
    gm().ten_msecs = ticks;
  }
  engine::GameObject& Gate(int g) { return *gm().tracks[gm().trackNo]->checkpoints[g]; }
  // Puts the player's bus on a gate's trigger and off it again.
  void DriveThroughGate(int g) {
    engine::GameObject& bus = gm().playerBus()->gameObject();
    const engine::vec3 before = bus.transform().position();
    bus.transform().SetPosition(Gate(g).transform().position());
    Frames(2);
    // Going back takes the bus off the trigger, so that a second call for the same gate is a fresh
    // entry and not a bus still standing there.
    bus.transform().SetPosition(before);
    Frames(2);
  }
};

TEST_F(RaceLapsTest, EachPointCountsOnceInOrderAndTheLastOneWrapsTheLap) {
  StartRace({.laps = 2});
  GoAndHold();
  engine::GameObject& bus = gm().playerBus()->gameObject();
  PutOnPoint(bus, 2);  // not the next point: nothing
  EXPECT_EQ(Counter().totalWaypointPassed, 0);
  PutOnPoint(bus, 0);
  Frames(3);  // standing on it counts it once
  EXPECT_EQ(Counter().currentWaypoint, 1);
  EXPECT_EQ(Counter().totalWaypointPassed, 1);
  // The helper resumes at the next expected point, here 1, so together with point 0 the lap adds
  // up to exactly the size of the route.
  PlayerLap();
  EXPECT_EQ(Counter().lap, 1);
  EXPECT_EQ(Counter().currentWaypoint, 0);
  EXPECT_EQ(Counter().totalWaypointPassed, Route().size());
  EXPECT_EQ(Text("lapsOutOf"), "Lap 1/2");
  EXPECT_EQ(gm().playerBus()->waypointsPassed, Route().size());
  EXPECT_FALSE(gm().ispassed);
}

TEST_F(RaceLapsTest, LapCuesAndTheFinalLapMessageFollowTheLapCount) {
  struct Wrap {
    int second, final;  // cues heard so far
    bool finalLapShown;
  };
  struct Case {
    int laps;
    std::vector<Wrap> wraps;
  };
  // One row per lap driven, with counts that add up over the race. In a race of 3 laps the first
  // wrap plays "secondLap" and the second "finalLap"; with 2 laps the first wrap already leads
  // into the last lap, so "secondLap" is left out. The last wrap is the finish and adds no cue.
  const std::vector<Case> cases = {
      {1, {{0, 0, false}}},
      {2, {{0, 1, true}, {0, 1, false}}},
      {3, {{1, 0, false}, {1, 1, true}, {1, 1, false}}},
  };
  for (const Case& c : cases) {
    StartRace({.laps = c.laps});
    GoAndHold();
    ClockAt(0, 12, 7);
    cues.heard.clear();
    for (std::size_t lap = 0; lap < c.wraps.size(); ++lap) {
      const Wrap& w = c.wraps[lap];
      // Hidden before each lap, so that a message left from the wrap before cannot pass for a new
      // one.
      gm().updateText->SetActive(false);
      PlayerLap();
      if (lap == 0) {
        // A clock of 0:12:7 is stored in ticks, 60 to the second: 12 * 60 + 7 = 727. Lap times
        // start at index 1 of the table.
        EXPECT_EQ(Counter().b_time[1], 12 * 60 + 7) << c.laps << " laps";
      }
      EXPECT_EQ(cues.Count("secondLap"), w.second) << c.laps << " laps, lap " << lap + 1;
      EXPECT_EQ(cues.Count("finalLap"), w.final) << c.laps << " laps, lap " << lap + 1;
      EXPECT_EQ(Text("updateText") == "FINAL LAP", w.finalLapShown) << c.laps << " laps";
    }
    EXPECT_TRUE(gm().ispassed) << c.laps;
  }
}

TEST_F(RaceLapsTest, LapTimesAreClockTicksSinceTheLapBeforeAndTheResultShowsThem) {
  StartRace({.laps = 2, .opponents = 1});
  GoAndHold();
  ClockAt(1, 5, 30);
  PlayerLap();
  // 1:5:30 is 65 seconds and 30 ticks: 65 * 60 + 30 = 3930.
  EXPECT_EQ(Counter().b_time[1], 3930);
  ClockAt(2, 0, 0);
  PlayerLap();
  EXPECT_EQ(Counter().b_time[2], 7200 - 3930);
  Seconds(10.6);
  ASSERT_TRUE(Active("resultpanel"));
  // The best lap is the second one: 7200 - 3930 = 3270 ticks, which is 54 seconds and 30 ticks.
  // The total is the clock at the finish, 2:0:0, and the parts are printed without leading zeros.
  EXPECT_EQ(ResultRow(0),
            (std::vector<std::string>{"You", gm().Cars[0]->name, "0:54:30", "2:0:0"}));
}

TEST_F(RaceLapsTest, OpponentLapTimesGoIntoItsOwnTable) {
  StartRace({.laps = 3, .opponents = 2});
  GoAndHold();
  ClockAt(0, 40, 0);
  OpponentLap(1);
  EXPECT_EQ(Driver(1).lap, 1);
  EXPECT_EQ(Driver(1).b_time[1], 2400);
  ClockAt(1, 30, 0);
  OpponentLap(1);
  EXPECT_EQ(Driver(1).b_time[2], 5400 - 2400);
  // Neither the other opponent's table nor the player's may pick up these laps.
  EXPECT_EQ(Driver(0).b_time[1], 0);
  EXPECT_EQ(Counter().b_time[1], 0);
  EXPECT_EQ(Text("lapsOutOf"), "Lap 0/3");  // opponents' laps are not the player's
}

TEST_F(RaceLapsTest, CheckpointGatesAddFifteenSecondsOncePerLap) {
  StartRace({.laps = 2, .raceType = "checkpoint"});
  GoAndHold();
  ClockAt(0, 20, 10);
  cues.heard.clear();
  DriveThroughGate(1);
  EXPECT_EQ(gm().sec, 35);
  EXPECT_EQ(Text("updateText"), "+00:15:00");
  // Child 0 is what a passed gate hides, and child 1 stays active. Completing the player's lap
  // brings child 0 back, which is when the gate can pay again.
  EXPECT_FALSE(Gate(1).transform().GetChild(0).gameObject().activeSelf());
  EXPECT_TRUE(Gate(1).transform().GetChild(1).gameObject().activeSelf());
  DriveThroughGate(1);  // hidden until the next lap
  EXPECT_EQ(gm().sec, 35);
  DriveThroughGate(2);
  EXPECT_EQ(gm().sec, 50);
  EXPECT_EQ(cues.Count("checkPoint"), 2);
  PlayerLap();
  EXPECT_TRUE(Gate(1).transform().GetChild(0).gameObject().activeSelf());
  DriveThroughGate(1);
  EXPECT_EQ(gm().sec, 65);  // no carry into the minutes
  EXPECT_EQ(gm().mint, 0);
}

TEST_F(RaceLapsTest, GatesInOtherRaceTypesOnlySoundAndHide) {
  StartRace({.laps = 2, .raceType = "circuit"});
  GoAndHold();
  ClockAt(0, 20, 10);
  cues.heard.clear();
  DriveThroughGate(0);
  // The clock gains nothing outside the checkpoint race, though the cue and the hiding are the
  // same.
  EXPECT_EQ(gm().sec, 20);
  EXPECT_EQ(cues.Count("checkPoint"), 1);
  EXPECT_FALSE(Gate(0).transform().GetChild(0).gameObject().activeSelf());
  EXPECT_FALSE(Active("updateText"));
}

TEST_F(RaceLapsTest, FinishStopsTheFieldAtOnceAndShowsTheResultTenAndAHalfSecondsLater) {
  StartRace({.laps = 1, .opponents = 3, .vehicle = 6});
  Go();
  Seconds(3);  // the opponents are under way
  engine::GameObject& bus = gm().playerBus()->gameObject();
  gm().playerBus()->Freeze();
  PlayerLap();
  EXPECT_TRUE(gm().ispassed);
  EXPECT_FALSE(gm().isGameStarted);
  EXPECT_TRUE(Active("p_effects"));
  EXPECT_TRUE(Active("blackScreen"));
  EXPECT_FALSE(Active("m_cam"));
  for (engine::GameObject* o : gm().OpponentCars) {
    EXPECT_TRUE(o->GetComponent<vehicle::VehicleController>()->frozen()) << o->name;
  }
  // Released on purpose: the bus was already held by the test, so only this lets the later check
  // prove that the finish sequence freezes it by the time the end camera is up.
  gm().playerBus()->Unfreeze();
  EXPECT_FALSE(Active("end_cam"));
  Seconds(0.45);
  EXPECT_FALSE(Active("end_cam"));
  Seconds(0.1);
  ASSERT_TRUE(Active("end_cam"));
  EXPECT_TRUE(gm().playerBus()->frozen());
  const engine::vec3 cam = engine().Find("end_cam")->transform().position();
  EXPECT_FLOAT_EQ(cam.x, bus.transform().position().x);
  EXPECT_FLOAT_EQ(cam.z, bus.transform().position().z);
  const std::string clock = Text("timeTxt");
  // With the 0.55 seconds already run this makes 10.35 after the finish, just short of the 10.5
  // second delay; the next 0.2 goes past it.
  Seconds(9.8);
  EXPECT_FALSE(Active("resultpanel"));
  EXPECT_EQ(Text("timeTxt"), clock);  // the clock stopped at the finish
  Seconds(0.2);
  EXPECT_TRUE(Active("resultpanel"));
}

TEST_F(RaceLapsTest, AnOpponentThatCompletesTheRaceStopsTwoSecondsLater) {
  StartRace({.laps = 1, .opponents = 2});
  GoAndHold();
  // Without this the bus would be frozen from the start and the delayed stop could not be seen.
  Opponent(0).Unfreeze();
  OpponentLap(0);
  EXPECT_FALSE(Opponent(0).frozen());
  Seconds(1.9);
  EXPECT_FALSE(Opponent(0).frozen());
  Seconds(0.15);
  EXPECT_TRUE(Opponent(0).frozen());
  EXPECT_FALSE(gm().ispassed);
  EXPECT_FALSE(gm().isfailed);
}

TEST_F(RaceLapsTest, KnockoutCountsOnlyTheFirstBusToCompleteEachLap) {
  StartRace({.laps = 3, .opponents = 3, .raceType = "knockout"});
  GoAndHold();
  // This sets the progress totals but not the next expected point, so the lap helpers below still
  // take each bus over its whole lap.
  SetCounts(100, {50, 40, 30});
  OpponentLap(2);
  EXPECT_EQ(gm().lapsDoneByanyBus, 1);
  Frames(1);
  OpponentLap(1);
  PlayerLap();
  EXPECT_EQ(gm().lapsDoneByanyBus, 1);
  // The player's second lap is the first second lap of the field, so the count goes from 1 to 2,
  // although four laps have been driven by then.
  PlayerLap();
  EXPECT_EQ(gm().lapsDoneByanyBus, 2);
}

class TournamentRaceTest : public RaceLapsTest {
 protected:
  void StartStage(int challengestage) {
    // StartRace does not write the bracket or the stage, so both are put in place before it loads
    // the race.
    opponentselectionScript::inMatchIndex = {3, 5, 1, 6, 2, 8, 0};
    opponentselectionScript::challengestage = challengestage;
    StartRace({.mode = 3, .laps = 1, .opponents = 1, .levelReward = 2000});
    GoAndHold();
  }
};

TEST_F(TournamentRaceTest, OpponentLappingFirstLosesTheRace) {
  StartStage(1);
  const int cash = Cash();
  OpponentLap(0);
  EXPECT_TRUE(gm().isfailed);
  EXPECT_TRUE(Active("failedPanel"));
  // The player finishing afterwards leads nowhere: no bracket, no result, no cash.
  PlayerLap();
  // Longer than the 10.5 seconds a finish takes to show its panel, so a late panel would be
  // caught.
  Seconds(11);
  EXPECT_FALSE(Active("challengePanel"));
  EXPECT_FALSE(Active("resultpanel"));
  EXPECT_EQ(Cash(), cash);
}

TEST_F(TournamentRaceTest, EachStageLeadsToItsBracketAndTheFinalToTheResult) {
  struct Case {
    int stage;
    const char* shown;
  };
  for (Case c : {Case{1, "challengePanel"}, Case{2, "challengePanel2"}, Case{0, "resultpanel"}}) {
    StartStage(c.stage);
    const int cash = Cash();
    PlayerLap();
    // Taken before the opponent's lap, because that lap also uses up race time. Measuring from
    // here keeps the 10.5 seconds tied to the player's finish, give or take about three frames.
    const double finished = engine::Time::time();
    OpponentLap(0);  // after the player's finish: changes nothing
    EXPECT_FALSE(gm().isfailed) << c.stage;
    ASSERT_TRUE(RunUntil([&] { return Active(c.shown); }, 11)) << c.stage;
    EXPECT_NEAR(engine::Time::time() - finished, 10.5, 0.05) << c.stage;
    EXPECT_FALSE(Active("failedPanel")) << c.stage;
    if (c.stage == 0) {
      EXPECT_EQ(Text("rewardtext"), "2000");
      EXPECT_EQ(Cash(), cash + 2000);
    } else {
      EXPECT_FALSE(Active("resultpanel"));
      EXPECT_EQ(Cash(), cash);
    }
  }
}

}  // namespace
}  // namespace race_test
