/*
 * Gathers the player's choices for a race and starts it. In a quick race the path runs from mode
 * to track, race type and settings, and each handler writes its choice into the class-level race
 * parameters before opening the next panel. RaceNowButton reads the last choices from the labels,
 * checks them and only then loads the scene that belongs to the mode.
 */
#include "frontend/mode_selection.h"

#include <fmt/format.h>

#include "ads/ad_manager.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/ui.h"
#include "frontend/scene_loading.h"
#include "frontend/screen_common.h"

void ModeSelection::ModeButtonClicked(int m_modeNo) {
  mode = m_modeNo;
  // The mode panel stays underneath; the next panel lies over it.
  switch (m_modeNo) {
    case kTournament:
      frontend::Show(challengePanel);
      break;
    case kCareer:
      frontend::Show(LevelSelectionPanel);
      break;
    case kQuickRace:
      frontend::Show(trackSelectionPanel);
      // Only the quick race has its reward set here; the other two modes leave levelReward
      // untouched.
      levelReward = kQuickRaceReward;
      break;
    default:
      break;
  }
}

void ModeSelection::TrackSelectionButton(int m_trackNo) {
  trackNo = m_trackNo;
  // The track panel is not hidden, so it is still there underneath when RaceTypeButton closes the
  // race type panel.
  frontend::Show(raceTypePanel);
}

void ModeSelection::RaceTypeButton(const std::string& m_racetype) {
  raceType = m_racetype;
  frontend::Hide(raceTypePanel);
  frontend::Show(raceSpecPanel);
}

void ModeSelection::RaceNowButton() {
  // The label text is the only source of the count. A label that is not set gives no value and is
  // refused below just like text that is not a number.
  std::optional<int> lapCount =
      LapCount != nullptr ? frontend::ParseWholeNumber(LapCount->text) : std::nullopt;
  std::optional<int> aiCount =
      AiCount != nullptr ? frontend::ParseWholeNumber(AiCount->text) : std::nullopt;
  if (!lapCount || !aiCount) {
    engine::Log::Error(fmt::format(
        "Race not started: the laps \"{}\" and opponents \"{}\" must be "
        "whole numbers",
        LapCount != nullptr ? LapCount->text : "", AiCount != nullptr ? AiCount->text : ""));
    return;
  }
  // The race keeps three lap times and fields seven opponents; anything else would run
  // past its tables.
  if (*lapCount < 1 || *lapCount > kMaxLaps || *aiCount < 1 || *aiCount > kMaxOpponents) {
    engine::Log::Error(
        fmt::format("Race not started: {} laps and {} opponents (1 to {} laps, 1 to {} opponents)",
                    *lapCount, *aiCount, kMaxLaps, kMaxOpponents));
    return;
  }
  // Written only after both counts have passed every check, so a refused press leaves the earlier
  // laps and opponents as they were.
  laps = *lapCount;
  opponents = *aiCount;
  // Unlike the two counts, a missing difficulty label does not stop the race; the level is then an
  // empty string.
  difficulitylevel = Difficulity != nullptr ? Difficulity->text : std::string();
  frontend::Show(loadingPanel);
  // Empties the bar at once, so a value left in it does not show before the load reports progress.
  if (loadingbar != nullptr) loadingbar->SetValue(0.0f);
  StartCoroutine(Wait());
}

// The scene name is worked out from mode at this call, so ModeButtonClicked must have set mode
// beforehand.
engine::Routine ModeSelection::Wait() {
  return frontend::ProgressBarLoad(frontend::RaceSceneName(mode), loadingbar);
}

void ModeSelection::BackButton() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial();
  // Hides the object this script sits on, so the panel closes itself before the previous one is
  // shown.
  frontend::Hide(&gameObject());
  frontend::Show(previousPanel);
}

void ModeSelection::OpenURL(const std::string& url) {
  frontend::ClickCue();
  engine::Application::OpenURL(url);
}

// The strings are the keys scene files use, including the spelling "Difficulity", and must stay as
// they are.
const engine::ScriptInfo& ModeSelection::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<ModeSelection>("ModeSelection")
          .Field("ModeButtons", &ModeSelection::ModeButtons)
          .Field("previousPanel", &ModeSelection::previousPanel)
          .Field("trackSelectionPanel", &ModeSelection::trackSelectionPanel)
          .Field("raceTypePanel", &ModeSelection::raceTypePanel)
          .Field("raceSpecPanel", &ModeSelection::raceSpecPanel)
          .Field("loadingPanel", &ModeSelection::loadingPanel)
          .Field("LevelSelectionPanel", &ModeSelection::LevelSelectionPanel)
          .Field("challengePanel", &ModeSelection::challengePanel)
          .Field("LapCount", &ModeSelection::LapCount)
          .Field("AiCount", &ModeSelection::AiCount)
          .Field("Difficulity", &ModeSelection::Difficulity)
          .Field("loadingbar", &ModeSelection::loadingbar)
          .Handler("ModeButtonClicked", &ModeSelection::ModeButtonClicked)
          .Handler("TrackSelectionButton", &ModeSelection::TrackSelectionButton)
          .Handler("RaceTypeButton", &ModeSelection::RaceTypeButton)
          .Handler("RaceNowButton", &ModeSelection::RaceNowButton)
          .Handler("BackButton", &ModeSelection::BackButton)
          .Handler("OpenURL", &ModeSelection::OpenURL)
          .Done();
  return info;
}
