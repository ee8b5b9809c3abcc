/*
 * Pins down the order in which the engine calls script hooks: on scene load and switch, on
 * activation, during a frame and on destruction. Scripts append text such as "a:Awake" to one
 * shared list; a test changes something, steps the engine, and Take hands over the list and
 * empties it, so the next comparison covers just what came since. Comparing whole lists makes an
 * extra, missing or swapped call fail. Other tests cover lookup by name and a refused scene load.
 * Step lengths matter: 0.02 brings one physics step, while the 0.001 frames are too short for one
 * and keep FixedUpdate out of the lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/script.h"
#include "engine/time.h"

using namespace engine;

namespace {

// Shared by all scripts in these tests, so that the order between different objects can be seen
// and not just the order within one.
std::vector<std::string> calls;

// Writes every hook it hears as "object:Hook".
class Recorder : public Script {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  // The text names the object and not the script, so two recorders on one object write equal
  // entries.
  void Note(const char* hook) { calls.push_back(objectName() + ":" + hook); }
};

std::vector<std::string> Take() {
  auto taken = calls;
  calls.clear();
  return taken;
}

class LifecycleTest : public ::testing::Test {
 protected:
  // The list outlives the engine of each test, so whatever an earlier test left in it is dropped
  // first.
  void SetUp() override { calls.clear(); }
  Engine engine;
};

TEST_F(LifecycleTest, SceneLoadRunsEveryAwakeBeforeAnyStartThenTheFrameInOrder) {
  engine.buildList().Add("first", [](Engine& e) {
    e.CreateObject("a").AddComponent<Recorder>();
    e.CreateObject("b").AddComponent<Recorder>();
  });
  // This only books the load. The builder added above runs inside the next step, and that is when
  // the objects come into being.
  ASSERT_TRUE(engine.RequestLoad(0));
  engine.Step(0.02);  // exactly one physics step
  // Awake and OnEnable come as a pair for each object, but no Start runs until the whole scene is
  // awake, so a Start may rely on every other object's Awake.
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable", "a:Start",
                                      "b:Start", "a:FixedUpdate", "b:FixedUpdate", "a:Update",
                                      "b:Update", "a:LateUpdate", "b:LateUpdate"}));
}

TEST_F(LifecycleTest, SceneSwitchDisablesThenDestroysTheOldSceneButKeepsKeptObjects) {
  engine.buildList().Add("first", [](Engine& e) {
    GameObject& kept = e.CreateObject("kept");
    kept.AddComponent<Recorder>();
    // Takes the object out of the scene's fate: in the switch below it hears no OnDisable or
    // OnDestroy and simply goes on with its Update.
    e.DontDestroyOnLoad(kept);
    e.CreateObject("old").AddComponent<Recorder>();
  });
  engine.buildList().Add("second",
                         [](Engine& e) { e.CreateObject("new").AddComponent<Recorder>(); });
  engine.RequestLoad(0);
  engine.Step(0.001);
  // Throws away the calls of the first load, so the list below starts with the switch.
  Take();
  engine.RequestLoad(1);
  EXPECT_EQ(engine.activeScene().name, "first");  // the switch waits for the next frame
  engine.Step(0.001);
  // The old scene is gone before the new one wakes. The new object's Start comes ahead of the kept
  // object's Update, because starts are run before the frame's updates begin.
  EXPECT_EQ(Take(), (std::vector<std::string>{"old:OnDisable", "old:OnDestroy", "new:Awake",
                                              "new:OnEnable", "new:Start", "kept:Update",
                                              "new:Update", "kept:LateUpdate", "new:LateUpdate"}));
  EXPECT_EQ(engine.activeScene().name, "second");
  EXPECT_EQ(engine.activeScene().buildIndex, 1);
  EXPECT_NE(engine.Find("kept"), nullptr);
  EXPECT_EQ(engine.Find("old"), nullptr);
}

TEST_F(LifecycleTest, ActivationCallsHooksOnTheWholeSubtreeAndAwakeOnlyOnce) {
  GameObject& parent = engine.CreateObject("p");
  GameObject& child = engine.CreateObject("c", &parent);
  child.AddComponent<Recorder>();
  // Outside a scene load, adding a script to an active object calls Awake and OnEnable at once,
  // without waiting for a step. Start does wait for one.
  EXPECT_EQ(Take(), (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  // Hiding the parent leaves the child's own flag alone. That flag is what brings the child back
  // when the parent is shown again.
  EXPECT_TRUE(child.activeSelf());
  parent.SetActive(true);
  // No second Awake on the way back, and no Start yet either, as the engine has not been stepped.
  EXPECT_EQ(Take(), (std::vector<std::string>{"c:OnDisable", "c:OnEnable"}));

  // Made inactive before its first activation: no hook until it is shown.
  GameObject& hidden = engine.CreateObject("h");
  hidden.SetActive(false);
  auto& script = hidden.AddComponent<Recorder>();
  // With the script off, showing the object brings Awake alone; OnEnable is held back until the
  // script is switched on below.
  script.SetEnabled(false);
  hidden.SetActive(true);
  EXPECT_EQ(Take(), std::vector<std::string>{"h:Awake"});
  script.SetEnabled(true);
  engine.Step(0.001);
  // The child from the first half gets its Start here too, ahead of the newer object, since this
  // is the first step of the test.
  EXPECT_EQ(Take(), (std::vector<std::string>{"h:OnEnable", "c:Start", "h:Start", "c:Update",
                                              "h:Update", "c:LateUpdate", "h:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyedObjectsGoAtTheEndOfTheFrame) {
  GameObject& a = engine.CreateObject("a");
  a.AddComponent<Recorder>();
  engine.CreateObject("child", &a).AddComponent<Recorder>();
  engine.Step(0.001);
  Take();
  engine.Destroy(a);
  // Find stops returning the object as soon as it is marked, though its hooks still run for the
  // rest of the frame.
  EXPECT_EQ(engine.Find("a"), nullptr);
  engine.Step(0.001);
  // Destroying the parent takes the child along. All OnDisable calls in the subtree come before
  // the first OnDestroy.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:Update", "child:Update", "a:LateUpdate",
                                              "child:LateUpdate", "a:OnDisable", "child:OnDisable",
                                              "a:OnDestroy", "child:OnDestroy"}));
  EXPECT_TRUE(engine.objects().empty());
}

// In its Update, switches other scripts on and off and destroys one, as a race controller
// does with markers and panels.
class Switcher : public Recorder {
 public:
  std::vector<Behaviour*> on;
  std::vector<Behaviour*> off;
  GameObject* doomed = nullptr;
  void Update() override {
    // Noted before the switching, so that hooks fired by the switching appear after "first:Update"
    // in the list.
    Recorder::Update();
    for (Behaviour* b : on) b->SetEnabled(true);
    for (Behaviour* b : off) b->SetEnabled(false);
    if (doomed != nullptr) Destroy(*doomed);
    // The orders hold for one frame. Left in place, they would be carried out again on the next
    // Update, and doomed would point to an object that is gone.
    on.clear();
    off.clear();
    doomed = nullptr;
  }
};

TEST_F(LifecycleTest, ScriptsSwitchedInAFrameAreCalledByTheirStateWhenTheirTurnComes) {
  Switcher* first = nullptr;
  Recorder* second = nullptr;
  Recorder* third = nullptr;
  Recorder* fourth = nullptr;
  // The pointers are filled when the builder runs, which is inside the first step, so they must
  // not be used before it.
  engine.buildList().Add("first", [&](Engine& e) {
    first = &e.CreateObject("first").AddComponent<Switcher>();
    second = &e.CreateObject("second").AddComponent<Recorder>();
    third = &e.CreateObject("third").AddComponent<Recorder>();
    fourth = &e.CreateObject("fourth").AddComponent<Recorder>();
  });
  // Physics steps come and go with the frame times; the per-frame hooks are what counts.
  auto TakeFrame = [] {
    std::vector<std::string> taken;
    for (const std::string& call : Take()) {
      if (call.find("FixedUpdate") == std::string::npos) taken.push_back(call);
    }
    return taken;
  };
  ASSERT_TRUE(engine.RequestLoad(0));
  engine.Step(0.01);
  // The second script is switched off beforehand so that the next frame can switch it on. Clearing
  // the list then drops its OnDisable along with the calls of the load.
  second->SetEnabled(false);
  calls.clear();

  // Later in the order: switched on, it runs this frame; switched off, it does not.
  first->on = {second};
  first->off = {third};
  first->doomed = &second->gameObject();
  engine.Step(0.01);
  // The second script is switched on and marked for destruction in the same Update. It still gets
  // its Update and LateUpdate and leaves at the end of the frame. It has no Start, having had one
  // in the first frame, and the third is off before its turn comes.
  EXPECT_EQ(TakeFrame(), (std::vector<std::string>{
                             "first:Update", "second:OnEnable", "third:OnDisable", "second:Update",
                             "fourth:Update", "first:LateUpdate", "second:LateUpdate",
                             "fourth:LateUpdate", "second:OnDisable", "second:OnDestroy"}));
  // After the destroyed one has gone, the rest keep their order and their state.
  first->on = {third};
  engine.Step(0.01);
  EXPECT_EQ(TakeFrame(), (std::vector<std::string>{"first:Update", "third:OnEnable", "third:Update",
                                                   "fourth:Update", "first:LateUpdate",
                                                   "third:LateUpdate", "fourth:LateUpdate"}));
  // A script added while the frame runs has its Start before its first Update, next frame.
  fourth->gameObject().AddComponent<Recorder>();
  engine.Step(0.01);
  // Awake and OnEnable were called when the script was added, after the last frame's list had been
  // taken, so they lead this one. The doubled entries come from the two recorders now on that
  // object.
  EXPECT_EQ(TakeFrame(), (std::vector<std::string>{
                             "fourth:Awake", "fourth:OnEnable", "fourth:Start", "first:Update",
                             "third:Update", "fourth:Update", "fourth:Update", "first:LateUpdate",
                             "third:LateUpdate", "fourth:LateUpdate", "fourth:LateUpdate"}));
}

TEST_F(LifecycleTest, ScriptsDestroyedWhileTheGameIsCoveredLeaveTheOthersInOrder) {
  Recorder* second = nullptr;
  Recorder* third = nullptr;
  engine.buildList().Add("first", [&](Engine& e) {
    e.CreateObject("first").AddComponent<Recorder>();
    second = &e.CreateObject("second").AddComponent<Recorder>();
    third = &e.CreateObject("third").AddComponent<Recorder>();
  });
  ASSERT_TRUE(engine.RequestLoad(0));
  engine.Step(0.01);
  calls.clear();
  bool covered = true;
  // The engine asks this check again as it runs, and the lambda reads the variable by reference,
  // so setting covered to false is enough to uncover the game.
  engine.SetCoverCheck([&covered] { return covered; });
  Destroy(second->gameObject());
  engine.Step(0.01);  // only the device's services run, and the destroyed go
  // No Update, LateUpdate or FixedUpdate from any script while covered, yet the destroyed object
  // still gets its last hooks and goes.
  EXPECT_EQ(Take(), (std::vector<std::string>{"second:OnDisable", "second:OnDestroy"}));
  covered = false;
  auto updates = [] {
    std::vector<std::string> out;
    for (const std::string& call : Take()) {
      // The colon matters: it keeps out "LateUpdate" and "FixedUpdate", which also end in
      // "Update".
      if (call.find(":Update") != std::string::npos) out.push_back(call);
    }
    return out;
  };
  engine.Step(0.01);
  EXPECT_EQ(updates(), (std::vector<std::string>{"first:Update", "third:Update"}));
  third->SetEnabled(false);
  engine.Step(0.01);
  third->SetEnabled(true);
  engine.Step(0.01);
  // Two frames in one list: the first has the third script switched off, the second has it back in
  // its old place.
  EXPECT_EQ(updates(), (std::vector<std::string>{"first:Update", "first:Update", "third:Update"}));
}

TEST_F(LifecycleTest, FindsActiveObjectsByNameOrParentPath) {
  GameObject& panelA = engine.CreateObject("panelA");
  GameObject& panelB = engine.CreateObject("panelB");
  GameObject& okA = engine.CreateObject("ok", &panelA);
  GameObject& okB = engine.CreateObject("ok", &panelB);
  // Both objects match and both are active; the one made first is returned. The parent path in the
  // next check is how the other is reached.
  EXPECT_EQ(engine.Find("ok"), &okA);
  EXPECT_EQ(engine.Find("panelB/ok"), &okB);
  EXPECT_EQ(engine.Find("nothing/ok"), nullptr);
  panelA.SetActive(false);
  // The object's own flag is still on, but its parent is hidden, and that is enough for the search
  // to pass over it.
  EXPECT_EQ(engine.Find("ok"), &okB);
  std::vector<GameObject*> all;
  engine.FindAll("ok", all, true);
  EXPECT_EQ(all.size(), 2u);
  // Searching from a transform finds the child even though the panel is inactive at this point.
  EXPECT_EQ(panelA.transform().Find("ok"), &okA.transform());
  EXPECT_EQ(okB.Path(), "panelB/ok");
}

TEST_F(LifecycleTest, UnknownSceneIsReportedAndNothingSwitches) {
  // Must exist before the failing calls, since it is their messages that are checked.
  LogCapture log;
  engine.buildList().Add("only", [](Engine&) {});
  EXPECT_FALSE(SceneManager::LoadScene("missing"));
  EXPECT_FALSE(engine.RequestLoad(5));
  EXPECT_TRUE(log.Contains("missing"));
  engine.Step(0.01);
  // Stepping first gives a wrongly booked load the chance to happen. The index of -1 shows that no
  // scene of the build list is active.
  EXPECT_EQ(engine.activeScene().buildIndex, -1);
}

// Scripts that each override some of the per-step hooks, the rest left to the base.
class OnlyFixed : public Script {
 public:
  void FixedUpdate() override { calls.push_back(objectName() + ":FixedUpdate"); }
};
class OnlyUpdate : public Script {
 public:
  void Update() override { calls.push_back(objectName() + ":Update"); }
};
class OnlyLate : public Script {
 public:
  void LateUpdate() override { calls.push_back(objectName() + ":LateUpdate"); }
};
// Leaves Update to its parent class, which has one.
class InheritsUpdate : public OnlyUpdate {
 public:
  void LateUpdate() override { calls.push_back(objectName() + ":LateUpdate"); }
};

TEST_F(LifecycleTest, HooksLeftToTheBaseAreSkippedWhileOverriddenOnesRunEveryFrameInOrder) {
  // Over a hundred scripts, so that the engine's bookkeeping spans more than one word.
  std::vector<Behaviour*> scripts;
  std::vector<std::string> names;
  for (int i = 0; i < 130; ++i) {
    GameObject& o = engine.CreateObject(fmt::format("s{}", i));
    names.push_back(o.name);
    // The remainder picks the class: s0 has FixedUpdate, s1 Update, s2 LateUpdate, and s3 both its
    // inherited Update and its own LateUpdate.
    switch (i % 4) {
      case 0:
        scripts.push_back(&o.AddComponent<OnlyFixed>());
        break;
      case 1:
        scripts.push_back(&o.AddComponent<OnlyUpdate>());
        break;
      case 2:
        scripts.push_back(&o.AddComponent<OnlyLate>());
        break;
      default:
        scripts.push_back(&o.AddComponent<InheritsUpdate>());
        break;
    }
  }
  // Builds the calls of one frame as three runs over the scripts, joined in the order fixed,
  // update, late. The predicate names the scripts that should be silent.
  auto expected = [&](auto skipped) {
    std::vector<std::string> fixed, update, late;
    for (int i = 0; i < 130; ++i) {
      if (skipped(i)) continue;
      if (i % 4 == 0) fixed.push_back(names[i] + ":FixedUpdate");
      if (i % 4 == 1 || i % 4 == 3) update.push_back(names[i] + ":Update");
      if (i % 4 == 2 || i % 4 == 3) late.push_back(names[i] + ":LateUpdate");
    }
    fixed.insert(fixed.end(), update.begin(), update.end());
    fixed.insert(fixed.end(), late.begin(), late.end());
    return fixed;
  };
  auto none = [](int) { return false; };
  // The first frames call the base's empty hooks once; the calls seen stay the same.
  for (int frame = 0; frame < 3; ++frame) {
    engine.Step(0.02);
    EXPECT_EQ(Take(), expected(none)) << "frame " << frame;
  }
  // Switched off and on again, and others destroyed: still each its own hooks, in order.
  scripts[5]->SetEnabled(false);
  scripts[66]->SetEnabled(false);
  // The destroyed script still runs in the coming frame, so just 5 and 66 are left out of that
  // expectation; from the next frame on, 70 is missing instead.
  engine.Destroy(*engine.Find("s70"));
  engine.Step(0.02);
  EXPECT_EQ(Take(), expected([](int i) { return i == 5 || i == 66; }));
  scripts[5]->SetEnabled(true);
  scripts[66]->SetEnabled(true);
  // A second frame shows that the scripts switched back on stay in place and keep being called.
  for (int frame = 0; frame < 2; ++frame) {
    engine.Step(0.02);
    EXPECT_EQ(Take(), expected([](int i) { return i == 70; })) << "frame " << frame;
  }
}

}  // namespace
