/*
 * Checks what a handful of editor-view scripts draw and compute, by building a small scene in a
 * real engine, stepping it once and reading back the recorded gizmos. The two parameterised suites
 * each run one scene per table row, for a direction test and for a change of coordinates; the
 * plain tests take the edge cases, the dot product and the script registry. Gizmo lines, spheres
 * and the current colour are static state shared by all tests, so the fixture clears them when a
 * test ends. The scripts do their work in the gizmo pass, so drawGizmos has to be on before the
 * step whose results are read.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "editordebug/vector_drawings.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"

namespace {

using engine::Gizmos;
using engine::vec3;

// One scene built by each case, drawn the way the window's editor view draws it.
class DrawingTest : public ::testing::Test {
 protected:
  // Without drawGizmos a step would leave the lists empty and the computed fields untouched, as
  // NothingActsOutsideTheEditorView shows.
  DrawingTest() {
    engine::Log::SetEchoToStderr(false);
    engine_.drawGizmos = true;
  }
  // The gizmo lists are static and do not go away with engine_, so they are emptied here for
  // whichever test runs next in the process.
  ~DrawingTest() override { Gizmos::Clear(); }

  void Draw() { engine_.Step(1.0 / 60); }

  // The engine owns the object and the caller just borrows the reference. The angle turns about z,
  // so an object's right and up stay in the xy plane.
  engine::GameObject& At(const char* name, vec3 position, float zDegrees = 0.0f) {
    engine::GameObject& o = engine_.CreateObject(name);
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles({0.0f, 0.0f, zDegrees});
    return o;
  }

  // GoogleTest builds a new fixture for each test and each table row, so no object carries over
  // from one scene to the next.
  engine::Engine engine_;
};

// The tolerance absorbs float rounding in the rotations: a cosine of 90 degrees comes out near
// 1e-8 in size, not as an exact zero.
void ExpectNear(vec3 actual, vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// presisness is the smallest dot product between the observer's right and the unit direction to
// the object that still gives green. For "Right" the offset is (3, 0.5), its unit x is 0.986, and
// that passes 0.5; for "Left" the offset (-4, 0.5) gives -0.992 and so red.
struct RadialCase {
  const char* name;
  vec3 object;
  float observerTurn;  // degrees about z
  float presisness;
  engine::Color expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const RadialCase& c, std::ostream* os) {
  *os << c.name;
}

class RadialTest : public DrawingTest, public ::testing::WithParamInterface<RadialCase> {};

TEST_P(RadialTest, LineToTheObjectIsGreenOnlyWithinTheThreshold) {
  const RadialCase& c = GetParam();
  engine::GameObject& observer = At("observer", {1.0f, 2.0f, 0.0f}, c.observerTurn);
  // The script sits on the object being looked at, while player is the observer; both lines start
  // from the observer.
  auto& radial = At("object", c.object).AddComponent<LookatRadial>();
  radial.player = &observer.transform();
  radial.presisness = c.presisness;
  Draw();

  // A fatal assertion, because the lines are indexed right after it. The order matters too: first
  // the line to the object, then the observer's right.
  ASSERT_EQ(Gizmos::lines().size(), 2u);
  const Gizmos::Line& toObject = Gizmos::lines()[0];
  EXPECT_EQ(toObject.color, c.expected);
  ExpectNear(toObject.from, {1.0f, 2.0f, 0.0f});
  // A unit step towards the object, in the plane.
  vec3 d = c.object - vec3{1.0f, 2.0f, 0.0f};
  // Depth must go before the normalising. In "OffThePlane" the offset (3, 0, 9) becomes (3, 0, 0),
  // whose unit x is 1 and passes 0.99; with depth kept it would be about 0.32 and fail.
  d.z = 0.0f;
  ExpectNear(toObject.to, toObject.from + glm::normalize(d));
  const Gizmos::Line& right = Gizmos::lines()[1];
  EXPECT_EQ(right.color, editordebug::kYellow);
  ExpectNear(right.to - right.from, observer.transform().right());
}

INSTANTIATE_TEST_SUITE_P(
    Sides, RadialTest,
    ::testing::Values(
        RadialCase{"Right", {4.0f, 2.5f, 0.0f}, 0.0f, 0.5f, editordebug::kGreen},
        RadialCase{"Left", {-3.0f, 2.5f, 0.0f}, 0.0f, 0.5f, editordebug::kRed},
        // Ahead but only 45 degrees off the right: cos 45 = 0.707.
        RadialCase{"WideOfRight", {3.0f, 4.0f, 0.0f}, 0.0f, 0.8f, editordebug::kRed},
        // The threshold counts as within.
        RadialCase{"OnTheThreshold", {1.0f, 5.0f, 0.0f}, 0.0f, 0.0f, editordebug::kGreen},
        // Turned a half turn, the object on the world's right is on its left.
        RadialCase{"ObserverTurned", {4.0f, 2.0f, 0.0f}, 180.0f, 0.5f, editordebug::kRed},
        // Depth is left out: the object behind the plane still lies on the right.
        RadialCase{"OffThePlane", {4.0f, 2.0f, 9.0f}, 0.0f, 0.99f, editordebug::kGreen}),
    [](const auto& info) { return std::string(info.param.name); });

// The offset is zero here and has no direction, so a plain normalise would divide zero by zero.
// The first line is still expected, with no length, and red because a score of zero stays below
// 0.5.
TEST_F(DrawingTest, RadialOnTopOfTheObserverDrawsNoDirection) {
  engine::GameObject& observer = At("observer", {1.0f, 1.0f, 0.0f});
  auto& radial = observer.AddComponent<LookatRadial>();
  radial.player = &observer.transform();
  radial.presisness = 0.5f;
  Draw();
  ASSERT_EQ(Gizmos::lines().size(), 2u);
  EXPECT_EQ(Gizmos::lines()[0].color, editordebug::kRed);
  ExpectNear(Gizmos::lines()[0].to, {1.0f, 1.0f, 0.0f});
}

// local is the point minus the position, measured along the turned axes. In "QuarterTurn" the
// offset is (0, 3), the frame's x axis points along world y and its y axis along world -x, which
// gives (3, 0).
struct SpaceCase {
  const char* name;
  vec3 position;
  float turn;
  engine::vec2 point;
  vec3 local;
};

void PrintTo(const SpaceCase& c, std::ostream* os) {
  *os << c.name;
}

class SpaceTest : public DrawingTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(SpaceTest, ChildSitsAtThePointInTheObjectsAxes) {
  const SpaceCase& c = GetParam();
  engine::GameObject& frame = At("frame", c.position, c.turn);
  engine::GameObject& child = engine_.CreateObject("child", &frame);
  auto& space = frame.AddComponent<SpaceTransform>();
  // The script writes its result into this child's local position, so the child has to be parented
  // to the frame for the world check below to hold.
  space.childTransform = &child.transform();
  space.worldSpacePoint = c.point;
  Draw();
  ExpectNear(child.transform().localPosition(), c.local);
  // Placed in the frame, the child lands on the world point.
  vec3 world = child.transform().position();
  // Checking the world place as well catches an expected value in the table that is wrong in the
  // same way as the script. Depth is not compared, since the point has two coordinates.
  EXPECT_NEAR(world.x, c.point.x, 1e-4f);
  EXPECT_NEAR(world.y, c.point.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, SpaceTest,
    ::testing::Values(
        SpaceCase{"UnrotatedAtOrigin", {0, 0, 0}, 0.0f, {2.5f, -1.5f}, {2.5f, -1.5f, 0}},
        SpaceCase{"Moved", {1, 2, 0}, 0.0f, {2.5f, -1.5f}, {1.5f, -3.5f, 0}},
        SpaceCase{"QuarterTurn", {1, 0, 0}, 90.0f, {1.0f, 3.0f}, {3.0f, 0.0f, 0}},
        SpaceCase{"HalfTurn", {0, 0, 0}, 180.0f, {2.0f, 1.0f}, {-2.0f, -1.0f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawingTest, SpaceTransformDrawsBothFramesAndThePoint) {
  engine::GameObject& frame = At("frame", {2.0f, 1.0f, 0.0f}, 90.0f);
  auto& space = frame.AddComponent<SpaceTransform>();
  space.worldSpacePoint = {3.0f, 4.0f};  // no child set: drawing goes on
  Draw();
  struct Expected {
    vec3 from, to;
    engine::Color color;
  };
  // Turned a quarter, the frame at (2, 1) has its right along (0, 1), ending at (2, 2), and its up
  // along (-1, 0), ending at (1, 1). The world's own axes follow from the origin.
  std::vector<Expected> expected = {{{2, 1, 0}, {2, 2, 0}, editordebug::kRed},
                                    {{2, 1, 0}, {1, 1, 0}, editordebug::kGreen},
                                    {{0, 0, 0}, {1, 0, 0}, editordebug::kRed},
                                    {{0, 0, 0}, {0, 1, 0}, editordebug::kGreen}};
  ASSERT_EQ(Gizmos::lines().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectNear(Gizmos::lines()[i].from, expected[i].from);
    ExpectNear(Gizmos::lines()[i].to, expected[i].to);
    EXPECT_EQ(Gizmos::lines()[i].color, expected[i].color);
  }
  ASSERT_EQ(Gizmos::spheres().size(), 1u);
  ExpectNear(Gizmos::spheres()[0].center, {3.0f, 4.0f, 0.0f});
  EXPECT_FLOAT_EQ(Gizmos::spheres()[0].radius, 0.1f);
  EXPECT_EQ(Gizmos::spheres()[0].color, editordebug::kCyan);
  // The current colour is static and keeps its last value, so this shows that cyan was the last
  // colour set.
  EXPECT_EQ(Gizmos::color, editordebug::kCyan);
}

// The cube itself is not turned, so the result is the cosine between the two forwards: 60 degrees
// about y gives 0.5, 90 about x points forward straight up or down and gives 0, and 70 about z
// spins around forward and leaves 1.
TEST_F(DrawingTest, DotProductComparesFullForwardDirections) {
  engine::GameObject& other = engine_.CreateObject("other");
  auto& dot = At("cube", {0, 0, 0}).AddComponent<DotProductTest>();
  dot.otherCube = &other.transform();
  // Turns about x and y both count: the forward direction is taken in three dimensions.
  for (auto [angles, expected] :
       {std::pair{vec3{0, 0, 0}, 1.0f}, std::pair{vec3{0, 60, 0}, 0.5f},
        std::pair{vec3{90, 0, 0}, 0.0f}, std::pair{vec3{0, 180, 0}, -1.0f},
        std::pair{vec3{0, 0, 70}, 1.0f}}) {
    other.transform().SetEulerAngles(angles);
    Draw();
    EXPECT_NEAR(dot.lookkNess, expected, 1e-4f) << angles.x << " " << angles.y << " " << angles.z;
  }
  EXPECT_TRUE(Gizmos::lines().empty());
}

TEST_F(DrawingTest, NothingActsOutsideTheEditorView) {
  // The scene is set up so that a script that did act would show it: the child would leave the
  // origin for (4, 4) and the dot product of two unturned objects would be 1, not 0.
  engine_.drawGizmos = false;
  engine::GameObject& observer = At("observer", {0, 0, 0});
  auto& radial = At("object", {1, 0, 0}).AddComponent<LookatRadial>();
  radial.player = &observer.transform();
  engine::GameObject& frame = At("frame", {0, 0, 0});
  engine::GameObject& child = engine_.CreateObject("child", &frame);
  auto& space = frame.AddComponent<SpaceTransform>();
  space.childTransform = &child.transform();
  space.worldSpacePoint = {4.0f, 4.0f};
  auto& dot = observer.AddComponent<DotProductTest>();
  dot.otherCube = &frame.transform();
  observer.AddComponent<VectorsTest>().at = &frame.transform();
  Gizmos::Clear();
  engine_.RunFrames(3);
  EXPECT_TRUE(Gizmos::lines().empty());
  EXPECT_TRUE(Gizmos::spheres().empty());
  ExpectNear(child.transform().localPosition(), {0, 0, 0});
  EXPECT_EQ(dot.lookkNess, 0.0f);
}

// What a scene file gives the drawings reaches them through the registry.
TEST_F(DrawingTest, SceneFilesSetTheDrawingsByName) {
  editordebug::RegisterScripts();
  for (const char* name : {"DotProductTest", "LookatRadial", "SpaceTransform", "VectorsTest"}) {
    EXPECT_NE(engine::ScriptRegistry::Find(name), nullptr) << name;
  }
  const engine::ScriptInfo* info = engine::ScriptRegistry::Find("SpaceTransform");
  engine::GameObject& frame = engine_.CreateObject("frame");
  // The registry hands back the new script as its base class. The cast holds because the entry was
  // looked up under this type's name.
  auto& space = static_cast<SpaceTransform&>(info->add(frame));
  const engine::FieldSlot* point = info->Field("worldSpacePoint");
  ASSERT_NE(point, nullptr);
  // Two numbers fill the vec2, x first. The single number further down gets a different answer
  // from set and must leave the earlier value in place.
  EXPECT_EQ(point->set(space, std::vector<float>{1.5f, -2.0f}), "");
  EXPECT_EQ(space.worldSpacePoint, (engine::vec2{1.5f, -2.0f}));
  EXPECT_NE(point->set(space, std::vector<float>{1.0f}), "");
  EXPECT_EQ(space.worldSpacePoint, (engine::vec2{1.5f, -2.0f}));
  // The setter is handed a GameObject although the field points to a Transform, so it has to go
  // from the object to its transform itself.
  EXPECT_EQ(info->Field("childTransform")->set(space, &engine_.CreateObject("child", &frame)), "");
  EXPECT_NE(space.childTransform, nullptr);
}

}  // namespace
