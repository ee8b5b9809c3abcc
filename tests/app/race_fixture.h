#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "app/game.h"
#include "app/play_script.h"
#include "audio/audio_script.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "frontend/mode_selection.h"
#include "frontend/opponentselection_script.h"
#include "gamestate/race_setup.h"
#include "progress/keys.h"
#include "race/game_manager.h"
#include "race/trackinfo.h"
#include "race/waypoints_counter.h"
#include "vehicle/ai_driver.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/waypoint_route.h"

namespace race_test {

using RaceSetup = gamestate::RaceSetup;

// Counts the one-shots of each clip.
class CueRecorder : public engine::AudioBackend {
 public:
  void Play(const engine::AudioSource&, const engine::AudioClip&) override {}
  void PlayOneShot(const engine::AudioSource&, const engine::AudioClip& clip) override {
    heard.push_back(clip.name);
  }
  void Stop(const engine::AudioSource&) override {}
  int Count(std::string_view clip) const {
    int n = 0;
    for (const auto& h : heard) n += h == clip;
    return n;
  }
  std::vector<std::string> heard;
};

inline app::GameOptions Options(std::uint64_t seed, std::filesystem::path contentDir = {}) {
  app::GameOptions options;
  options.seed = seed;
  options.inMemorySettings = true;
  options.contentDir = std::move(contentDir);
  return options;
}

// The class-level state every race test starts from.
inline void ResetRaceStatics() {
  engine::Log::SetEchoToStderr(false);
  ModeSelection::ResetForTests();
  opponentselectionScript::ResetForTests();
  GameManager::ResetForTests();
  AudioScript::ResetForTests();
  AdManager::ResetForTests();
}

// The whole game, started at its first scene (the advertising manager stays for the run),
// then the race scene loaded with the race parameters of a setup.
class RaceTest : public ::testing::Test {
 protected:
  explicit RaceTest(std::uint64_t seed = 5, std::filesystem::path contentDir = {})
      : reset_(), game_(Options(seed, std::move(contentDir))) {
    engine::SetAudioBackend(&cues);
    game_.engine().RunFrames(2);
  }
  ~RaceTest() override {
    engine::SetAudioBackend(nullptr);
    ResetStatics();
  }

  static void ResetStatics() { ResetRaceStatics(); }

  engine::Engine& engine() { return game_.engine(); }
  app::Game& game() { return game_; }

  // Loads the race of a setup; the lineup is up afterwards.
  GameManager& StartRace(const RaceSetup& s) {
    EXPECT_TRUE(gamestate::LoadRace(s));
    Frames(2);
    return gm();
  }

  GameManager& gm() {
    GameManager* gm = GameManager::instance;
    EXPECT_NE(gm, nullptr);
    return *gm;
  }

  // Go, then the 5.2-second intro.
  void Go() {
    Click("GoButton");
    Seconds(5.25);
  }

  // Go and hold every bus where it stands, so that the test moves them.
  void GoAndHold() {
    Go();
    HoldAll();
  }
  void HoldAll() {
    gm().playerBus()->Freeze();
    for (auto* bus : gm().position_cars) bus->Freeze();
  }

  void Frames(int n) { engine().RunFrames(n); }
  void Seconds(double s) { engine().RunSeconds(s); }
  // Runs frames until `done` holds; false when `maxSeconds` pass first.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
    const int frames = static_cast<int>(maxSeconds * 60.0);
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      engine().Step(1.0 / 60.0);
    }
    return done();
  }

  void Click(std::string_view path) {
    engine::GameObject* o = engine().Find(path);
    ASSERT_NE(o, nullptr) << path;
    auto* button = o->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << path;
    ASSERT_TRUE(button->Click()) << path;
  }

  bool Active(std::string_view path) { return engine().Find(path) != nullptr; }

  // The text of the active label at `path`.
  std::string Text(std::string_view path) {
    engine::GameObject* o = engine().Find(path);
    if (o == nullptr) {
      std::string missing = "<";
      missing.append(path).append(" not shown>");
      return missing;
    }
    auto* label = o->GetComponent<engine::Text>();
    return label ? label->text : "<no label>";
  }

  // Result row i: name, bus, best lap, total time.
  std::vector<std::string> ResultRow(int i) {
    std::string row = "resultPositions[" + std::to_string(i) + "]/";
    return {Text(row + "nameTxt"), Text(row + "busNameTxt"), Text(row + "bestLapTxt"),
            Text(row + "totalTimeTxt")};
  }

  vehicle::AIDriver& Driver(int k) {
    return *gm().OpponentCars[k]->GetComponent<vehicle::AIDriver>();
  }
  vehicle::VehicleController& Opponent(int k) {
    return *gm().OpponentCars[k]->GetComponent<vehicle::VehicleController>();
  }
  WaypointsCounter& Counter() { return *gm().playerCounter(); }
  vehicle::WaypointRoute& Route() { return *gm().tracks[gm().trackNo]->trackWayPoints; }

  // Moves a bus onto route point `index` and lets one physics step see it there.
  void PutOnPoint(engine::GameObject& bus, int index) {
    bus.transform().SetPosition(Route().point(index));
    Frames(2);
  }
  // Takes the player's bus over every point still to pass in this lap, lap wrap included.
  void PlayerLap() {
    engine::GameObject& bus = gm().playerBus()->gameObject();
    for (int i = Counter().currentWaypoint; i < Route().size(); ++i) PutOnPoint(bus, i);
  }
  void OpponentLap(int k) {
    for (int i = Driver(k).currentWaypoint; i < Route().size(); ++i) {
      PutOnPoint(*gm().OpponentCars[k], i);
    }
  }
  // Sets how far each bus has come; counts are copied into the vehicle controllers each frame.
  void SetCounts(int player, const std::vector<int>& opponents) {
    Counter().totalWaypointPassed = player;
    for (std::size_t k = 0; k < opponents.size(); ++k) {
      Driver(static_cast<int>(k)).waypointsPassed = opponents[k];
    }
    Frames(2);
  }
  std::vector<std::string> Standings() {
    std::vector<std::string> names;
    for (auto* bus : gm().position_cars) names.push_back(bus->displayName);
    return names;
  }

  static int Cash() { return engine::Settings::GetInt(progress::kTotalEarning); }

  CueRecorder cues;
  engine::LogCapture log;

 private:
  struct Reset {
    Reset() { ResetStatics(); }
  } reset_;
  app::Game game_;
};

}  // namespace race_test
