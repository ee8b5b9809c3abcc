#include <gtest/gtest.h>

#include "content/scenes.h"
#include "editordebug/vector_drawings.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace {

using engine::Gizmos;

// The editor drawing scene of the build list, drawn as the window's F3 view draws it.
class EditorDrawingScene : public ::testing::Test {
 protected:
  EditorDrawingScene() {
    engine::Log::SetEchoToStderr(false);
    content::RegisterScenes(engine_.buildList(), BUSRACE_CONTENT_DIR);
    EXPECT_TRUE(engine_.RequestLoad(engine_.buildList().IndexOf("EditorDrawing")));
  }
  ~EditorDrawingScene() override { Gizmos::Clear(); }

  engine::Engine engine_;
};

TEST_F(EditorDrawingScene, ShowsTheFourDrawingsInTheEditorView) {
  engine_.drawGizmos = true;
  engine_.Step(1.0 / 60);
  ASSERT_NE(engine_.Find("cube"), nullptr);

  // Each radial draws a line to its object and the observer's right; the frame draws its
  // axes and the world's, and the point.
  ASSERT_EQ(Gizmos::lines().size(), 2u * 2u + 4u);
  EXPECT_EQ(Gizmos::lines()[0].color, editordebug::kGreen);  // onTheRight
  EXPECT_EQ(Gizmos::lines()[1].color, editordebug::kYellow);
  EXPECT_EQ(Gizmos::lines()[2].color, editordebug::kRed);  // onTheLeft
  ASSERT_EQ(Gizmos::spheres().size(), 1u);

  // The marker, a child of the turned frame, sits on the frame's world point.
  engine::Transform& marker = engine_.Find("frame/marker")->transform();
  EXPECT_NEAR(marker.position().x, 7.0f, 1e-4f);
  EXPECT_NEAR(marker.position().y, -1.0f, 1e-4f);
  EXPECT_NE(marker.localPosition().x, 2.0f);  // read in the frame's turned axes, not the world's

  auto* dot = engine_.Find("cube")->GetComponent<DotProductTest>();
  EXPECT_NEAR(dot->lookkNess, 0.5f, 1e-4f);

  // The back button leaves for the sandbox.
  ASSERT_TRUE(engine_.Find("BackButton")->GetComponent<engine::Button>()->Click());
  engine_.Step(1.0 / 60);
  EXPECT_EQ(engine_.activeScene().name, "Sandbox");
}

TEST_F(EditorDrawingScene, PlayWithoutTheEditorViewDrawsNothing) {
  Gizmos::Clear();
  engine_.RunFrames(5);
  EXPECT_TRUE(Gizmos::lines().empty());
  EXPECT_EQ(engine_.Find("frame/marker")->transform().localPosition(), engine::vec3{0.0f});
}

}  // namespace
