/*
 * Counts the waypoints and laps of the bus it sits on and turns them into race events. Each
 * physics step tests the current waypoint; passing the route's last one completes a lap, which
 * reopens the gates, is reported to the race type's rule and is timed. The race's last lap starts
 * the finishing sequence. Checkpoint gates arrive separately, as trigger volumes.
 * GameManager::instance is read once, in Start; if it is null then, laps are still counted but
 * nothing follows from them.
 */
#include "race/waypoints_counter.h"

#include "audio/audio_script.h"
#include "engine/gameobject.h"
#include "engine/physics.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "gamestate/race_state.h"
#include "race/game_manager.h"
#include "race/trackinfo.h"
#include "vehicle/driving.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/waypoint_route.h"

namespace {

constexpr int kTournament = gamestate::RaceParameters::kTournament;

void Cue(void (AudioScript::*cue)()) {
  if (AudioScript::instance != nullptr) (AudioScript::instance->*cue)();
}

void Show(engine::GameObject* object, bool shown) {
  if (object != nullptr) object->SetActive(shown);
}

}  // namespace

void WaypointsCounter::Start() {
  b_time[0] = 0;
  gm = GameManager::instance;
  bus_ = gameObject().GetComponent<vehicle::VehicleController>();
}

void WaypointsCounter::FixedUpdate() {
  if (waypointsContainer == nullptr || waypointsContainer->size() == 0) return;
  // Only the current waypoint is tested, so one that was missed holds up the lap until the bus
  // passes it.
  if (!vehicle::PassTest(transform(), waypointsContainer->point(currentWaypoint),
                         static_cast<float>(nextWaypointPassRadius))) {
    return;
  }
  ++currentWaypoint;
  ++totalWaypointPassed;
  // Runs before the wrap below, so currentWaypoint can equal the route's size here.
  if (bus_ != nullptr) bus_->SyncWaypoints();
  if (currentWaypoint < waypointsContainer->size()) return;
  currentWaypoint = 0;
  ++lap;
  if (gm == nullptr) return;
  if (gm->lapsOutOf != nullptr) gm->lapsOutOf->Format("Lap {}/{}", lap, gm->lapToComplete);
  // Comes before the finish, so the last lap is reported and timed too.
  increaseOverAllLap();
  if (lap >= gm->lapToComplete) LapsCompleted();
}

// Expects lap to be raised already: it is the number of the lap just completed. trackNo must be a
// valid index into tracks.
void WaypointsCounter::increaseOverAllLap() {
  // Every gate can be passed again in the new lap.
  for (engine::GameObject* gate : gm->tracks[gm->trackNo]->checkpoints) {
    if (gate->transform().childCount() > 0) {
      gate->transform().GetChild(0).gameObject().SetActive(true);
    }
  }
  const int clock = gm->ClockTicks();
  gm->rule().LapCompleted(*gm, lap);
  // In a 3-lap race this holds on completing lap 2. In a 2-lap race it holds after lap 1 and takes
  // the place of the second-lap cue; a 1-lap race gets neither.
  if (gm->lapToComplete == lap + 1) {
    gm->ShowMessage("FINAL LAP");
    Cue(&AudioScript::PlayfinallapSound);
  } else if (lap == 1 && gm->lapToComplete != 1) {
    Cue(&AudioScript::PlaysecondlapSound);
  }
  // The table has room for three laps; later laps are not timed.
  if (lap < static_cast<int>(b_time.size())) {
    int before = 0;
    for (int n = 0; n < lap; ++n) before += b_time[n];
    // The clock runs on across laps, so earlier laps are taken off: laps ending at ticks 3600 and
    // 7500 are stored as 3600 and 3900.
    b_time[lap] = clock - before;
  }
}

void WaypointsCounter::OnTriggerEnter(engine::Collider& other) {
  if (other.tag() != "checkpoint") return;
  if (gm != nullptr) gm->rule().GatePassed(*gm, other.gameObject());
  Cue(&AudioScript::PlayCheckpointSound);
  // Stays off until the next completed lap, so a gate counts once a lap under any rule.
  other.gameObject().SetActive(false);
  // The gate's effect starts over.
  if (engine::Transform* gate = other.transform().parent();
      gate != nullptr && gate->childCount() > 1) {
    engine::GameObject& effect = gate->GetChild(1).gameObject();
    effect.SetActive(false);
    effect.SetActive(true);
  }
}

// The opponents stop at once, the player's bus half a second later in the coroutine.
void WaypointsCounter::LapsCompleted() {
  Show(p_effects, true);
  Show(blackScreen, true);
  gm->isGameStarted = false;
  gm->ispassed = true;
  for (engine::GameObject* bus : gm->OpponentCars) {
    if (auto* controller = bus->GetComponent<vehicle::VehicleController>()) controller->Freeze();
  }
  Show(gm->m_cam, false);
  StartCoroutine(WaitToendLevel());
}

engine::Routine WaypointsCounter::WaitToendLevel() {
  co_await engine::WaitForSeconds{0.5};
  if (end_cam != nullptr) end_cam->transform().SetPosition(transform().position());
  if (auto* controller = gameObject().GetComponent<vehicle::VehicleController>()) {
    controller->Freeze();
  }
  if (end_cam != nullptr) {
    end_cam->transform().SetRotation(gm->transform().rotation());
    end_cam->SetActive(true);
  }
  co_await engine::WaitForSeconds{10.0};
  if (gamestate::RaceParameters::mode != kTournament) {
    gm->LevelCompleteFunction();
    co_return;
  }
  // A lost tournament race does not lead on to the next stage.
  if (gm->isfailed) co_return;
  // Stages 1 and 2 show their own panel; any other stage gets the ordinary result.
  if (gamestate::TournamentState::challengestage == 1) {
    Show(gm->challengePanel, true);
  } else if (gamestate::TournamentState::challengestage == 2) {
    Show(gm->challengePanel2, true);
  } else {
    gm->LevelCompleteFunction();
  }
}
