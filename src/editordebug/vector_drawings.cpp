/*
 * Works out dot products between scene objects each time the debug shapes are drawn, and shows
 * some of them as coloured lines or a moved child. Each script's Info() describes the fields a
 * scene file may set, and RegisterScripts passes those descriptions to the registry, which has to
 * happen before a scene naming one is built.
 */
#include "editordebug/vector_drawings.h"

#include <string>
#include <variant>
#include <vector>

#include "engine/render.h"
#include "engine/transform.h"

namespace {

engine::vec2 Flat(engine::vec3 v) {
  return {v.x, v.y};
}

engine::vec3 OnPlane(engine::vec2 v) {
  return {v.x, v.y, 0.0f};
}

// A zero vector stays zero: an object on top of its observer has no direction.
engine::vec2 Normalised(engine::vec2 v) {
  // Lengths up to 1e-6 count as zero, which keeps the division from giving infinities or NaN.
  float length = glm::length(v);
  return length > 1e-6f ? v / length : engine::vec2{0.0f};
}

engine::vec3 Normalised(engine::vec3 v) {
  float length = glm::length(v);
  return length > 1e-6f ? v / length : engine::vec3{0.0f};
}

}  // namespace

void DotProductTest::OnDrawGizmos() {
  if (otherCube == nullptr) return;
  // Both vectors have unit length, so this is the cosine of the angle between them in all three
  // dimensions: 1 for the same way, 0 at right angles, -1 for opposite ways.
  lookkNess = glm::dot(Normalised(transform().forward()), Normalised(otherCube->forward()));
}

void LookatRadial::OnDrawGizmos() {
  if (player == nullptr) return;
  engine::vec2 from = Flat(player->position());
  engine::vec2 d = Normalised(Flat(transform().position()) - from);
  engine::vec2 r = Flat(player->right());
  // With right at (1, 0) and this object 3 across and 4 up from the player, d is (0.6, 0.8) and
  // the product 0.6: green for a threshold of 0.5, red for 0.7. An object on top of the player
  // gives 0, which is still green at the default threshold of 0.
  engine::Gizmos::color =
      r.x * d.x + r.y * d.y >= presisness ? editordebug::kGreen : editordebug::kRed;
  engine::Gizmos::DrawLine(OnPlane(from), OnPlane(from + d));
  engine::Gizmos::color = editordebug::kYellow;
  engine::Gizmos::DrawLine(OnPlane(from), OnPlane(from + r));
}

void SpaceTransform::OnDrawGizmos() {
  engine::vec2 p = Flat(transform().position());
  engine::vec2 r = Flat(transform().right());
  engine::vec2 u = Flat(transform().up());
  auto axes = [](engine::vec2 at, engine::vec2 x, engine::vec2 y) {
    // The colour is shared state that stays until it is set again, so each shape sets its own
    // first.
    engine::Gizmos::color = editordebug::kRed;
    engine::Gizmos::DrawRay(OnPlane(at), OnPlane(x));
    engine::Gizmos::color = editordebug::kGreen;
    engine::Gizmos::DrawRay(OnPlane(at), OnPlane(y));
    engine::Gizmos::color = editordebug::kWhite;
  };
  axes(p, r, u);
  axes({0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f});
  engine::Gizmos::color = editordebug::kCyan;
  engine::Gizmos::DrawWireSphere(OnPlane(worldSpacePoint), 0.1f);
  if (childTransform == nullptr) return;
  engine::vec2 w = worldSpacePoint - p;
  // The dot products are the offset's lengths along the two axes. For an object at (2, 1) turned a
  // quarter left, r is (0, 1) and u is (-1, 0); the point (2, 4) gives w = (0, 3) and so a local
  // position of (3, 0).
  childTransform->SetLocalPosition({glm::dot(w, r), glm::dot(w, u), 0.0f});
}

const engine::ScriptInfo& DotProductTest::Info() {
  static const engine::ScriptInfo info = engine::DescribeScript<DotProductTest>("DotProductTest")
                                             .Field("otherCube", &DotProductTest::otherCube)
                                             .Field("lookkNess", &DotProductTest::lookkNess)
                                             .Done();
  return info;
}

const engine::ScriptInfo& LookatRadial::Info() {
  static const engine::ScriptInfo info = engine::DescribeScript<LookatRadial>("LookatRadial")
                                             .Field("presisness", &LookatRadial::presisness)
                                             .Field("player", &LookatRadial::player)
                                             .Done();
  return info;
}

const engine::ScriptInfo& SpaceTransform::Info() {
  // The lambda runs once, on the first call, because the point's own setter has to be added after
  // Done().
  static const engine::ScriptInfo info = [] {
    engine::ScriptInfo described = engine::DescribeScript<SpaceTransform>("SpaceTransform")
                                       .Field("childTransform", &SpaceTransform::childTransform)
                                       .Done();
    // A point is written as a list of two numbers.
    described.fields.push_back(
        {"worldSpacePoint", engine::FieldKind::Floats,
         [](engine::Script& s, const engine::FieldValue& value) -> std::string {
           const auto& xy = std::get<std::vector<float>>(value);
           // A list of any other length returns this message and leaves the point as it was; an
           // empty string reports no problem.
           if (xy.size() != 2) return "a point takes two numbers";
           static_cast<SpaceTransform&>(s).worldSpacePoint = {xy[0], xy[1]};
           return {};
         }});
    return described;
  }();
  return info;
}

const engine::ScriptInfo& VectorsTest::Info() {
  static const engine::ScriptInfo info = engine::DescribeScript<VectorsTest>("VectorsTest")
                                             .Field("at", &VectorsTest::at)
                                             .Field("radius", &VectorsTest::radius)
                                             .Done();
  return info;
}

namespace editordebug {

void RegisterScripts() {
  engine::ScriptRegistry::Add(DotProductTest::Info());
  engine::ScriptRegistry::Add(LookatRadial::Info());
  engine::ScriptRegistry::Add(SpaceTransform::Info());
  engine::ScriptRegistry::Add(VectorsTest::Info());
}

}  // namespace editordebug
