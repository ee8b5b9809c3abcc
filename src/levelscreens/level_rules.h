#pragma once

#include <vector>

#include "engine/script.h"

namespace engine {
class Text;
}
namespace stunt {
class Bus;
}

// What ends a level on the course: its finish point, and a crash (the bus on its roof for two
// seconds, or fallen out of the world). Both go through the play screen's delayed endings.
class CrashWatch;

class FinishPoint : public engine::Script {
 public:
  CrashWatch* crashWatch = nullptr;  // a bus that has crashed does not finish as well
  void OnTriggerEnter(engine::Collider& other) override;
  bool reached() const { return reached_; }

 private:
  bool reached_ = false;
};

class CrashWatch : public engine::Script {
 public:
  static constexpr float kRoofSeconds = 2.0f;

  std::vector<stunt::Bus*> buses;  // the level's buses; the one shown is watched
  FinishPoint* finish = nullptr;   // past the finish, a crash no longer counts
  float fallenBelow = -30.0f;      // a bus lower than this has left the world

  bool crashed() const { return crashed_; }
  void FixedUpdate() override;

 private:
  float onRoof_ = 0.0f;
  bool crashed_ = false;
};

// The speed meter of a level: the shown bus's speed in km/h.
class BusSpeedLabel : public engine::Script {
 public:
  std::vector<stunt::Bus*> buses;
  void Update() override;

 private:
  engine::Text* label_ = nullptr;
};
