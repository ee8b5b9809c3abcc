/*
 * Drives a computer-controlled bus round closed routes in a stepped engine and checks how its
 * driver counts points and laps, chooses its speed, keeps its line and stops. A race takes a route
 * and a speed limit, and usually a setup callback that adjusts the bus or adds objects before the
 * test steps the engine. Results are read from the driver's counters, the controller's speed and
 * the bus's position, or gathered by a lap hook writing into the test's local variables. Loops
 * that wait for progress are also bounded by engine time, so a stuck bus ends in a failed check
 * instead of a hang.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/time.h"
#include "vehicle/driving.h"
#include "vehicle_scene.h"

namespace vehicle_test {
namespace {

// A snapshot taken inside the lap hook, because the driver's counters have moved on by the time
// the loop ends.
struct LapRecord {
  int lap;
  int currentWaypoint;
  int waypointsPassed;
  double time;
};

TEST(AIDriverTest, LapsTheSquareCountingEveryPointInOrder) {
  std::vector<LapRecord> laps;
  std::vector<int> order;  // the point just passed, as the counter reports it
  AiRace race(kSquare, 150.0f, [&](engine::Engine&, AiRace& r) {
    r.bus.ai->b_time[0] = 99;  // cleared when the driver starts
    r.bus.ai->lapHook = [&](vehicle::AIDriver& d) {
      laps.push_back({d.lap, d.currentWaypoint, d.waypointsPassed, engine::Time::time()});
    };
  });
  vehicle::AIDriver& ai = *race.bus.ai;
  EXPECT_EQ(ai.b_time[0], 0);

  int lastPassed = 0;
  while (laps.size() < 3 && engine::Time::time() < 300.0) {
    race.scene.engine().Step(1.0 / 60.0);
    if (ai.waypointsPassed != lastPassed) {
      // The order is rebuilt from one reading per frame, so two points passed in the same frame
      // would lose one of them.
      ASSERT_EQ(ai.waypointsPassed, lastPassed + 1) << "one point per frame at most here";
      lastPassed = ai.waypointsPassed;
      // currentWaypoint is already the next target, so adding 3 modulo 4 steps back one place:
      // after the last point it reads 0, and (0 + 3) % 4 gives 3.
      order.push_back((ai.currentWaypoint + 3) % 4);
    }
  }
  // Stops here if time ran out, since the loop below indexes three records.
  ASSERT_EQ(laps.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(laps[i].lap, i + 1);
    // The hook has to run after the counters wrap: the first lap reports lap 1, target 0 and 4
    // points passed, the third lap 3, target 0 and 12 points.
    EXPECT_EQ(laps[i].currentWaypoint, 0);
    EXPECT_EQ(laps[i].waypointsPassed, 4 * (i + 1));
  }
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], static_cast<int>(i % 4));

  // One more step lets the controller's own count catch up with the driver's before the two are
  // compared.
  race.scene.engine().Step(1.0 / 60.0);
  EXPECT_EQ(race.bus.controller->waypointsPassed, ai.waypointsPassed);
}

TEST(AIDriverTest, PassesAtMostOnePointPerPhysicsStep) {
  // Every point lies within the pass radius of the bus.
  AiRace race({{0, 70}, {5, 70}, {-5, 70}}, 150.0f, [](engine::Engine&, AiRace& r) {
    // From z = 75 the points are 5, about 7.1 and about 7.1 away. The bus is frozen, so only the
    // limit per step can spread the passes out.
    r.bus.transform().SetPosition({0.0f, 0.0f, 75.0f});
    r.bus.controller->Freeze();
  });
  int laps = 0;
  race.bus.ai->lapHook = [&](vehicle::AIDriver&) { ++laps; };
  race.scene.engine().Step(0.02);
  EXPECT_EQ(race.bus.ai->waypointsPassed, 1);
  race.scene.engine().Step(0.02);
  race.scene.engine().Step(0.02);
  // Three steps pass three points, which on this three-point route is exactly one lap and one call
  // of the hook.
  EXPECT_EQ(race.bus.ai->waypointsPassed, 3);
  EXPECT_EQ(race.bus.ai->lap, 1);
  EXPECT_EQ(laps, 1);
}

TEST(AIDriverTest, HigherTopSpeedLapsFaster) {
  // Long legs, so even the fastest bus has room to use its top speed.
  const Points bigSquare = {{0, 1500}, {1500, 1500}, {1500, 0}, {0, 0}};
  // Larger than any lap time the loop allows, so the first speed passes the comparison; the speeds
  // must then stay in ascending order.
  double previous = 1e9;
  for (float maxSpeed : {120.0f, 200.0f, 300.0f, 379.0f}) {
    std::vector<double> wraps;
    AiRace race(bigSquare, maxSpeed, [&](engine::Engine&, AiRace& r) {
      r.bus.ai->lapHook = [&](vehicle::AIDriver&) { wraps.push_back(engine::Time::time()); };
    });
    float fastest = 0.0f;
    while (wraps.size() < 2 && engine::Time::time() < 600.0) {
      race.scene.engine().Step(1.0 / 60.0);
      fastest = std::max(fastest, race.bus.controller->speedKmh());
    }
    ASSERT_EQ(wraps.size(), 2u) << maxSpeed;
    // Timed from the first wrap to the second, which keeps the start of the race out of the
    // comparison.
    double flyingLap = wraps[1] - wraps[0];
    EXPECT_LT(flyingLap, previous) << maxSpeed;
    EXPECT_LE(fastest, maxSpeed + 0.01f);
    EXPECT_GT(fastest, maxSpeed * 0.95f) << "the straights let it reach its top speed";
    previous = flyingLap;
  }
}

// Points at a shared route instead of copying it, so the route must outlive the table.
struct LineCase {
  const char* name;
  const Points* points;
  float maxSpeed;
};

TEST(AIDriverTest, SlowsForBendsAndHoldsTheLine) {
  const LineCase cases[] = {
      {"square, slow bus", &kSquare, 120.0f},
      {"square, fastest bus", &kSquare, 379.0f},
      {"sawtooth, slow bus", &kSawtooth, 120.0f},
      {"sawtooth, fastest bus", &kSawtooth, 379.0f},
  };
  for (const LineCase& c : cases) {
    AiRace race(*c.points, c.maxSpeed);
    float worst = 0.0f;
    float slowest = 1e9f;
    float fastest = 0.0f;
    while (race.bus.ai->lap < 2 && engine::Time::time() < 300.0) {
      race.scene.engine().Step(1.0 / 60.0);
      worst = std::max(worst, race.route->DistanceTo(race.bus.position()));
      // Speeds count only once a point has been passed; otherwise the start itself would supply
      // the slowest value and the braking check would prove nothing.
      if (race.bus.ai->waypointsPassed > 0) {
        slowest = std::min(slowest, race.bus.controller->speed());
        fastest = std::max(fastest, race.bus.controller->speed());
      }
    }
    EXPECT_EQ(race.bus.ai->lap, 2) << c.name;
    EXPECT_LT(worst, 15.0f) << c.name;
    // Relative to the bus's own peak, so one bound suits both speed limits: a peak of 100 needs a
    // low below 70.
    EXPECT_LT(slowest, 0.7f * fastest) << c.name << ": it brakes for the bends";
  }
}

TEST(AIDriverTest, KeepsToItsLaneBesideTheRoute) {
  // On the first leg of the square (x = 0, heading +z) the bus's right is +x.
  for (float lane : {-4.5f, 0.0f, 4.5f}) {
    AiRace race(kSquare, 120.0f,
                [lane](engine::Engine&, AiRace& r) { r.bus.ai->laneOffset = lane; });
    race.scene.Run(6.0);  // well into the long first leg
    const engine::vec3 at = race.bus.position();
    // The leg ends at z = 400; nearer to it the bus may already be turning, and x would no longer
    // show its lane.
    ASSERT_LT(at.z, 360.0f) << "still on the first leg";
    EXPECT_NEAR(at.x, lane, 1.0f) << "lane " << lane;
    while (race.bus.ai->lap < 1 && engine::Time::time() < 200.0) race.scene.Run(0.5);
    EXPECT_EQ(race.bus.ai->lap, 1) << "lane " << lane << ": every point is still passed";
  }
}

TEST(AIDriverTest, StandsStillWhileDisabled) {
  AiRace race(kSquare, 300.0f, [](engine::Engine&, AiRace& r) { r.bus.ai->SetEnabled(false); });
  engine::vec3 start = race.bus.position();
  race.scene.Run(3.0);
  EXPECT_EQ(race.bus.position(), start);
  EXPECT_EQ(race.bus.ai->waypointsPassed, 0);

  race.bus.ai->SetEnabled(true);
  race.scene.Run(3.0);
  EXPECT_GT(glm::distance(race.bus.position(), start), 10.0f);
}

TEST(AIDriverTest, OpponentCheckpointRaisesTheAllowanceAndLogsIt) {
  engine::LogCapture log;
  // The second component of the position is world z. Each box is 80 wide across the leg and 4 deep
  // along it, so the bus can't miss it by drifting sideways.
  auto volume = [](engine::Engine& e, const char* tag, glm::vec2 at) {
    engine::GameObject& o = e.CreateObject(tag);
    o.tag = tag;
    o.transform().SetPosition({at.x, 0.0f, at.y});
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {80.0f, 10.0f, 4.0f};
  };
  AiRace race(kSquare, 150.0f, [&](engine::Engine& e, AiRace& r) {
    volume(e, "opponentcheckpoint", {0, 200});
    // A plain checkpoint on the same leg acts as the control: crossing it must leave the allowance
    // alone.
    volume(e, "checkpoint", {0, 300});
    r.bus.ai->checkpointAllowance = 3459;
    r.bus.ai->opponentBuscheckpointTime = 500;
  });
  vehicle::AIDriver& ai = *race.bus.ai;
  while (ai.lap < 1 && engine::Time::time() < 120.0) race.scene.engine().Step(1.0 / 60.0);
  // 3459 + 500 = 3959, so one crossing adds the bonus once; the second crossing below brings it to
  // 4459.
  EXPECT_EQ(ai.checkpointAllowance, 3959);
  std::vector<std::string> lines = log.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "3959"), 1);

  // Through both volumes once more, on the way to point 0.
  while (ai.currentWaypoint < 1 && engine::Time::time() < 240.0) {
    race.scene.engine().Step(1.0 / 60.0);
  }
  EXPECT_EQ(ai.checkpointAllowance, 4459);
  EXPECT_TRUE(log.Contains("4459"));
}

TEST(AIDriverTest, FreezesItsBusTwoSecondsAfterAsked) {
  // Negative means the hook has not run yet, which the waiting loop relies on.
  double askedAt = -1.0;
  AiRace race(kSquare, 150.0f, [&](engine::Engine&, AiRace& r) {
    r.bus.ai->lapHook = [&](vehicle::AIDriver& d) {
      askedAt = engine::Time::time();
      d.FreezeAfter();
    };
  });
  while (askedAt < 0.0 && engine::Time::time() < 120.0) race.scene.engine().Step(1.0 / 60.0);
  ASSERT_GE(askedAt, 0.0);
  engine::vec3 atFinish = race.bus.position();
  // 1.9 seconds and then 0.2 more bracket the two-second delay, from just before it to 2.1
  // seconds.
  race.scene.Run(1.9);
  EXPECT_FALSE(race.bus.body->isKinematic);
  EXPECT_GT(glm::distance(race.bus.position(), atFinish), 20.0f) << "still driving";
  race.scene.Run(0.2);
  EXPECT_TRUE(race.bus.body->isKinematic);
  engine::vec3 frozenAt = race.bus.position();
  race.scene.Run(3.0);
  // Exact equality, because a frozen bus must not creep at all even though its driver is still
  // there.
  EXPECT_EQ(race.bus.position(), frozenAt);
  EXPECT_EQ(race.bus.controller->speed(), 0.0f);
}

}  // namespace
}  // namespace vehicle_test
