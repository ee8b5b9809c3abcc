/*
 * Opening the panel shows the player's cash and sets the race parameters shared by every
 * tournament. Picking one checks the cash against its fee and remembers its index; the confirm
 * handler then takes the fee and fills in that tournament's reward and difficulty. The index links
 * the two presses, so without a successful pick the confirm handler works on entry 0.
 */
#include "frontend/challenge_mode_script.h"

#include "gamestate/cash.h"

#include <fmt/format.h>

#include "engine/gameobject.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "frontend/mode_selection.h"
#include "frontend/screen_common.h"
#include "progress/keys.h"

void challengeModeScript::OnEnable() {
  if (coinsText != nullptr)
    coinsText->Format("{}", engine::Settings::GetInt(progress::kTotalEarning));
  ModeSelection::raceType = "circuit";
  ModeSelection::laps = 1;
  ModeSelection::opponents = 1;
  ModeSelection::trackNo = engine::Random::Range(1, kTournamentTracks + 1);
}

void challengeModeScript::challengeButton(int n) {
  if (n < 0 || n >= static_cast<int>(tornament.size())) {
    engine::Log::Error(
        fmt::format("There is no tournament {} (the panel offers {})", n, tornament.size()));
    return;
  }
  // Cash equal to the fee is enough.
  if (engine::Settings::GetInt(progress::kTotalEarning) < tornament[n].cashToBepartOfTornament) {
    frontend::Show(noEnoughcashPanel);
    return;
  }
  // Stored only after the range and fee checks, so a refused pick leaves the earlier one standing.
  tournamentNo = n;
  frontend::Show(tornamentHierarchyPanel);
}

void challengeModeScript::TournamentYesButton() {
  if (tornament.empty() || tornamentHierarchyPanel == nullptr) return;
  const tornamentInfo& chosen = tornament[tournamentNo];
  // The fee leaves the balance here, on confirming, and not when the panel opens; a fee of 500 is
  // added as -500.
  gamestate::AddToBalance(progress::kTotalEarning, -chosen.cashToBepartOfTornament);
  ModeSelection::levelReward = chosen.rewardCash;
  ModeSelection::difficulitylevel = chosen.difficulityLevel;
  engine::Transform& panel = tornamentHierarchyPanel->transform();
  // GetChild throws on an index past the last child, so each step checks the count first.
  if (panel.childCount() > 0) panel.GetChild(0).gameObject().SetActive(false);
  if (panel.childCount() > 1) panel.GetChild(1).gameObject().SetActive(true);
}

const engine::ScriptInfo& challengeModeScript::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<challengeModeScript>("challengeModeScript")
          .Field("tornamentHierarchyPanel", &challengeModeScript::tornamentHierarchyPanel)
          .Field("noEnoughcashPanel", &challengeModeScript::noEnoughcashPanel)
          .Field("coinsText", &challengeModeScript::coinsText)
          .Handler("challengeButton", &challengeModeScript::challengeButton)
          .Handler("TournamentYesButton", &challengeModeScript::TournamentYesButton)
          .Done();
  return info;
}
