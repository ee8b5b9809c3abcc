/*
 * Carries out the four race types on the controller's own fields. The controller picks a rule by
 * the race type's text and lets it set the clock, run each tick and act each frame; the lap
 * counter reports completed laps and passed gates to the same rule. The rule objects are const and
 * shared, so whatever must be remembered sits in GameManager. There lapsDoneByanyBus counts laps
 * in a knockout race, but expired heats in elimination and knocked-out opponents in a checkpoint
 * race.
 */
#include "race/race_rules.h"

#include <fmt/format.h>

#include "audio/audio_script.h"
#include "engine/gameobject.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "race/game_manager.h"
#include "race/label_text.h"
#include "vehicle/ai_driver.h"
#include "vehicle/vehicle_controller.h"

namespace {

// Counting down: one tick off, and a new second at 59 when the ticks reach 0, so a second
// has 59 ticks; the ten-seconds cue at 10.
void CountDownTick(GameManager& gm) {
  // From 29 s 59 the 59th call gives 28 s 59. Nothing is borrowed from the minutes, so sec can
  // fall below 0 and the caller has to catch that.
  --gm.ten_msecs;
  if (gm.ten_msecs <= 0) {
    gm.ten_msecs = 59;
    --gm.sec;
    if (gm.sec == 10 && AudioScript::instance != nullptr) {
      AudioScript::instance->Playten_secBacksound();
    }
  }
}

void WriteCountdownClock(const GameManager& gm) {
  if (gm.timeTxt != nullptr) {
    WriteLabel(*gm.timeTxt, FMT_COMPILE("TIME {}{}{}:{}"), gm.mint, gm.sec < 10 ? ":0" : ":",
               gm.sec, gm.ten_msecs);
  }
}

// Leaves zeros behind for the clock label, which both callers write afterwards.
void StopClock(GameManager& gm) {
  gm.playerBus()->Freeze();
  gm.isGameStarted = false;
  gm.sec = 0;
  gm.ten_msecs = 0;
}

}  // namespace

// The match is exact, capitals included. The rules live until the program ends, so GameManager may
// keep a pointer to one.
const RaceRule& RaceRule::Of(std::string_view raceType) {
  static const CircuitRace circuit;
  static const KnockoutRace knockout;
  static const EliminationRace elimination;
  static const CheckpointRace checkpoint;
  if (raceType == "knockout") return knockout;
  if (raceType == "elimination") return elimination;
  if (raceType == "checkpoint") return checkpoint;
  return circuit;
}

// ---------------------------------------------------------------------------------------------
// Laps only

void CircuitRace::SetClock(GameManager& gm) const {
  gm.mint = 0;
  gm.sec = 0;
  gm.ten_msecs = 0;
}

// Carries at 60, the same scale as ClockTicks(), so lap times can be taken as differences.
void CircuitRace::Tick(GameManager& gm) const {
  ++gm.ten_msecs;
  if (gm.ten_msecs >= 60) {
    gm.ten_msecs = 0;
    ++gm.sec;
    if (gm.sec >= 60) {
      gm.sec = 0;
      ++gm.mint;
    }
  }
  if (gm.timeTxt != nullptr) {
    WriteLabel(*gm.timeTxt, FMT_COMPILE("CURRENT {}{}{}:{}"), gm.mint, gm.sec < 10 ? ":0" : ":",
               gm.sec, gm.ten_msecs);
  }
}

// ---------------------------------------------------------------------------------------------
// Knock-out

void KnockoutRace::EveryFrame(GameManager& gm) const {
  // A cleared flag is a pending request from LapCompleted; setting it again below limits each
  // request to one knock-out.
  if (gm.islastBusKnocked) return;
  gm.KnockOutLAstVehicle();
  engine::Log::Info("KnockOut");
  gm.islastBusKnocked = true;
}

void KnockoutRace::LapCompleted(GameManager& gm, int lap) const {
  // Only the first bus to complete a lap knocks anyone out.
  if (gm.lapsDoneByanyBus < lap) {
    ++gm.lapsDoneByanyBus;
    gm.islastBusKnocked = false;
  }
}

// ---------------------------------------------------------------------------------------------
// Elimination

void EliminationRace::SetClock(GameManager& gm) const {
  gm.ten_msecs = 59;
  gm.mint = 0;
  gm.sec = 29;
}

void EliminationRace::Tick(GameManager& gm) const {
  CountDownTick(gm);
  // Second 0 is played out in full, so a heat lasts 30 * 59 = 1770 ticks.
  if (gm.sec < 0) {
    ++gm.lapsDoneByanyBus;
    gm.KnockOutLAstVehicle();
    if (gm.position_cars.size() > 1 && gm.position_cars[1]->gameObject().activeInHierarchy()) {
      gm.ten_msecs = 59;
      gm.sec = 29;
    } else {
      // Nobody is left behind the leader.
      StopClock(gm);
      gm.StartCoroutine(gm.wait());
    }
  }
  WriteCountdownClock(gm);
}

// ---------------------------------------------------------------------------------------------
// Checkpoint

void CheckpointRace::SetClock(GameManager& gm) const {
  gm.ten_msecs = 59;
  gm.mint = 0;
  gm.sec = 34;
  for (int k = 0; k < gm.opponentBuses; ++k) {
    // In ticks, one taken off per Tick: 59 + 34 * 100 = 3459.
    gm.OpponentCars[k]->GetComponent<vehicle::AIDriver>()->checkpointAllowance =
        gm.ten_msecs + gm.sec * 100;
  }
}

void CheckpointRace::Tick(GameManager& gm) const {
  CountDownTick(gm);
  // The standings must hold opponentBuses + 1 entries, the player's bus among them.
  for (int j = 0; j <= gm.opponentBuses; ++j) {
    vehicle::VehicleController& bus = *gm.position_cars[j];
    if (&bus == gm.playerBus()) continue;
    vehicle::AIDriver& driver = *bus.aiDriver();
    driver.checkpointAllowance -= 1;
    // The allowance keeps falling after a knock-out; the active test stops a bus from being
    // counted twice.
    if (driver.checkpointAllowance < 1 && bus.gameObject().activeInHierarchy()) {
      gm.ShowMessage(fmt::format("{} KNOCKOUT!", bus.displayName));
      bus.gameObject().SetActive(false);
      // With 5 opponents the first knock-out hides row 5 and the next row 4, so the count goes up
      // only afterwards.
      const int row = gm.opponentBuses - gm.lapsDoneByanyBus;
      if (row >= 0 && row < static_cast<int>(gm.positionImages.size())) {
        gm.positionImages[row]->SetActive(false);
      }
      ++gm.lapsDoneByanyBus;
      gm.HideMarkerOf(bus);
    }
  }
  // Ends on reaching second 0, not below it as in elimination: 34 * 59 = 2006 ticks if no gate is
  // passed.
  if (gm.sec <= 0) {
    gm.ShowMessage("YOU KNOCKOUT!");
    StopClock(gm);
    gm.LevelFailedFunction();
  }
  WriteCountdownClock(gm);
}

void CheckpointRace::GatePassed(GameManager& gm, engine::GameObject& volume) const {
  volume.SetActive(false);
  gm.ShowMessage("+00:15:00");
  // The seconds may pass 59: no carry into the minutes.
  gm.sec += kGateSeconds;
}
