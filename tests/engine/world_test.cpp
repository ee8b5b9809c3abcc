/*
 * Checks the engine's building blocks from the outside: a test sets up a small situation, lets
 * time pass where it needs to with Step, RunFrames or RunSeconds, and reads the result back. Tests
 * with a world build it in an Engine of their own, and small scripts on its objects record the
 * callbacks they get, so that number and order can be compared. Time scale, audio backend, input,
 * opened links and random state are not reached through that Engine, so tests that change them
 * start from a known state or put them back. The browser test also touches the real process: PATH,
 * the temporary directory and /proc.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/script.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/ui.h"

using namespace engine;

namespace {

// Compares each component by itself with an absolute margin, since turning by sines and cosines
// leaves small rounding errors that an exact comparison would trip over.
void ExpectNear(vec3 a, vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TransformTest, WorldAndLocalSpaceAgreeThroughParents) {
  Engine engine;
  GameObject& parent = engine.CreateObject("parent");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  GameObject& child = engine.CreateObject("child", &parent);
  child.transform().SetLocalPosition({0, 0, 5});
  // Heading 90 turns forward (+z) into +x.
  ExpectNear(parent.transform().forward(), {1, 0, 0});
  // The child's local 5 along +z is turned into +x by the parent and added to its place: 10 + 5 =
  // 15. The next check runs the same sum backwards.
  ExpectNear(child.transform().position(), {15, 0, 0});
  ExpectNear(parent.transform().InverseTransformPoint({15, 0, 0}), {0, 0, 5});
  EXPECT_NEAR(child.transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(&parent.transform().GetChild(0), &child.transform());

  child.transform().SetParent(nullptr);  // keeps where it is in the world
  ExpectNear(child.transform().position(), {15, 0, 0});
  // Without a parent, local and world space are the same, so the local position has to change from
  // {0, 0, 5} to the world one.
  ExpectNear(child.transform().localPosition(), {15, 0, 0});
  EXPECT_EQ(parent.transform().childCount(), 0);
}

// Writes down each callback with the tag of the other collider, so that one comparison of the list
// covers which calls came, how often and in what order.
class TriggerProbe : public Script {
 public:
  std::vector<std::string> seen;
  void OnTriggerEnter(Collider& other) override { seen.push_back("enter " + other.tag()); }
  void OnTriggerStay(Collider& other) override { seen.push_back("stay " + other.tag()); }
  void OnTriggerExit(Collider& other) override { seen.push_back("exit " + other.tag()); }
};

TEST(TriggerTest, EnterOnceStayEveryStepExitOnce) {
  Engine engine;
  GameObject& gate = engine.CreateObject("gate");
  gate.tag = "checkpoint";
  auto& volume = gate.AddComponent<BoxCollider>();
  volume.isTrigger = true;
  volume.size = {4, 4, 4};

  GameObject& bus = engine.CreateObject("bus");
  bus.transform().SetPosition({0, 0, -10});
  auto& body = bus.AddComponent<Rigidbody>();
  // The test moves the bus by setting its position, so the body must not be driven by physics as
  // well.
  body.isKinematic = true;
  bus.AddComponent<SphereCollider>().radius = 1.0f;
  auto& probe = bus.AddComponent<TriggerProbe>();
  // Gate half depth 2 plus radius 1 means contact within 3 of the middle. At z = -10 the bus is
  // clear of it, so this step must record nothing.
  engine.Step(0.02);

  bus.transform().SetPosition({0, 0, 0});
  // Three steps inside give one enter and two stays. Of the two steps outside, the first gives the
  // exit and the second must stay silent.
  engine.Step(0.02);
  engine.Step(0.02);
  engine.Step(0.02);
  bus.transform().SetPosition({0, 0, 10});
  engine.Step(0.02);
  engine.Step(0.02);
  EXPECT_EQ(probe.seen, (std::vector<std::string>{"enter checkpoint", "stay checkpoint",
                                                  "stay checkpoint", "exit checkpoint"}));

  // A volume switched off while inside ends the contact without an exit.
  probe.seen.clear();
  bus.transform().SetPosition({0, 0, 0});
  engine.Step(0.02);
  volume.SetEnabled(false);
  engine.Step(0.02);
  EXPECT_EQ(probe.seen, std::vector<std::string>{"enter checkpoint"});
}

class ContactCounter : public Script {
 public:
  int enters = 0;
  int stays = 0;
  void OnTriggerEnter(Collider&) override { ++enters; }
  void OnTriggerStay(Collider&) override { ++stays; }
};

// Thousands of fixed volumes piled on one spot, away from any body, cost a step next to
// nothing: fixed volumes are never swept against each other. A wide gate whose middle lies far
// to one side still meets the bus, and so do the few volumes beside it.
TEST(TriggerTest, ManyOverlappingFixedVolumesAreNotSweptAgainstEachOther) {
  Engine engine;
  // Gives its objects a collider but no Rigidbody, which is what makes them fixed volumes.
  auto cone = [&engine](vec3 at, vec3 size) {
    GameObject& object = engine.CreateObject("cone");
    object.transform().SetPosition(at);
    auto& box = object.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = size;
  };
  constexpr int kPile = 30000;
  // The centres lie between x = 1000 and 1000.099 and each box is 2 wide, so every box of the pile
  // overlaps every other. That is about 450 million pairs in a single step.
  for (int i = 0; i < kPile; ++i)
    cone({1000.0f + 0.001f * static_cast<float>(i % 100), 0, 0}, {2, 2, 2});
  // Centres at 0, 0.5 and 1 with a half width of 1 all reach the bus, which stands at the origin
  // with radius 1.
  for (int i = 0; i < 3; ++i) cone({0.5f * static_cast<float>(i), 0, 0}, {2, 2, 2});
  // Reaches from -60 - 65 = -125 to -60 + 65 = 5, so it covers the bus although its middle is 60
  // away. A search by centres alone would miss it.
  cone({-60, 0, 0}, {130, 4, 4});  // the wide gate
  cone({500, 0, 0}, {1, 1, 1});    // out of reach

  GameObject& bus = engine.CreateObject("bus");
  bus.AddComponent<Rigidbody>().isKinematic = true;
  bus.AddComponent<SphereCollider>().radius = 1.0f;
  auto& counter = bus.AddComponent<ContactCounter>();

  // The clock starts after the objects are made, so that only the steps are measured.
  const auto started = std::chrono::steady_clock::now();
  for (int step = 0; step < 10; ++step) engine.Step(0.02);
  const auto took = std::chrono::steady_clock::now() - started;
  // Three small volumes and the wide gate make 4 enters in the first step; the other nine steps
  // give 4 stays each.
  EXPECT_EQ(counter.enters, 4);
  EXPECT_EQ(counter.stays, 9 * 4);
  // Swept in pairs, the pile alone would take billions of comparisons.
  EXPECT_LT(took, std::chrono::seconds(3));
}

TEST(TriggerTest, NoPhysicsStepWhileFrozenAndNonKinematicBodiesMove) {
  Engine engine;
  GameObject& ball = engine.CreateObject("ball");
  auto& body = ball.AddComponent<Rigidbody>();
  body.velocity = {0, 0, 10};
  // At scale 0 a whole second of frames passes without game time, so the velocity must not move
  // the ball.
  Time::SetTimeScale(0.0f);
  engine.RunSeconds(1.0);
  ExpectNear(ball.transform().position(), {0, 0, 0});
  Time::SetTimeScale(1.0f);
  engine.RunSeconds(1.0);
  // The margin is just over what the ball covers in 0.02 s at speed 10, which is 0.2, so one
  // physics step more or less does not fail the test.
  EXPECT_NEAR(ball.transform().position().z, 10.0f, 0.21f);
}

// Under a turned and moved parent a body moves by its velocity in world space, and one at rest
// (and what hangs below it) goes along with the parent when the parent is moved.
TEST(TriggerTest, BodiesUnderATurnedParentMoveInTheWorldAndRestingOnesFollowIt) {
  Engine engine;
  GameObject& base = engine.CreateObject("base");
  base.transform().SetPosition({5, 0, 5});
  base.transform().SetEulerAngles({0, 90, 0});
  GameObject& moving = engine.CreateObject("moving", &base);
  moving.AddComponent<Rigidbody>().velocity = {0, 0, 10};
  GameObject& resting = engine.CreateObject("resting", &base);
  // The parent's heading turns this 4 into +x, which puts the object at {9, 0, 5} in the world.
  resting.transform().SetLocalPosition({0, 0, 4});
  resting.AddComponent<Rigidbody>();
  GameObject& lamp = engine.CreateObject("lamp", &resting);
  lamp.transform().SetLocalPosition({0, 2, 0});
  const vec3 restingAt = resting.transform().position();
  engine.RunSeconds(1.0);
  // World velocity takes the body from z = 5 to 15 and leaves x at 5. Were the velocity read in
  // the parent's space, it would move along +x instead.
  EXPECT_NEAR(moving.transform().position().z, 15.0f, 0.21f);
  EXPECT_NEAR(moving.transform().position().x, 5.0f, 1e-4f);
  ExpectNear(resting.transform().position(), restingAt);
  base.transform().SetPosition({8, 0, 5});
  // Frames run between the move and the check, so a resting body that put itself back at its old
  // world position would be noticed.
  engine.RunFrames(3);
  ExpectNear(resting.transform().position(), restingAt + vec3{3, 0, 0});
  ExpectNear(lamp.transform().position(), restingAt + vec3{3, 2, 0});
}

TEST(WidgetTest, SliderClampsToItsRangeAndWholeNumbers) {
  Engine engine;
  auto& slider = engine.CreateObject("loadingbar").AddComponent<Slider>();
  slider.SetRange(0, 100);
  slider.SetWholeNumbers(true);
  struct Case {
    float in;
    float out;
  };
  // Covers a value above the range, one below it, one between whole numbers, and the upper bound
  // itself. 44.6 becomes 45, so values are rounded to the nearest whole number and not cut off.
  for (Case c : {Case{106, 100}, Case{-3, 0}, Case{44.6f, 45}, Case{100, 100}}) {
    slider.SetValue(c.in);
    EXPECT_EQ(slider.value(), c.out) << c.in;
  }
  // The slider still holds 100 from the last case. Narrowing the range has to pull the held value
  // in at once, without another SetValue.
  slider.SetRange(0, 50);
  EXPECT_EQ(slider.value(), 50);
}

TEST(WidgetTest, ButtonsClickOnlyWhenShownAndInteractable) {
  Engine engine;
  GameObject& object = engine.CreateObject("PlayButton");
  auto& button = object.AddComponent<Button>();
  int clicks = 0;
  button.onClick = [&] { ++clicks; };
  EXPECT_TRUE(button.Click());
  button.interactable = false;
  EXPECT_FALSE(button.Click());
  // Made interactable again first, so that the next refusal can only come from the hidden object.
  button.interactable = true;
  object.SetActive(false);
  EXPECT_FALSE(button.Click());
  // Of the three calls only the accepted one may run the callback.
  EXPECT_EQ(clicks, 1);
}

TEST(WidgetTest, TweensMoveASliderAndRevealAText) {
  Engine engine;
  auto& slider = engine.CreateObject("bar").AddComponent<Slider>();
  slider.SetRange(0, 100);
  auto& label = engine.CreateObject("label").AddComponent<Text>();
  TweenSliderValue(slider, 100, 1.0f, false);
  std::uint64_t text = TweenText(label, "1500", 1.0f, true);
  engine.RunSeconds(0.5, 0.1);
  // Five frames of 0.1 s are half of the one-second tween, hence 50 of 100.
  EXPECT_NEAR(slider.value(), 50.0f, 0.01f);
  // Half of the four characters are settled by now. The text already has its full length, so the
  // part not yet revealed is filled with other characters and does not grow in.
  EXPECT_EQ(label.text.substr(0, 2), "15");
  EXPECT_EQ(label.text.size(), 4u);
  EXPECT_TRUE(IsTweening(text));
  // Brings the total to 1.1 s, past the end, where both targets must be met exactly and the id
  // must no longer count as running.
  engine.RunSeconds(0.6, 0.1);
  EXPECT_EQ(slider.value(), 100.0f);
  EXPECT_EQ(label.text, "1500");
  EXPECT_FALSE(IsTweening(text));
}

// Takes the place of real sound output and keeps the calls in order, with different words for a
// normal play and a one-shot.
class Recorder : public AudioBackend {
 public:
  std::vector<std::string> played;
  void Play(const AudioSource&, const AudioClip& c) override { played.push_back("play " + c.name); }
  void PlayOneShot(const AudioSource&, const AudioClip& c) override {
    played.push_back("shot " + c.name);
  }
  void Stop(const AudioSource&) override { played.push_back("stop"); }
};

TEST(AudioTest, PlayRestartsOneShotsOverlapAndEnablingStartsPlayOnEnableSources) {
  Engine engine;
  Recorder recorder;
  SetAudioBackend(&recorder);
  GameObject& object = engine.CreateObject("GPSound");
  // Switched off before the source is added, so that clip and playOnAwake are set by the time the
  // object is enabled and playing starts.
  object.SetActive(false);
  auto& source = object.AddComponent<AudioSource>();
  source.clip = &LoadClip("engine", 2.0f);
  source.playOnAwake = true;
  object.SetActive(true);
  EXPECT_TRUE(source.isPlaying());
  // Longer than the clip's 2 s, so the source ends by itself. The expected list has no "stop" for
  // this, only for the later switching off.
  engine.RunSeconds(2.5);
  EXPECT_FALSE(source.isPlaying());
  source.Play();
  source.PlayOneShot(LoadClip("click", 0.1f));
  source.PlayOneShot(LoadClip("click", 0.1f));
  object.SetActive(false);
  EXPECT_EQ(recorder.played, (std::vector<std::string>{"play engine", "play engine", "shot click",
                                                       "shot click", "stop"}));
  // The recorder is a local variable and the backend is held by pointer, so it has to be taken out
  // before the test returns.
  SetAudioBackend(nullptr);
}

TEST(InputTest, KeyDownOnlyInTheFirstFrameAndPointerDragOnlyOnTheTarget) {
  Engine engine;
  Input::SetKey(Key::Escape, true);
  // Input set from outside shows up in the next step, which makes that step the key's first frame.
  engine.Step(0.01);
  EXPECT_TRUE(Input::GetKey(Key::Escape));
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  engine.Step(0.01);
  EXPECT_TRUE(Input::GetKey(Key::Escape));
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
  Input::SetKey(Key::Escape, false);
  engine.Step(0.01);
  EXPECT_TRUE(Input::GetKeyUp(Key::Escape));

  Input::MovePointer(4.0f);
  engine.Step(0.01);
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);  // nothing held under the pointer
  GameObject& bus = engine.CreateObject("bus");
  Input::SetDragTarget(&bus);
  Input::MovePointer(4.0f);
  engine.Step(0.01);
  // The answer is 4 and not 8: movement made while nothing was held is dropped and not saved up.
  EXPECT_EQ(Input::GetAxis("Mouse X"), 4.0f);
  // The bus goes away with the engine at the end of this test, so the pointer to it must not stay
  // behind.
  Input::SetDragTarget(nullptr);
}

TEST(PlatformTest, OnlyWebLinksOpen) {
  // Opened links are kept outside any Engine; clearing them lets the count at the end cover just
  // these cases.
  Application::Reset();
  struct Case {
    const char* url;
    bool opens;
  };
  // The scheme may be in capitals, but a web scheme alone is not enough: a blank in the address or
  // nothing after the scheme is refused too.
  for (Case c : {Case{"https://example.org/privacy", true}, Case{"HTTP://example.org", true},
                 Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                 Case{"https://x.org/a b; rm -rf ~", false}, Case{"https://", false},
                 Case{"market://details?id=x", false}}) {
    EXPECT_EQ(Application::OpenURL(c.url), c.opens) << c.url;
  }
  EXPECT_EQ(Application::openedLinks().size(), 2u);
}

// Children of this process that have ended and were never waited for.
int Zombies() {
  int zombies = 0;
  // Walks the Linux process table. Entries without a readable stat, such as those that are no
  // process or one that has just ended, are skipped below.
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (name) state ppid ...: the name may hold blanks, so read after its last ')'.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state = 0;
    int parent = 0;
    rest >> state >> parent;
    // Adds 1 for a match and 0 otherwise. The parent check keeps dead children of other processes
    // out of the count.
    zombies += state == 'Z' && parent == ::getpid();
  }
  return zombies;
}

TEST(PlatformTest, EveryStartedBrowserIsWaitedFor) {
  // The process id in the name keeps test runs at the same time out of each other's directory.
  const auto dir =
      std::filesystem::temp_directory_path() / ("busrace-launcher-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The unnamed stream closes at the end of this statement, so the script is complete before
  // anything starts it. Its short sleep makes the child outlive the call that started it.
  std::ofstream(dir / "xdg-open") << "#!/bin/sh\nsleep 0.2\n";
  std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms(0755));
  // Copied before PATH is changed, because getenv's pointer may not survive setenv. An unset PATH
  // is taken as empty, since a string cannot be built from null.
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir.string() + ":" + path).c_str(), 1);
  for (int i = 0; i < 3; ++i) Application::OpenWithSystemBrowser("https://example.org/");
  ::setenv("PATH", path.c_str(), 1);
  int left = 0;
  // Waits at most 5 s in all. A count of 0 is believed only from the sixth look on, after 0.6 s:
  // earlier it could just mean that the scripts are still sleeping.
  for (int tries = 0; tries < 50; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if ((left = Zombies()) == 0 && tries >= 5) break;
  }
  EXPECT_EQ(left, 0);
  std::filesystem::remove_all(dir);
}

TEST(RandomTest, SameSeedSameDrawsAndRangesHoldTheirBounds) {
  Random::InitState(7);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0, 3));
  // Seeding again must restart the sequence, so the second run has to make the same calls in the
  // same order.
  Random::InitState(7);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 3), first[i]);
  bool sawTop = false;
  for (int i = 0; i < 1000; ++i) {
    // The whole-number form leaves out its upper bound, so 1 to 3 gives 1 or 2, while the float
    // form may return both of its ends.
    int v = Random::Range(1, 3);
    EXPECT_TRUE(v == 1 || v == 2);
    float f = Random::Range(0.0f, 1.0f);
    EXPECT_TRUE(f >= 0.0f && f <= 1.0f);
    sawTop |= v == 2;
  }
  EXPECT_TRUE(sawTop);
}

}  // namespace
