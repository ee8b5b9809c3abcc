#pragma once

#include <functional>
#include <vector>

#include "engine/engine.h"
#include "engine/gameobject.h"
#include "engine/log.h"
#include "stuntphysics/bus.h"
#include "stuntphysics/controls.h"
#include "stuntphysics/course.h"
#include "stuntphysics/world.h"

namespace stunt_test {

using stunt::Piece;
using K = stunt::Piece::Kind;

// One side-view scene: a world, a course laid from `pieces` and, when asked, a bus at its
// start. `extra` adds objects before the world object's hooks run.
class StuntScene {
 public:
  explicit StuntScene(std::vector<Piece> pieces, bool withBus = true, stunt::BusModel model = {},
                      std::function<void(engine::Engine&, StuntScene&)> extra = {}) {
    engine::Log::SetEchoToStderr(false);
    stunt::Controls::Reset();
    engine_.buildList().Add("t", [=, this](engine::Engine& e) {
      // The world steps after the bus has applied its controls.
      engine::GameObject& holder = e.CreateObject("world");
      world = &holder.AddComponent<stunt::World>();
      course = stunt::LayOut(pieces);
      stunt::BuildCourse(*world, course, holder, 0.9f);
      if (withBus) {
        bus = &stunt::Bus::Build(*world, e.CreateObject("bus"), model, {3.0f, 1.1f});
      }
      if (extra) extra(e, *this);
    });
    engine_.RequestLoad(0);
    engine_.Step(1.0 / 60.0);
  }

  engine::Engine& engine() { return engine_; }
  void Run(double seconds) { engine_.RunSeconds(seconds); }

  stunt::World* world = nullptr;
  stunt::Bus* bus = nullptr;
  stunt::Course course;

 private:
  engine::Engine engine_;
};

}  // namespace stunt_test
