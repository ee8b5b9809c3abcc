/*
 * Lets a play script work the player's controls in a stunt level and check how the level stands.
 * The commands write into the shared stunt::Controls::Player() and return at once; the effect
 * shows only when the script lets frames pass. Each one checks its words first and then that
 * LevelScene::current exists, except drive, which looks for the level first. ExpectLevel reads the
 * scene's dialogs, buses and ghost without changing them.
 */
#include "app/level_commands.h"

#include <charconv>
#include <string>

#include <fmt/format.h>

#include "app/play_script.h"
#include "app/race_commands.h"
#include "content/level_scene.h"
#include "engine/gameobject.h"
#include "levelscreens/best_run.h"
#include "levelscreens/gameplay_script.h"
#include "stuntphysics/bus.h"
#include "stuntphysics/controls.h"

namespace app {
namespace {

// Accepts the word only when all of it is a number inside lo to hi, both ends included. The two
// comparisons are also what turns away "nan", which from_chars can parse: every comparison with it
// is false. `value` may have been written even when the result is false.
bool ParseFloat(const std::string& text, float lo, float hi, float& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size() && value >= lo && value <= hi;
}

Outcome NoLevel() {
  return Outcome::CannotRun("no stunt level is running");
}

// Builds one command for any float field of Controls through a pointer to member, so throttle,
// brake and tilt differ only in name and range. The lambda keeps `name` as a bare pointer, so it
// must outlive the script; string literals do.
Command Pedal(const char* name, float stunt::Controls::*field, float lo, float hi) {
  return [=](const Words& w) {
    float value = 0.0f;
    if (w.size() != 1 || !ParseFloat(w[0], lo, hi, value)) {
      return Outcome::CannotRun(fmt::format("usage: {} X, X from {} to {}", name, lo, hi));
    }
    if (content::LevelScene::current == nullptr) return NoLevel();
    stunt::Controls::Player().*field = value;
    return Outcome::Ok();
  };
}

Outcome Joystick(const Words& w) {
  float x = 0.0f;
  float y = 0.0f;
  if (w.size() != 2 || !ParseFloat(w[0], -1, 1, x) || !ParseFloat(w[1], -1, 1, y)) {
    return Outcome::CannotRun("usage: joystick X Y, each from -1 to 1");
  }
  if (content::LevelScene::current == nullptr) return NoLevel();
  stunt::Controls::Player().joystick = {x, y};
  return Outcome::Ok();
}

Outcome Nitro(const Words& w) {
  if (w.size() != 1 || (w[0] != "on" && w[0] != "off")) {
    return Outcome::CannotRun("usage: nitro on|off");
  }
  if (content::LevelScene::current == nullptr) return NoLevel();
  stunt::Controls::Player().nitro = w[0] == "on";
  return Outcome::Ok();
}

// The same word serves both kinds of play: with no stunt level running, the arguments go unchanged
// to RaceDrive, which does its own checking.
Outcome Drive(const Words& w) {
  if (content::LevelScene::current == nullptr) return RaceDrive(w);
  if (w.size() != 1 || (w[0] != "on" && w[0] != "off")) {
    return Outcome::CannotRun("usage: drive on|off");
  }
  stunt::Controls::Player().autopilot = w[0] == "on";
  return Outcome::Ok();
}

// Gives the first enabled bus or null. The caller must already know that LevelScene::current is
// set.
stunt::Bus* ShownBus() {
  for (stunt::Bus* b : content::LevelScene::current->buses) {
    if (b->isActiveAndEnabled()) return b;
  }
  return nullptr;
}

// A well-formed check that does not hold is Failed; a malformed one, or one with no level to ask,
// is CannotRun.
Outcome ExpectLevel(const Words& w) {
  if (content::LevelScene::current == nullptr) return NoLevel();
  GameplayScript* g = content::LevelScene::current->gameplay;
  auto shown = [](engine::GameObject* o) { return o != nullptr && o->activeInHierarchy(); };
  // The dialogs are asked before the static flags, so an open result dialog decides the state even
  // while the flags still say the level runs.
  std::string state = shown(g->GameCompleteDialog) ? "complete"
                      : shown(g->GameFailDialog)   ? "failed"
                      : GameplayScript::isGameStarted && !GameplayScript::isGameComplete
                          ? "running"
                          : "waiting";
  // "waiting" can be reported as the state found, but a script cannot ask for it: that word falls
  // through to the usage text.
  if (w.size() == 1 && (w[0] == "complete" || w[0] == "failed" || w[0] == "running")) {
    if (state == w[0]) return Outcome::Ok(fmt::format("level {}", state));
    return Outcome::Failed(fmt::format("the level is {}", state));
  }
  if (w.size() == 4 && w[0] == "bus" && w[1] == "x" && (w[2] == ">" || w[2] == "<")) {
    float limit = 0.0f;
    if (!ParseFloat(w[3], -1e6f, 1e6f, limit)) return Outcome::CannotRun("not a number: " + w[3]);
    stunt::Bus* bus = ShownBus();
    if (bus == nullptr) return Outcome::Failed("no bus is shown");
    float x = bus->position().x;
    bool ok = w[2] == ">" ? x > limit : x < limit;
    return ok ? Outcome::Ok(fmt::format("bus at x {:.1f}", x))
              : Outcome::Failed(fmt::format("bus at x {:.1f}", x));
  }
  if (w.size() == 2 && w[0] == "ghost" &&
      (w[1] == "ahead" || w[1] == "behind" || w[1] == "beside")) {
    const GhostRider* ghost = content::LevelScene::current->ghost;
    if (ghost == nullptr || !ghost->shown()) {
      return Outcome::Failed("no ghost is shown");
    }
    stunt::Bus* bus = ShownBus();
    if (bus == nullptr) return Outcome::Failed("no bus is shown");
    // Within half a metre either way the two are side by side.
    constexpr float kBeside = 0.5f;
    // Positive when the ghost is further along x. A ghost at 12.3 and a bus at 10.0 give a lead of
    // 2.3, "ahead"; a lead of exactly 0.5 is still "beside".
    const float lead = ghost->pose().x - bus->position().x;
    const std::string_view side = lead > kBeside ? "ahead" : lead < -kBeside ? "behind" : "beside";
    const std::string where = side == "beside"
                                  ? fmt::format("the ghost beside the bus ({:+.2f} m)", lead)
                                  : fmt::format("the ghost {:.1f} m {}", std::abs(lead), side);
    return side == w[1] ? Outcome::Ok(where) : Outcome::Failed(where);
  }
  return Outcome::CannotRun(
      "usage: expect level complete|failed|running, expect level bus x >|< N, "
      "expect level ghost ahead|behind|beside");
}

}  // namespace

void AddLevelCommands(PlayScript& script) {
  script.AddCommand("throttle", Pedal("throttle", &stunt::Controls::throttle, 0, 1));
  script.AddCommand("brake", Pedal("brake", &stunt::Controls::brake, 0, 1));
  script.AddCommand("tilt", Pedal("tilt", &stunt::Controls::tilt, -1, 1));
  script.AddCommand("joystick", Joystick);
  script.AddCommand("nitro", Nitro);
  script.AddCommand("drive", Drive);
  script.AddExpectation("level", ExpectLevel);
}

}  // namespace app
