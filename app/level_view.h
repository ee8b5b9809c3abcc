#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/window/canvas.h"
#include "app/window/sound.h"
#include "engine/math.h"

namespace content {
struct LevelScene;
}
class CrashWatch;
class GhostRider;
namespace engine {
class Renderer;
class Transform;
}  // namespace engine
namespace stunt {
class Body2D;
class Bus;
}  // namespace stunt

namespace app::window {

// The stunt levels seen from the side: the chosen environment's sky and three layers of
// scenery behind, the course as filled ground with its ramps, gaps, loops, half-pipes and
// tubes, the start and finish gates, the bus, the loose bodies, the people of the on-foot
// mission and the dust and sparks. The camera follows the bus (or the character on foot)
// and is the window's alone: it changes nothing of the game.
class LevelView {
 public:
  // Draws the running level and gives its sounds to `sound` (if any); false, drawing
  // nothing, when no level is running.
  bool Draw(const Canvas& canvas, Sound* sound);
  const EngineNote& engine() const { return note_; }
  // Over the level's failed dialog, what failed: the clock ran out, the bus crashed on its
  // roof, or it fell off the course.
  enum class Failure { None, Time, Crash, Fall };
  Failure failure() const;
  void DrawFailMark(const Canvas& canvas) const;
  // Day 1, dusk 2, night 3: the environment last chosen.
  static int Environment();
  // A little picture of environment 1..3: its sky, sun or moon, hills and ground.
  static void DrawPreview(Painter& paint, const Rect& box, int environment);

  // Where the camera puts a world point on the screen this frame.
  SDL_FPoint ToScreen(engine::vec2 p) const {
    return {sx_ + (p.x - centre_.x) * scale_, sy_ - (p.y - centre_.y) * scale_};
  }

 private:
  struct Pit {
    engine::vec2 left, right;  // the lips either side
  };
  struct Span {
    float from, to;
  };
  struct Tube {
    std::vector<engine::vec2> roof;
    std::vector<float> floor;  // the ground under each roof point
  };
  struct BusParts {
    const stunt::Bus* bus = nullptr;
    std::uint64_t id = 0;
    const engine::Transform* wheel[2] = {nullptr, nullptr};
    const stunt::Body2D* wheelBody[2] = {nullptr, nullptr};
  };
  struct Loose {
    const stunt::Body2D* body = nullptr;
    bool released = false;
  };
  // A seesaw's plank or a lift's deck, drawn where the physics has it this frame.
  struct Moving {
    const engine::Transform* transform = nullptr;
    engine::vec2 size{0.0f};
    bool lift = false;
    float ground = 0.0f;  // the ground's level under its pivot, or either side of its pit
    float reach = 0.0f;   // a lift: how far it rises and sinks about that level
  };
  struct Particle {
    engine::vec2 at{0.0f}, velocity{0.0f};
    float life = 0.0f, age = 0.0f, size = 0.0f;
    SDL_Color colour{};
    bool spark = false;
  };

  void Prepare(const content::LevelScene& level);
  void Follow(const content::LevelScene& level, const stunt::Bus* bus, float dt,
              const Canvas& canvas);
  void Happenings(const content::LevelScene& level, const stunt::Bus* bus, float dt, Sound* sound);
  void Emit(engine::vec2 at, engine::vec2 velocity, float life, float size, SDL_Color c,
            bool spark);

  void DrawSky(const Canvas& canvas) const;
  void DrawScenery(const Canvas& canvas) const;
  void DrawGround(const Canvas& canvas, const content::LevelScene& level) const;
  void DrawStructures(const Canvas& canvas, const content::LevelScene& level) const;
  void DrawGate(const Canvas& canvas, float x, float ground, bool finish) const;
  void DrawMoving(const Canvas& canvas) const;
  void DrawLoose(const Canvas& canvas, const content::LevelScene& level) const;
  void DrawBus(const Canvas& canvas, const stunt::Bus& bus) const;
  // The best run's bus, see-through and pale.
  void DrawGhost(const Canvas& canvas, const GhostRider& ghost) const;
  void DrawPeople(const Canvas& canvas, const content::LevelScene& level) const;
  void DrawParticles(const Canvas& canvas) const;

  // Built once a level: what the course holds, in the window's terms.
  const content::LevelScene* prepared_ = nullptr;
  const CrashWatch* crashWatch_ = nullptr;
  std::uint64_t preparedId_ = 0;
  std::vector<Pit> pits_;
  std::vector<Span> pipes_;  // the half-pipes
  struct Bumps {
    float from, to, spacing;
  };
  std::vector<Bumps> bumps_;  // the bumpy stretches
  std::vector<Tube> tubes_;
  std::vector<Span> tubeSpans_;
  std::vector<BusParts> parts_;
  std::vector<Loose> loose_;
  std::vector<Moving> moving_;
  const engine::Renderer* arrows_ = nullptr;  // the way to the ticket point, once revealed
  float startGround_ = 0.0f, startGateGround_ = 0.0f, finishGround_ = 0.0f;
  float surfaceLow_ = 0.0f;

  // The camera.
  engine::vec2 centre_{0.0f};
  float scale_ = 26.0f, sx_ = 0.0f, sy_ = 0.0f;
  float viewHeight_ = 24.0f;
  float groundLow_ = 0.0f;
  engine::vec2 lead_{0.0f};
  double lastTime_ = -1.0;
  int environment_ = 1;

  // What the bus did last frame, for thuds, dust and the engine.
  const stunt::Bus* lastBus_ = nullptr;
  bool wasGrounded_ = true;
  bool wasUpsideDown_ = false;
  float airborne_ = 0.0f;
  engine::vec2 lastVelocity_{0.0f};
  float finishedFor_ = -1.0f;
  EngineNote note_;

  std::array<Particle, 320> particles_{};
  std::size_t nextParticle_ = 0;
  std::uint32_t seed_ = 12345u;
};

}  // namespace app::window
