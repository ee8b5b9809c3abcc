/*
 * Decides how a level ends and shows the bus's speed. The finish trigger and the crash check each
 * read the other's flag before setting their own, so when the two are linked the first to latch
 * decides the result. Neither flag is cleared here, so each object reports its ending once.
 */
#include "levelscreens/level_rules.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "levelscreens/gameplay_script.h"
#include "stuntphysics/bus.h"

void FinishPoint::OnTriggerEnter(engine::Collider& other) {
  engine::Rigidbody* body = other.attachedRigidbody();
  if (reached_ || body == nullptr || body->gameObject().GetComponent<stunt::Bus>() == nullptr) {
    return;
  }
  // Only a level still being played finishes; a bus rolling on behind the failed dialog
  // does not turn the failure into a win.
  if (GameplayScript::instance == nullptr || GameplayScript::isGameComplete) return;
  if (crashWatch != nullptr && crashWatch->crashed()) return;
  reached_ = true;
  engine::Log::Info("The bus is through the finish");
  GameplayScript::instance->ShowAdGameComplete();
}

void CrashWatch::FixedUpdate() {
  if (crashed_ || !GameplayScript::isGameStarted || GameplayScript::isGameComplete) return;
  if (finish != nullptr && finish->reached()) return;
  stunt::Bus* bus = nullptr;
  // The loop runs to the end, so with several active buses the last one in the list is watched.
  for (stunt::Bus* b : buses) {
    if (b != nullptr && b->isActiveAndEnabled()) bus = b;
  }
  if (bus == nullptr || GameplayScript::instance == nullptr) return;
  bool fallen = bus->position().y < fallenBelow;
  // Only unbroken time on the roof counts: a single step the right way up puts the sum back to
  // zero.
  onRoof_ = bus->upsideDown() ? onRoof_ + engine::Time::fixedDeltaTime() : 0.0f;
  if (fallen || onRoof_ >= kRoofSeconds) {
    crashed_ = true;
    engine::Log::Info(fallen ? "The bus fell out of the world" : "The bus is on its roof");
    GameplayScript::instance->ShowAdGamefail();
  }
}

void BusSpeedLabel::Update() {
  if (label_ == nullptr) label_ = gameObject().GetComponent<engine::Text>();
  if (label_ == nullptr) return;
  for (stunt::Bus* b : buses) {
    if (b != nullptr && b->isActiveAndEnabled()) {
      engine::vec2 v = b->velocity();
      // Takes metres per second: a velocity of (3, 4) has length 5, and 5 * 3.6 shows as 18 km/h.
      label_->Format("{} km/h", static_cast<int>(std::lround(std::hypot(v.x, v.y) * 3.6f)));
      return;
    }
  }
}
