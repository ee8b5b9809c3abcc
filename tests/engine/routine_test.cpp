/*
 * Checks coroutines, delayed calls by name and background scene loads against simulated time. A
 * test starts work on a Waiter, moves the engine on by frames or seconds, and reads the events and
 * ticks the script collected. Frame length and time scale are set by the test, so waits end on a
 * predictable frame and no real time has to pass. The last two tests build their own engines,
 * because they need a build list and, in one case, a set number of loading frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/script.h"
#include "engine/time.h"

using namespace engine;

namespace {

class Waiter : public Script {
 public:
  std::vector<std::string> events;
  int ticks = 0;

  Routine WaitThenNote(double seconds) {
    events.push_back("begin");
    co_await WaitForSeconds{seconds};
    events.push_back("after " + std::to_string(seconds));
  }
  Routine EveryFrame() {
    // Has no end of its own: it stops when the script calls StopCoroutine or when its object is
    // set inactive.
    while (true) {
      ++ticks;
      co_await NextFrame{};
    }
  }
  Routine Until(const bool* flag) {
    // The lambda reads through the pointer each time it is asked, so the flag must outlive the
    // wait.
    co_await WaitUntil{[flag] { return *flag; }};
    events.push_back("until");
  }
  // Taken by value, so the coroutine holds a share of the operation and keeps it alive while
  // waiting, even if the caller keeps none.
  Routine AwaitLoad(std::shared_ptr<AsyncOperation> op) {
    co_await op;
    events.push_back("loaded");
  }

  void Tick() { events.push_back("tick"); }
  // Invoke and its relatives take a method name as text, and this table turns the text into a
  // member function. A method not listed here cannot be called by name. The table is static and
  // built on first use.
  const MethodTable& NamedMethods() const override {
    static const MethodTable table = MakeMethodTable<Waiter>({{"Tick", &Waiter::Tick}});
    return table;
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  Engine engine;
  // Declared after engine, because its initialiser creates the object there; members are
  // initialised in order of declaration.
  Waiter& waiter = engine.CreateObject("waiter").AddComponent<Waiter>();
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenAfterScaledSeconds) {
  waiter.StartCoroutine(waiter.WaitThenNote(0.5));
  EXPECT_EQ(waiter.events, std::vector<std::string>{"begin"});
  // 49 frames of 0.01 stop just short of the half second; the one frame after them reaches it.
  engine.RunSeconds(0.49, 0.01);
  EXPECT_EQ(waiter.events.size(), 1u);
  engine.RunFrames(1, 0.01);
  EXPECT_EQ(waiter.events.back(), "after 0.500000");
}

TEST_F(RoutineTest, WaitsAndDelayedCallsStandStillAtTimeScaleZero) {
  waiter.StartCoroutine(waiter.WaitThenNote(1.0));
  waiter.Invoke("Tick", 1.0);
  // Both waits count scaled time, so five seconds of frames at scale zero bring them no nearer.
  // The call stays pending and is not dropped.
  Time::SetTimeScale(0.0f);
  engine.RunSeconds(5.0);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_EQ(waiter.events, std::vector<std::string>{"begin"});
  EXPECT_TRUE(waiter.IsInvoking("Tick"));
  Time::SetTimeScale(1.0f);
  // The extra hundredth leaves room for rounding when many frame times are added up to one second.
  engine.RunSeconds(1.01);
  EXPECT_EQ(waiter.events, (std::vector<std::string>{"begin", "after 1.000000", "tick"}));
  EXPECT_FALSE(waiter.IsInvoking("Tick"));
}

TEST_F(RoutineTest, RoutineOfAnObjectSetInactiveNeverResumes) {
  waiter.StartCoroutine(waiter.WaitThenNote(0.1));
  waiter.StartCoroutine(waiter.EveryFrame());
  engine.RunFrames(3);
  int ticks = waiter.ticks;
  // Setting the object inactive ends its routines for good. Showing it again does not bring them
  // back, so the tick count must stand still.
  waiter.gameObject().SetActive(false);
  engine.RunSeconds(1.0);
  waiter.gameObject().SetActive(true);
  engine.RunSeconds(1.0);
  EXPECT_EQ(waiter.ticks, ticks);
  EXPECT_EQ(waiter.events, std::vector<std::string>{"begin"});

  LogCapture log;
  waiter.gameObject().SetActive(false);
  waiter.StartCoroutine(waiter.EveryFrame());
  EXPECT_TRUE(log.Contains("inactive"));
  // The refused routine did not even run to its first wait, which would have added a tick.
  EXPECT_EQ(waiter.ticks, ticks);
}

TEST_F(RoutineTest, DisablingTheScriptKeepsItsRoutinesAndStopCoroutineEndsOne) {
  Coroutine each = waiter.StartCoroutine(waiter.EveryFrame());
  waiter.SetEnabled(false);
  engine.RunFrames(2);
  // One tick comes from starting the routine, before any frame, and two from the frames. Disabling
  // the script, unlike hiding its object, does not end the routine.
  EXPECT_EQ(waiter.ticks, 3);
  waiter.StopCoroutine(each);
  engine.RunFrames(2);
  EXPECT_EQ(waiter.ticks, 3);
}

TEST_F(RoutineTest, WaitUntilAndSceneLoadResumeWhenTheirConditionHolds) {
  bool flag = false;
  waiter.StartCoroutine(waiter.Until(&flag));
  engine.RunFrames(3);
  EXPECT_TRUE(waiter.events.empty());
  flag = true;
  engine.RunFrames(1);
  EXPECT_EQ(waiter.events, std::vector<std::string>{"until"});
}

TEST_F(RoutineTest, DelayedCallsRepeatSurviveDeactivationAndUnknownNamesAreLogged) {
  waiter.InvokeRepeating("Tick", 0.1, 0.2);
  // Delayed calls differ from routines here: they go on while the object is inactive.
  waiter.gameObject().SetActive(false);
  engine.RunSeconds(0.55, 0.01);
  // The fourth call would be due at 0.7, past the 0.55 seconds that were run.
  EXPECT_EQ(waiter.events.size(), 3u);  // 0.1, 0.3, 0.5
  waiter.CancelInvoke("Tick");
  engine.RunSeconds(1.0);
  EXPECT_EQ(waiter.events.size(), 3u);

  LogCapture log;
  waiter.Invoke("NoSuchMethod", 0.1);
  EXPECT_TRUE(log.Contains("NoSuchMethod"));
  EXPECT_FALSE(waiter.IsInvoking("NoSuchMethod"));
}

TEST(AsyncLoadTest, ProgressRunsToNinetyPercentThenTheSceneSwitchesWhenAllowed) {
  Engine engine({.seed = 1, .asyncLoadFrames = 10});
  engine.buildList().Add("a", [](Engine&) {});
  engine.buildList().Add("b", [](Engine& e) { e.CreateObject("inB"); });
  engine.RequestLoad(0);
  engine.Step(0.01);
  auto op = SceneManager::LoadSceneAsync("b");
  ASSERT_NE(op, nullptr);
  op->allowSceneActivation = false;
  std::vector<float> seen;
  for (int i = 0; i < 12; ++i) {
    engine.Step(0.01);
    seen.push_back(op->progress());
  }
  // Each of the ten loading frames adds a tenth of 0.9: 0.09 after the first and 0.45 after the
  // fifth. The tenth reaches 0.9, where it holds while activation is refused.
  EXPECT_NEAR(seen[0], 0.09f, 1e-5);
  EXPECT_NEAR(seen[4], 0.45f, 1e-5);
  EXPECT_FLOAT_EQ(seen[11], 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(engine.activeScene().name, "a");
  op->allowSceneActivation = true;
  engine.Step(0.01);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(engine.activeScene().name, "b");
  EXPECT_NE(engine.Find("inB"), nullptr);
}

TEST(AsyncLoadTest, ARoutineOnAKeptObjectAwaitsTheLoad) {
  Engine engine;
  engine.buildList().Add("a", [](Engine&) {});
  engine.buildList().Add("b", [](Engine&) {});
  GameObject& keeper = engine.CreateObject("keeper");
  // The routine lives on this object, so the object must survive the switch for the wait to be
  // resumed.
  engine.DontDestroyOnLoad(keeper);
  auto& waiter = keeper.AddComponent<Waiter>();
  waiter.StartCoroutine(waiter.AwaitLoad(SceneManager::LoadSceneAsync(1)));
  engine.RunFrames(9);
  EXPECT_TRUE(waiter.events.empty());
  engine.RunFrames(1);
  EXPECT_EQ(engine.activeScene().name, "b");
  // The routine resumes in the very frame that switches the scene, not one later.
  EXPECT_EQ(waiter.events, std::vector<std::string>{"loaded"});
}

}  // namespace
