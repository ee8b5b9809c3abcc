/*
 * Shows the player the way: a button press reveals a path object, and a strip's texture is shifted
 * each frame so that its arrows appear to move.
 */
#include "missions/path_markers.h"

#include "engine/gameobject.h"
#include "engine/render.h"
#include "engine/time.h"

// Only ever shows the path; in the ticket mission, hiding a path is done by ChallanPositionScript.
void TestScript::buttonClicked() {
  if (path) path->SetActive(true);
}

void movethearrow::Start() {
  // Looked up once and kept, so replacing quadGameObject after Start has no effect on what
  // scrolls.
  if (quadGameObject) quadRenderer = quadGameObject->GetComponent<engine::Renderer>();
}

void movethearrow::Update() {
  // The offset comes from the total time instead of being added up per frame, so the frame rate
  // does not change the pace. At -0.5, three seconds give -1.5.
  if (quadRenderer == nullptr) return;
  // Game time, so the arrows stand still while the game is frozen.
  quadRenderer->material.mainTextureOffset = {
      static_cast<float>(engine::Time::time()) * scrollSpeed, 0.0f};
}

const engine::ScriptInfo& TestScript::Info() {
  static const engine::ScriptInfo info = engine::DescribeScript<TestScript>("TestScript")
                                             .Field("path", &TestScript::path)
                                             .Handler("buttonClicked", &TestScript::buttonClicked)
                                             .Done();
  return info;
}

const engine::ScriptInfo& movethearrow::Info() {
  static const engine::ScriptInfo info = engine::DescribeScript<movethearrow>("movethearrow")
                                             .Field("quadGameObject", &movethearrow::quadGameObject)
                                             .Field("scrollSpeed", &movethearrow::scrollSpeed)
                                             .Done();
  return info;
}
