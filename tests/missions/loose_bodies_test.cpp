/*
 * Sets a moving body onto resting ones in a running mission level and checks which contacts switch
 * a kinematic body to a free one, then checks the scrolling arrow strips and the button that
 * reveals a path. The contact tests share one pattern: a tagged mover carries the script, Touch
 * brings it to a target and away again, and the target's isKinematic flag gives the result. An
 * untagged body is touched first, so a script that released whatever it met would fail.
 */
#include <ostream>

#include "engine/render.h"
#include "mission_fixture.h"
#include "missions/loose_bodies.h"
#include "missions/path_markers.h"

namespace missions_test {
namespace {

// A mover driven into a loose body standing in its way.
class LooseBodyTest : public MissionTest {
 protected:
  // The collider is a trigger, so the mover overlaps its target instead of pushing it. Parked at x
  // = -5, it touches neither target until Touch moves it.
  GameObject& Mover(const char* tag, bool kinematic) {
    GameObject& mover = Body("mover", {-5.0f, 0.0f, 10.0f}, tag, kinematic, true);
    return mover;
  }
  // The two centres coincide for 0.1 s and the mover then spends 0.1 s back at its parking place,
  // so the contact ends and a later Touch begins a new one.
  void Touch(GameObject& mover, GameObject& target) {
    mover.transform().SetPosition(target.transform().position());
    Run(0.1);
    mover.transform().SetPosition({-5.0f, 0.0f, 10.0f});
    Run(0.1);
  }
  static bool Kinematic(GameObject& o) { return o.GetComponent<engine::Rigidbody>()->isKinematic; }
};

TEST_F(LooseBodyTest, BarriersStayPutUntilTouchedAndThenForGood) {
  Start();
  GameObject& bus = Mover("gadi", false);
  bus.AddComponent<CollisionDetection>();
  GameObject& barrier =
      Body("barrier", {0.0f, 0.0f, 10.0f}, CollisionDetection::kBarrierTag, true, false);
  GameObject& wall = Body("wall", {0.0f, 0.0f, 14.0f}, "Untagged", true, false);
  Run(1.0);
  EXPECT_TRUE(Kinematic(barrier));

  Touch(bus, wall);
  EXPECT_TRUE(Kinematic(wall));
  Touch(bus, barrier);
  EXPECT_FALSE(Kinematic(barrier));
  EXPECT_EQ(log_.Count("Barrier knocked loose"), 1);
  Touch(bus, barrier);
  EXPECT_FALSE(Kinematic(barrier));
}

// released means that the ball loses its kinematic flag. The table frees it for the bus tag in
// either state, but for a football only when that mover is itself not kinematic.
struct FootballCase {
  const char* name;
  const char* moverTag;
  bool moverKinematic;
  bool released;
};
void PrintTo(const FootballCase& c, std::ostream* os) {
  *os << c.name;
}

class FootballTest : public LooseBodyTest, public ::testing::WithParamInterface<FootballCase> {};

TEST_P(FootballTest, OnlyTheBusOrAMovingBodyKnocksAFootballLoose) {
  const FootballCase& c = GetParam();
  Start();
  GameObject& mover = Mover(c.moverTag, c.moverKinematic);
  mover.AddComponent<items>();
  GameObject& ball = Body("ball", {0.0f, 0.0f, 10.0f}, items::kFootballTag, true, false);
  GameObject& crate = Body("crate", {0.0f, 0.0f, 14.0f}, "Untagged", true, false);
  Touch(mover, crate);
  EXPECT_TRUE(Kinematic(crate));
  Touch(mover, ball);
  EXPECT_EQ(Kinematic(ball), !c.released);
}

INSTANTIATE_TEST_SUITE_P(Movers, FootballTest,
                         ::testing::Values(FootballCase{"Bus", "gadi", false, true},
                                           FootballCase{"FrozenBus", "gadi", true, true},
                                           FootballCase{"LooseBall", "football", false, true},
                                           FootballCase{"StillBall", "football", true, false},
                                           FootballCase{"Walker", "Player", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LooseBodyTest, ArrowsScrollWithGameTimeAndTheButtonRevealsThePath) {
  Start();
  GameObject& strip = engine_.CreateObject("arrowStrip");
  auto& quad = strip.AddComponent<engine::Renderer>();
  auto& arrows = strip.AddComponent<movethearrow>();
  arrows.quadGameObject = &strip;
  GameObject& fast = engine_.CreateObject("fastStrip");
  auto& fastQuad = fast.AddComponent<engine::Renderer>();
  auto& fastArrows = fast.AddComponent<movethearrow>();
  fastArrows.quadGameObject = &fast;
  fastArrows.scrollSpeed = 2.0f;
  engine_.Step(1.0 / 60);

  float before = quad.material.mainTextureOffset.x;
  Run(2.0);
  float moved = quad.material.mainTextureOffset.x - before;
  EXPECT_NEAR(moved, -1.0f, 0.05f);  // half the texture's width a second, backwards
  // Offsets grow with scrollSpeed: 2.0 against the half width a second above gives the factor 4.
  EXPECT_NEAR(fastQuad.material.mainTextureOffset.x, -4.0f * quad.material.mainTextureOffset.x,
              1e-3f);
  EXPECT_EQ(quad.material.mainTextureOffset.y, 0.0f);

  // With the time scale at 0 the offset must hold exactly, hence the comparison without a
  // tolerance.
  engine::Time::SetTimeScale(0.0f);
  float frozen = quad.material.mainTextureOffset.x;
  Run(1.0);
  EXPECT_EQ(quad.material.mainTextureOffset.x, frozen);
  engine::Time::SetTimeScale(1.0f);

  GameObject& path = engine_.CreateObject("path");
  path.SetActive(false);
  auto& reveal = strip.AddComponent<TestScript>();
  reveal.path = &path;
  UiButton("buttonClicked", *canvas, [&reveal] { reveal.buttonClicked(); });
  Press(engine_.Find("buttonClicked"));
  EXPECT_TRUE(path.activeSelf());
}

}  // namespace
}  // namespace missions_test
