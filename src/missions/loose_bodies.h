#pragma once

#include "engine/script.h"
#include "engine/script_info.h"

namespace engine {
class Collider;
}

// Barriers stand still until something touches them; then physics has them.
class CollisionDetection : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();
  static constexpr const char* kBarrierTag = "barrier";

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};

// Footballs stand still until the bus, or something already moving, touches them.
class items : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();
  static constexpr const char* kFootballTag = "football";
  static constexpr const char* kVehicleTag = "gadi";

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};
