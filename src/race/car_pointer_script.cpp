#include "race/car_pointer_script.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/gameobject.h"
#include "engine/transform.h"
#include "race/game_manager.h"

namespace {

const engine::quat kQuarterTurn = engine::AngleAxis(90.0f, engine::kForward);
const engine::quat kNoTurn{1.0f, 0.0f, 0.0f, 0.0f};
// The turn of a tilt of -0 degrees, which is what a marker with no tilt reads back.
const engine::quat kNoTilt{1.0f, -0.0f, -0.0f, -0.0f};

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Whether a turn is (w, x, x, w), to the bit, with no zero part and nothing not finite.
bool Paired(const engine::quat& t) {
  const bool paired = std::bit_cast<std::uint32_t>(t.x) == std::bit_cast<std::uint32_t>(t.y) &&
                      std::bit_cast<std::uint32_t>(t.w) == std::bit_cast<std::uint32_t>(t.z);
  return paired && t.w != 0.0f && t.x != 0.0f && std::isfinite(t.w) && std::isfinite(t.x);
}

bool FiniteNotZero(float v) {
  return std::isfinite(v) && v != 0.0f;
}

// heading x tilt x quarter turn. With no tilt, (1, -0, -0, -0), a heading (c, 0, s, 0) and the
// quarter turn (c', 0, 0, s'), every product in a part but one has a zero factor: the first
// product keeps c and s, with zeros of some sign beside them, and each part of the second is
// one product plus zeros, which leave it as it is when it is not zero itself.
engine::quat MarkerTurn(const engine::quat& heading, const engine::quat& tilt) {
  const engine::quat& q = kQuarterTurn;
  if (SameBits(tilt, kNoTilt) && heading.x == 0.0f && heading.z == 0.0f &&
      FiniteNotZero(heading.w) && FiniteNotZero(heading.y) && q.x == 0.0f && q.y == 0.0f &&
      FiniteNotZero(q.w) && FiniteNotZero(q.z)) {
    const engine::quat turn(heading.w * q.w, heading.y * q.z, heading.y * q.w, heading.w * q.z);
    if (turn.w != 0.0f && turn.x != 0.0f && turn.y != 0.0f && turn.z != 0.0f) return turn;
  }
  return heading * tilt * kQuarterTurn;
}

}  // namespace

bool MapMarkerPose::TiltReadsAsNone(const engine::Transform& marker,
                                    const engine::Transform* parent, bool parentStill) const {
  // The marker still has the turn it was given, under no parent or one not turned at all, and
  // that turn is heading x no tilt x quarter turn: (w, x, x, w) with no zero part. Normalising
  // scales both pairs alike, the parent's identity and its inverse leave parts that are not
  // zero as they are, so the rotation read back is (w', x', x', w') as well. Its x tilt then
  // reads asin(-2 (x' w' - w' x')): the two products are the same bits, and the tilt is -0.
  if (!parentStill || !SameBits(marker.localRotation(), localTurn_)) return false;
  return (parent == nullptr || SameBits(parentTurn_, kNoTurn)) && turnPaired_;
}

void MapMarkerPose::Follow(engine::Transform& marker, const engine::GameObject* bus, float height) {
  if (bus == nullptr) return;
  const engine::Transform& b = bus->transform();
  const engine::vec3 p = b.position();
  const engine::vec3 at{p.x, height, p.z};
  // Setting the place or the rotation a marker already has, under a parent that did not move,
  // would change nothing, not even what the marker keeps of its world pose: a bus between
  // physics steps, or standing, leaves its marker alone.
  const engine::Transform* parent = marker.parent();
  const engine::vec3 parentAt = parent != nullptr ? parent->position() : engine::vec3{0.0f};
  const engine::quat parentTurn = parent != nullptr ? parent->rotation() : engine::kIdentity;
  const bool parentStill = known_ && parent == parent_ && SameBits(parentAt, parentAt_) &&
                           SameBits(parentTurn, parentTurn_);
  // The last follow changed no turn, and everything it read is as it was: this one would read
  // the same, work out the same and change nothing either.
  if (settled_ && parentStill && SameBits(at, at_) && SameBits(marker.localPosition(), localAt_) &&
      SameBits(marker.localRotation(), localTurn_) && SameBits(b.rotation(), busSeen_)) {
    return;
  }
  if (!parentStill || !SameBits(at, at_) || !SameBits(marker.localPosition(), localAt_)) {
    marker.SetPosition(at);
    at_ = at;
    localAt_ = marker.localPosition();
  }
  // The same turn as setting the angles (tilt, heading, 90), in the same order of products.
  // Each angle is read again only when the rotation it is read from changed, bit for bit.
  bool turned = !known_;
  if (known_ && TiltReadsAsNone(marker, parent, parentStill)) {
    if (std::bit_cast<std::uint32_t>(tilt_) != std::bit_cast<std::uint32_t>(-0.0f)) {
      tilt_ = -0.0f;
      tiltTurn_ = engine::AngleAxis(tilt_, engine::kRight);
      ownKnown_ = false;  // the tilt is no longer the one read from ownSeen_
      turned = true;
    }
  } else if (const engine::quat own = marker.rotation();
             turned || !ownKnown_ || !SameBits(own, ownSeen_)) {
    ownSeen_ = own;
    ownKnown_ = true;
    const float tilt = engine::EulerPitch(own);
    if (turned || std::bit_cast<std::uint32_t>(tilt) != std::bit_cast<std::uint32_t>(tilt_)) {
      tilt_ = tilt;
      tiltTurn_ = engine::AngleAxis(tilt, engine::kRight);
      turned = true;
    }
  }
  const engine::quat busTurn = b.rotation();
  if (turned || !SameBits(busTurn, busSeen_)) {
    busSeen_ = busTurn;
    headingTurn_ = engine::AngleAxis(b.yaw(), engine::kUp);
    turned = true;
  }
  if (turned) {
    turn_ = MarkerTurn(headingTurn_, tiltTurn_);
    turnPaired_ = Paired(turn_);
  }
  settled_ = !turned && parentStill && SameBits(marker.localRotation(), localTurn_);
  if (!settled_) {
    marker.SetRotation(turn_);
    localTurn_ = marker.localRotation();
  }
  parent_ = parent;
  parentAt_ = parentAt;
  parentTurn_ = parentTurn;
  known_ = true;
}

void CarPointerScript::Start() {
  GameManager* gm = GameManager::instance;
  if (gm != nullptr && gm->selectedCar >= 0 &&
      gm->selectedCar < static_cast<int>(gm->Cars.size())) {
    SelectedCar = gm->Cars[gm->selectedCar];
  }
}

void CarPointerScript::Update() {
  pose_.Follow(transform(), SelectedCar, kHeight);
}
