/*
 * Runs the tournament bracket through its opening stage, semi-final and final. The first draw
 * stores an identity for each of seven slots in inMatchIndex; the second picks which slots go
 * through, and the third shows the finalist. This state is class-level, so OnEnable can rebuild
 * the bracket when the screen returns after a race. Each draw ends in LoadtheGamePlay, which
 * waits, picks a track and loads the race.
 */
#include "frontend/opponentselection_script.h"

#include "engine/gameobject.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "frontend/challenge_mode_script.h"
#include "frontend/mode_selection.h"
#include "frontend/scene_loading.h"
#include "frontend/screen_common.h"

engine::GameObject* opponentselectionScript::ShowIdentity(const oppspecification& slot,
                                                          const oppspecification& namesFrom,
                                                          int identity) {
  // Covers both picture lists, which may differ in length, and also turns away the -1 of a slot
  // not yet drawn.
  if (identity < 0 || identity >= static_cast<int>(slot.oppimage.size()) ||
      identity >= static_cast<int>(namesFrom.oppimage.size())) {
    return nullptr;
  }
  engine::GameObject* picture = slot.oppimage[identity];
  engine::GameObject* named = namesFrom.oppimage[identity];
  frontend::Show(picture);
  if (slot.oppName != nullptr && named != nullptr) slot.oppName->SetText(named->name);
  return picture;
}

// Stage 0 is a fresh tournament, so nothing is redrawn and the stage becomes 1. The next enabling
// shows the seven opening slots and moves to 2; the one after that adds the semi-final entrants.
void opponentselectionScript::OnEnable() {
  if (rewardtext != nullptr) rewardtext->Format("{}", ModeSelection::levelReward);
  if (challengestage != 0) {
    for (int i = 0; i < kSlots; ++i) {
      if (inMatchIndex[i] != -1) ShowIdentity(oppImage[i], oppImage[i], inMatchIndex[i]);
    }
  }
  if (challengestage >= 2) {
    // The semi-final slots 0 to 2 take their names from the opening slots 0 to 2.
    ShowIdentity(oppImage2[0], oppImage[0], inMatchIndex[first]);
    ShowIdentity(oppImage2[1], oppImage[1], inMatchIndex[secnd]);
    ShowIdentity(oppImage2[2], oppImage[2], inMatchIndex[thrd]);
  }
  ++challengestage;
}

void opponentselectionScript::SetTheNameAndImage() {
  for (int i = 0; i < kSlots; ++i) {
    int a = engine::Random::Range(0, kIdentities);
    // One look at each entry, in order, with a fresh draw on a match: a later draw may
    // repeat an entry already passed, so two slots can meet the same identity.
    for (int j = 0; j < kSlots; ++j) {
      if (a == inMatchIndex[j]) a = engine::Random::Range(0, kIdentities);
    }
    if (engine::GameObject* shown = ShowIdentity(oppImage[i], oppImage[i], a)) {
      activeopponent = shown;
    }
    // Kept for the later stages and for OnEnable, which show the same identity again instead of
    // drawing a new one.
    inMatchIndex[i] = a;
  }
  StartCoroutine(LoadtheGamePlay());
}

void opponentselectionScript::SetTheNameAndImageStage2() {
  // The upper bound is left out, so this gives 1 or 2, and the draws below give 3 or 4 and 5 or 6:
  // one winner from each pair. These are slot numbers, not identities. If first is 2 and
  // inMatchIndex[2] is 7, picture 7 is shown, but opponentbusIndex becomes 2.
  first = engine::Random::Range(1, 3);
  ShowIdentity(oppImage2[0], oppImage[0], inMatchIndex[first]);
  opponentbusIndex = first;
  secnd = engine::Random::Range(3, 5);
  ShowIdentity(oppImage2[1], oppImage[1], inMatchIndex[secnd]);
  thrd = engine::Random::Range(5, 7);
  ShowIdentity(oppImage2[2], oppImage[2], inMatchIndex[thrd]);
  StartCoroutine(LoadtheGamePlay());
}

// Relies on secnd from the stage 2 draw, so that draw must have been made first.
void opponentselectionScript::SetTheNameAndImageStage3() {
  // The final is always against the entrant of slots 3 and 4.
  ShowIdentity(oppImage2[3], oppImage[3], inMatchIndex[secnd]);
  opponentbusIndex = secnd;
  // Ends the tournament: the next time the screen is enabled it starts again with an empty
  // bracket.
  challengestage = 0;
  StartCoroutine(LoadtheGamePlay());
}

engine::Routine opponentselectionScript::LoadtheGamePlay() {
  co_await engine::WaitForSeconds{kDrawToRaceSeconds};
  // The added 1 makes the last track reachable, since the upper bound is left out. The track is
  // set before loading starts, so the race scene finds it ready.
  ModeSelection::trackNo = engine::Random::Range(1, kTournamentTracks + 1);
  frontend::Show(loading);
  StartCoroutine(Wait());
}

engine::Routine opponentselectionScript::Wait() {
  return frontend::ProgressBarLoad("mode1", loadingbar);
}

const engine::ScriptInfo& opponentselectionScript::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<opponentselectionScript>("opponentselectionScript")
          .Field("activeopponent", &opponentselectionScript::activeopponent)
          .Field("loading", &opponentselectionScript::loading)
          .Field("loadingbar", &opponentselectionScript::loadingbar)
          .Field("rewardtext", &opponentselectionScript::rewardtext)
          .Handler("SetTheNameAndImage", &opponentselectionScript::SetTheNameAndImage)
          .Handler("SetTheNameAndImageStage2", &opponentselectionScript::SetTheNameAndImageStage2)
          .Handler("SetTheNameAndImageStage3", &opponentselectionScript::SetTheNameAndImageStage3)
          .Done();
  return info;
}
