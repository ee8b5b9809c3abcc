#include "content/race_menu.h"

#include <fmt/format.h>

#include "audio/audio_script.h"
#include "content/data_file.h"
#include "content/menu_fills.h"
#include "content/menu_widgets.h"
#include "content/scene_file.h"
#include "content/scenes.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "frontend/challenge_mode_script.h"
#include "frontend/level_selection.h"
#include "frontend/level_spec.h"
#include "frontend/main_menu_script.h"
#include "frontend/mode_selection.h"
#include "frontend/opponentselection_script.h"
#include "frontend/race_spec_controls.h"
#include "garage/bus_spcifications.h"
#include "garage/button_rotate.h"
#include "garage/camerarotator.h"
#include "garage/car_selection_script.h"
#include "garage/rotate_game_object_with_click.h"

namespace content {
namespace {

using engine::GameObject;
using widgets::Bar;
using widgets::Button;
using widgets::CloseButton;
using widgets::Label;
using widgets::Node;
using widgets::Panel;

constexpr float kPanelSwitchSeconds = 1.0f;
// Link buttons are named by the link's entry in links.json: a link's own "/" would read as a
// path of names.
constexpr const char* kRaceTypes[] = {"circuit", "knockout", "elimination", "checkpoint"};
constexpr const char* kDifficulties[] = {"Easy", "Medium", "Hard"};

// A row of `count` places across a panel at height `y`.
engine::vec2 Across(int index, int count, float y) {
  return {(static_cast<float>(index) + 1.0f) / (static_cast<float>(count) + 1.0f), y};
}

}  // namespace

void BuildQuickRacePanels(engine::Engine& e, GameObject& trackPanel, GameObject& overlays,
                          ModeSelection& setup, int trackCount) {
  Label(e, "trackTxt", trackPanel, {0.5f, 0.1f}, "Choose a track", {300, 40});
  for (int n = 1; n <= trackCount; ++n) {
    const int row = (n - 1) / 4;
    const int column = (n - 1) % 4;
    Button(e, fmt::format("TrackSelectionButton({})", n), trackPanel,
           Across(column, 4, 0.35f + 0.2f * static_cast<float>(row)), fmt::format("Track {}", n),
           [&setup, n] { setup.TrackSelectionButton(n); }, {200, 90});
  }
  CloseButton(e, trackPanel);
  setup.trackSelectionPanel = &trackPanel;

  GameObject& types = Panel(e, "raceTypePanel", overlays, false);
  Label(e, "raceTypeTxt", types, {0.5f, 0.1f}, "Choose a race", {300, 40});
  for (int i = 0; i < 4; ++i) {
    const std::string type = kRaceTypes[i];
    Button(e, fmt::format("RaceTypeButton({})", type), types, Across(i, 4, 0.45f), type,
           [&setup, type] { setup.RaceTypeButton(type); }, {200, 90});
  }
  CloseButton(e, types);
  setup.raceTypePanel = &types;

  GameObject& settings = Panel(e, "raceSpecPanel", overlays, false);
  auto& controls = settings.AddComponent<RaceSpecControls>();
  Label(e, "lapsTxt", settings, {0.15f, 0.25f}, "Laps");
  setup.LapCount = controls.LapCount = &Label(e, "LapCount", settings, {0.85f, 0.25f}, "1");
  for (int laps = 1; laps <= ModeSelection::kMaxLaps; ++laps) {
    Button(e, fmt::format("LapsButton({})", laps), settings,
           Across(laps - 1, ModeSelection::kMaxLaps, 0.32f), fmt::format("{}", laps),
           [&controls, laps] { controls.LapsButton(laps); }, {60, 44});
  }
  Label(e, "opponentsTxt", settings, {0.15f, 0.45f}, "Opponents");
  setup.AiCount = controls.AiCount = &Label(e, "AiCount", settings, {0.85f, 0.45f}, "3");
  for (int n = 1; n <= ModeSelection::kMaxOpponents; ++n) {
    Button(e, fmt::format("OpponentsButton({})", n), settings,
           Across(n - 1, ModeSelection::kMaxOpponents, 0.52f), fmt::format("{}", n),
           [&controls, n] { controls.OpponentsButton(n); }, {60, 44});
  }
  Label(e, "difficultyTxt", settings, {0.15f, 0.65f}, "Difficulty");
  setup.Difficulity = controls.Difficulity =
      &Label(e, "Difficulity", settings, {0.85f, 0.65f}, "Easy");
  for (int i = 0; i < 3; ++i) {
    const std::string level = kDifficulties[i];
    Button(e, fmt::format("DifficultyButton({})", level), settings, Across(i, 3, 0.72f), level,
           [&controls, level] { controls.DifficultyButton(level); }, {140, 44});
  }
  Button(e, "RaceNowButton", settings, {0.5f, 0.88f}, "Race Now",
         [&setup] { setup.RaceNowButton(); }, {240, 60});
  CloseButton(e, settings);
  setup.raceSpecPanel = &settings;

  widgets::Loading loading =
      widgets::LoadingPanel(e, "loadingPanel", "loadingbar", overlays, false);
  setup.loadingPanel = loading.panel;
  setup.loadingbar = loading.bar;
}

GameObject& BuildRaceTrackSelectionPanel(engine::Engine& e, GameObject& parent, int trackCount) {
  GameObject& panel = Panel(e, "trackSelectionPanel", parent, false);
  auto& setup = panel.AddComponent<ModeSelection>();
  BuildQuickRacePanels(e, panel, panel, setup, trackCount);
  return panel;
}

GameObject& BuildCareerPanel(engine::Engine& e, GameObject& parent, std::string name,
                             const std::vector<CareerLevel>& levels, GameObject* previousPanel,
                             const MenuLinks& links) {
  GameObject& panel = Panel(e, std::move(name), parent, false);
  auto& career = panel.AddComponent<LevelSelection>();
  career.levelSelectionPanel = &panel;
  career.previousPanel = previousPanel;
  career.timeToLoad = kPanelSwitchSeconds;
  Label(e, "careerTxt", panel, {0.5f, 0.08f}, "Career", {300, 40});
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const CareerLevel& level = levels[i];
    GameObject& levelPanel =
        Node(e, fmt::format("level{}", i + 1), panel, {0.5f, 0.45f}, {640, 360});
    auto& record = levelPanel.AddComponent<levelSpec>();
    // Child 0 holds what the player reads, child 1 is the lock overlay.
    GameObject& details = Node(e, "details", levelPanel, {0.5f, 0.5f}, {640, 360});
    Node(e, "lock", levelPanel, {0.5f, 0.5f}, {640, 360}).AddComponent<engine::Image>().sprite =
        "lock";
    Label(e, "levelTitle", details, {0.5f, 0.1f}, fmt::format("Level {}", i + 1));
    record.raceType = &Label(e, "raceType", details, {0.5f, 0.25f}, level.raceType);
    Label(e, "lapsCaption", details, {0.3f, 0.4f}, "Laps");
    record.racelap = &Label(e, "racelap", details, {0.7f, 0.4f}, fmt::format("{}", level.laps));
    Label(e, "opponentsCaption", details, {0.3f, 0.52f}, "Opponents");
    record.opponentBuses =
        &Label(e, "opponentBuses", details, {0.7f, 0.52f}, fmt::format("{}", level.opponents));
    Label(e, "bestTimeCaption", details, {0.3f, 0.64f}, "Best time");
    record.racebestTime = &Label(e, "racebestTime", details, {0.7f, 0.64f}, level.bestTime);
    Label(e, "rewardCaption", details, {0.3f, 0.76f}, "Reward");
    record.raceRewards =
        &Label(e, "raceRewards", details, {0.7f, 0.76f}, fmt::format("{}", level.reward));
    record.trackno = level.track;
    record.difficulityLevel = level.difficulty;
    Label(e, "difficultyTxt", details, {0.5f, 0.88f}, level.difficulty);
    levelPanel.SetActive(i == 0);
    career.levelSpecification.push_back(&record);
  }
  Button(e, "PreviousLevelButton", panel, {0.1f, 0.45f}, "<",
         [&career] { career.PreviousLevelButton(); }, {60, 60});
  Button(e, "NextLevelButton", panel, {0.9f, 0.45f}, ">", [&career] { career.NextLevelButton(); },
         {60, 60});
  Button(e, "LoadLevel", panel, {0.5f, 0.9f}, "Play", [&career] { career.LoadLevel(); }, {240, 60});
  Button(e, "BackButton", panel, {0.15f, 0.9f}, "Back", [&career] { career.BackButton(); });
  const std::string site = links.publisher;
  Button(e, "OpenURL(publisher)", panel, {0.85f, 0.9f}, "More Games",
         [&career, site] { career.OpenURL(site); });

  GameObject& lock = Panel(e, "lockLevelPanel", panel, false);
  Label(e, "lockTxt", lock, {0.5f, 0.3f}, "This level is locked", {400, 40});
  Button(e, "WatchVideoButton", lock, {0.3f, 0.6f}, "Watch a video to unlock",
         [&career] { career.WatchVideoButton(); }, {260, 50});
  Button(e, "Unlocklevelbutton", lock, {0.7f, 0.6f}, "Unlock",
         [&career] { career.Unlocklevelbutton(); }, {260, 50});
  Button(e, "OkButtonClick", lock, {0.5f, 0.8f}, "OK", [&career] { career.OkButtonClick(); });
  career.lockLevelPanel = &lock;

  widgets::Loading loading = widgets::LoadingPanel(e, "loading", "loadingbar", panel, true);
  career.loading = loading.panel;
  career.loadingbar = loading.bar;
  career.loadingPercentageText = loading.percentage;
  return panel;
}

GameObject& BuildBracketPanel(engine::Engine& e, GameObject& parent, std::string name, int stage,
                              const std::vector<std::string>& opponentNames) {
  GameObject& panel = Panel(e, std::move(name), parent, false);
  auto& bracket = panel.AddComponent<opponentselectionScript>();
  Label(e, "bracketTxt", panel, {0.5f, 0.06f}, fmt::format("Tournament: stage {}", stage),
        {300, 40});
  Label(e, "rewardCaption", panel, {0.75f, 0.06f}, "Prize");
  bracket.rewardtext = &Label(e, "rewardtext", panel, {0.88f, 0.06f}, "0");
  Label(e, "playerSlot", panel, {0.08f, 0.15f}, "You", {120, 30});
  auto slot = [&](std::string slotName, engine::vec2 anchor, oppspecification& into) {
    GameObject& holder = Node(e, std::move(slotName), panel, anchor, {120, 80});
    for (std::size_t k = 0; k < opponentNames.size(); ++k) {
      GameObject& picture = Node(e, opponentNames[k], holder, {0.5f, 0.4f}, {64, 64});
      picture.AddComponent<engine::Image>().sprite = fmt::format("opponent_{}", k);
      picture.SetActive(false);
      into.oppimage.push_back(&picture);
    }
    into.oppName = &Label(e, "oppName", holder, {0.5f, 0.9f}, "?", {120, 24});
  };
  for (int i = 0; i < opponentselectionScript::kSlots; ++i) {
    // The player's slot stands first in the opening column, slot 0 beside it.
    slot(fmt::format("oppImage{}", i), {0.08f, 0.25f + 0.1f * static_cast<float>(i)},
         bracket.oppImage[i]);
  }
  for (int i = 0; i < 4; ++i) {
    engine::vec2 anchor = i < 3 ? engine::vec2{0.35f, 0.3f + 0.2f * static_cast<float>(i)}
                                : engine::vec2{0.65f, 0.5f};
    slot(fmt::format("oppImage2_{}", i), anchor, bracket.oppImage2[i]);
  }
  struct Draw {
    const char* name;
    void (opponentselectionScript::*handler)();
  };
  const Draw draw =
      stage == 1 ? Draw{"SetTheNameAndImage", &opponentselectionScript::SetTheNameAndImage}
      : stage == 2
          ? Draw{"SetTheNameAndImageStage2", &opponentselectionScript::SetTheNameAndImageStage2}
          : Draw{"SetTheNameAndImageStage3", &opponentselectionScript::SetTheNameAndImageStage3};
  Button(e, draw.name, panel, {0.85f, 0.9f}, "Draw",
         [&bracket, handler = draw.handler] { (bracket.*handler)(); });
  widgets::Loading loading = widgets::LoadingPanel(e, "loading", "loadingbar", panel, false);
  bracket.loading = loading.panel;
  bracket.loadingbar = loading.bar;
  return panel;
}

RaceScenePanels BuildRaceScenePanels(engine::Engine& e, GameObject& canvas,
                                     const RaceMenuData& data, GameObject* previousPanel) {
  RaceScenePanels panels;
  panels.trackSelectionPanel = &BuildRaceTrackSelectionPanel(e, canvas, data.trackCount);
  panels.levelselection =
      &BuildCareerPanel(e, canvas, "levelselection", data.career, previousPanel, data.links);
  panels.challengePanel = &BuildBracketPanel(e, canvas, "challengePanel", 2, data.opponentNames);
  panels.challengePanel2 = &BuildBracketPanel(e, canvas, "challengePanel2", 3, data.opponentNames);
  return panels;
}

void BuildRaceMenu(engine::Engine& e) {
  // Everything is read and checked before the first object exists: bad data leaves the
  // scene with its one message and nothing to play on.
  RaceMenuData data;
  try {
    data = LoadRaceMenuData();
  } catch (const DataError& error) {
    ShowDataError(e, error);
    return;
  }
  auto part = [&data](SceneBuild& b) {
    auto* showroom = b.Node("Canvas/CarSelectionPanel").GetComponent<CarSelectionScript>();
    for (const ShowroomVehicle& v : data.vehicles) showroom->prices.push_back(v.price);
    // The bars read the figures on the scale the figures are kept on.
    b.Node("Canvas/CarSelectionPanel/speedSlider")
        .GetComponent<engine::Slider>()
        ->SetRange(0, busSpcifications::kMaxSpeed);
    for (const char* bar : {"accelerationSlider", "handlingSlider"}) {
      b.Node(fmt::format("Canvas/CarSelectionPanel/{}", bar))
          .GetComponent<engine::Slider>()
          ->SetRange(0, busSpcifications::kMaxRating);
    }
    b.Node("Canvas/CarSelectionPanel/showAdsDialogue/showAdsTxt")
        .GetComponent<engine::Text>()
        ->Format("Watch a video for {}$", CarSelectionScript::kRewardCash);
  };
  BuildSceneFileOrShowError(e, "Main Menu", part, RaceMenuFills(data));
}

}  // namespace content
