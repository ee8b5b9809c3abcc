// Prints a fingerprint of a set of whole headless races: for each race the frames it took,
// a hash of every active object's pose and every label's text over all its frames, and the
// final standings. Speed work must leave this output unchanged byte for byte: the ctest test
// race_fingerprint compares it with race_fingerprint.expected.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/game.h"
#include "bench/race_start.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "race/game_manager.h"
#include "vehicle/vehicle_controller.h"

namespace {

// Runs the listed races one after another in a single game, stepping each at a fixed 1/60 s until
// its result panel becomes active. LoadRace starts a race with the player's bus driving itself,
// HashFrame folds each stepped frame into one running hash, and RunCase prints the totals. Because
// the game object is shared, the order of the cases is part of the run. The exit code is nonzero
// if a race fails to start or to finish.
constexpr double kFrame = 1.0 / 60.0;

// Every track, every race type, few and many rivals, each difficulty, several buses.
gamestate::RaceSetup Case(int trackNo, int opponents, int laps, const char* raceType,
                          const char* difficulty, int vehicle) {
  return {.trackNo = trackNo,
          .laps = laps,
          .opponents = opponents,
          .raceType = raceType,
          .difficulty = difficulty,
          .vehicle = vehicle};
}
const gamestate::RaceSetup kCases[] = {
    Case(1, 7, 3, "circuit", "Medium", 6),     Case(2, 7, 3, "circuit", "Hard", 1),
    Case(3, 3, 2, "circuit", "Easy", 2),       Case(4, 7, 2, "knockout", "Medium", 3),
    Case(5, 5, 1, "elimination", "Hard", 4),   Case(6, 7, 2, "checkpoint", "Easy", 5),
    Case(1, 1, 1, "circuit", "Hard", 0),       Case(2, 4, 2, "knockout", "Easy", 6),
    Case(3, 7, 1, "elimination", "Medium", 2), Case(4, 2, 3, "checkpoint", "Hard", 1),
    Case(5, 7, 3, "circuit", "Easy", 5),       Case(6, 6, 1, "circuit", "Medium", 3),
};

// Running 64-bit hash: each byte is xored in, then multiplied through with unsigned wraparound, so
// the result depends on the order of the bytes as well as their values.
class Fnv {
 public:
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ull;
  }
  // Hashes the bit pattern, not the numeric value, so even a last-bit rounding change shows; 0.0
  // and -0.0 hash differently too.
  void Float(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Bytes(&bits, sizeof bits);
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 1469598103934665603ull;
};

// Objects are hashed in the engine's list order, so reordering that list changes the fingerprint
// even when every pose stays the same.
void HashFrame(const engine::Engine& engine, Fnv& hash) {
  for (const auto& o : engine.objects()) {
    if (!o->activeInHierarchy()) continue;
    const engine::Transform& t = o->transform();
    const engine::vec3 p = t.localPosition();
    const engine::quat q = t.localRotation();
    for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) hash.Float(f);
    if (const auto* text = o->GetComponent<engine::Text>()) {
      hash.Bytes(text->text.data(), text->text.size());
    }
  }
}

int RunCase(app::Game& game, const gamestate::RaceSetup& c) {
  GameManager* gm = bench::LoadRace(game, c, true);
  if (gm == nullptr || gm->resultpanel == nullptr) {
    std::printf("track %d %s: the race did not start\n", c.trackNo, c.raceType.c_str());
    return 1;
  }

  Fnv hash;
  int frames = 0;
  const double start = engine::Time::time();
  const engine::GameObject& result = *gm->resultpanel;
  // The cap is 60 * 900 = 54000 frames, 900 s of game time, so a race that never ends cannot hang
  // the run.
  for (; frames < 60 * 900 && !result.activeInHierarchy(); ++frames) {
    game.engine().Step(kFrame);
    HashFrame(game.engine(), hash);
  }
  // Time is printed as a difference from the race's start. Dereferencing vehicle relies on Case
  // having set it.
  std::printf("track %d, %d rivals, %d laps, %s, %s, bus %d: %d frames, %.4f s, hash %016llx\n",
              c.trackNo, c.opponents, c.laps, c.raceType.c_str(), c.difficulty.c_str(), *c.vehicle,
              frames, engine::Time::time() - start, static_cast<unsigned long long>(hash.value()));
  for (const vehicle::VehicleController* bus : gm->position_cars) {
    const engine::vec3 p = bus->transform().position();
    std::printf("  %s at %.5f %.5f %.5f\n", bus->gameObject().name.c_str(), p.x, p.y, p.z);
  }
  // An inactive panel here means the loop hit its cap; the lines above are printed regardless.
  return result.activeInHierarchy() ? 0 : 1;
}

}  // namespace

int main() {
  engine::Log::SetEchoToStderr(false);
  app::GameOptions options;
  options.seed = 3;
  options.inMemorySettings = true;
  app::Game game(options);
  int failed = 0;
  // Failures are summed, so one bad race doesn't keep the later ones from running.
  for (const gamestate::RaceSetup& c : kCases) failed += RunCase(game, c);
  return failed == 0 ? 0 : 1;
}
