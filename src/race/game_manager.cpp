/*
 * Runs one race from the lineup to the results. OnEnable copies the race choices and picks the
 * rule, Start checks the scene and sets it up, and GoButton releases the buses after a delay. From
 * then on Update sorts position_cars by waypoints passed, refreshes the labels and starts the
 * clock ticks, while rule_ is called on each frame, tick and opponent lap. The race ends in
 * LevelCompleteFunction or LevelFailedFunction, which shut each other out through ispassed and
 * isfailed. Until Start has set ready_, the start, the frame update and both endings do nothing.
 */
#include "race/game_manager.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "ads/ad_manager.h"
#include "audio/audio_script.h"
#include "engine/engine.h"
#include "engine/gameobject.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "gamestate/cash.h"
#include "gamestate/race_setup.h"
#include "gamestate/race_state.h"
#include "gamestate/saving.h"
#include "gamestate/scene_loading.h"
#include "progress/counters.h"
#include "progress/keys.h"
#include "race/label_text.h"
#include "race/trackinfo.h"
#include "race/waypoints_counter.h"
#include "vehicle/ai_driver.h"
#include "vehicle/chase_camera.h"
#include "vehicle/vehicle_controller.h"

// Set by OnEnable. OnDestroy and the destructor clear it only while it still points at the object
// going away, so a newer manager that has taken over keeps its place.
GameManager* GameManager::instance = nullptr;

namespace {

constexpr int kTournament = gamestate::RaceParameters::kTournament;
constexpr int kCareer = gamestate::RaceParameters::kCareer;
constexpr int kQuickRace = gamestate::RaceParameters::kQuickRace;
// Larger than any lap that can count as a best one: LevelCompleteFunction starts its search here
// and reads an unchanged value as no timed lap.
constexpr int kNoBestLap = 100000;
// Laps are stored under their own number, counted from 1, so the table needs one entry more than
// the most laps.
constexpr int kLapTableSize = gamestate::RaceParameters::kMaxLaps + 1;
constexpr double kTickSeconds = 0.01;
constexpr std::string_view kNoTime = "--:--:--";

// Gives null for a missing object, a missing child or a child without text, so a scene may leave
// out labels and the setters simply skip them.
engine::Text* ChildLabel(engine::GameObject* object, int child) {
  if (object == nullptr || object->transform().childCount() <= child) return nullptr;
  return object->transform().GetChild(child).gameObject().GetComponent<engine::Text>();
}

void SetChildLabel(engine::GameObject* object, int child, std::string_view text) {
  if (engine::Text* label = ChildLabel(object, child)) label->SetText(text);
}

void Show(engine::GameObject* object, bool shown) {
  if (object != nullptr) object->SetActive(shown);
}

// Cues go through the scene's cue player; a scene without one stays silent.
void Cue(void (AudioScript::*cue)()) {
  if (AudioScript::instance != nullptr) (AudioScript::instance->*cue)();
}

void ShowInterstitial() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial();
}

}  // namespace

std::string RaceTimeText(int ticks) {
  // The parts are not padded: 3725 ticks read 1:2:5.
  return fmt::format("{}:{}:{}", ticks / 3600, (ticks / 60) % 60, ticks % 60);
}

void GameManager::ResetForTests() {
  instance = nullptr;
}

GameManager::~GameManager() {
  if (instance == this) instance = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Start

void GameManager::OnEnable() {
  instance = this;
  if (AdManager* ads = AdManager::Instance()) {
    // The manager is remembered with the listener's handle, so that OnDisable can take the
    // listener off the same one. The listener captures this object and must not outlive it.
    rewardSource_ = ads;
    rewardListener_ = ads->onRewardedAdComplete.Add([this] { DoubleTheReward(); });
  }
  // The chosen track counts from 1, the track lists from 0.
  trackNo = gamestate::RaceParameters::trackNo - 1;
  raceType = gamestate::RaceParameters::raceType;
  rule_ = &RaceRule::Of(raceType);
  lapToComplete = gamestate::RaceParameters::laps;
  opponentBuses = gamestate::RaceParameters::opponents;
  DifficulityLevel = gamestate::RaceParameters::difficulitylevel;
}

void GameManager::OnDisable() {
  if (rewardSource_ == nullptr) return;
  // Only from the manager it was added to, if that one is still the run's manager.
  if (AdManager::Instance() == rewardSource_) {
    rewardSource_->onRewardedAdComplete.Remove(rewardListener_);
  }
  rewardSource_ = nullptr;
  rewardListener_ = 0;
}

void GameManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// Checks up front what the rest of the race indexes without looking. It also corrects selectedCar
// and fills player_ and counter_, so it has to run before anything uses them. With 5 opponents,
// the buses, map markers and spawn points need 5 entries each, but the standings, names, lineup
// and results need 6, because the player takes a row too.
bool GameManager::SceneFits(int storedVehicle) {
  auto fail = [](std::string_view what) {
    engine::Log::Error(fmt::format("The race cannot start: {}", what));
    return false;
  };
  if (Cars.empty()) return fail("the scene has no bus for the player");
  if (selectedCar < 0 || selectedCar >= static_cast<int>(Cars.size())) {
    // A stored choice the scene does not have (never chosen, or from another build).
    engine::Log::Error(
        fmt::format("Stored vehicle {} is not one of the {} buses; the race uses bus 1",
                    storedVehicle, Cars.size()));
    selectedCar = 0;
  }
  player_ = Cars[selectedCar]->GetComponent<vehicle::VehicleController>();
  counter_ = Cars[selectedCar]->GetComponent<WaypointsCounter>();
  if (player_ == nullptr || counter_ == nullptr) {
    return fail(fmt::format("the bus \"{}\" has no vehicle controller or waypoint counter",
                            Cars[selectedCar]->name));
  }
  // The order matters: the index is tested against both lists before tracks[trackNo] is read.
  if (trackNo < 0 || trackNo >= static_cast<int>(tracks.size()) ||
      trackNo >= static_cast<int>(trackMaps.size()) || tracks[trackNo]->trackWayPoints == nullptr) {
    return fail(fmt::format("there is no track {}", trackNo + 1));
  }
  // A negative number would turn into a huge one in the cast, so it is raised to 0 here and
  // refused by the next test.
  const std::size_t opponents = static_cast<std::size_t>(std::max(opponentBuses, 0));
  if (opponentBuses < 0 || opponents > OpponentCars.size() ||
      opponents > opponentCarsPointers.size() || opponents > spawnPoints.size()) {
    return fail(fmt::format("the scene has no room for {} opponents", opponentBuses));
  }
  if (opponents + 1 > positionImages.size() || opponents + 1 > Name_txt_on_positionimage.size() ||
      opponents + 1 > imagesAtStart.size() || opponents + 1 > resultPositions.size()) {
    return fail(
        fmt::format("the standings, lineup or results have no room for {} buses", opponents + 1));
  }
  // SetTheEnvir picks names with Range(0, 9), whatever the length of the list.
  if (randomNames.size() < 9) return fail("fewer than 9 opponent names");
  // The driver and controller are used later without a null test, when the opponents are set up
  // and when they are released.
  for (std::size_t k = 0; k < opponents; ++k) {
    auto* bus = OpponentCars[k]->GetComponent<vehicle::VehicleController>();
    if (bus == nullptr || OpponentCars[k]->GetComponent<vehicle::AIDriver>() == nullptr) {
      return fail(fmt::format("the opponent bus \"{}\" has no AI driver", OpponentCars[k]->name));
    }
  }
  // A longer race is still allowed. Only its lap times stop at the end of the table.
  if (lapToComplete > kLapTableSize - 1) {
    engine::Log::Info(fmt::format("A race of {} laps: lap times are kept for the first {} only",
                                  lapToComplete, kLapTableSize - 1));
  }
  return true;
}

void GameManager::Start() {
  if (AdManager* ads = AdManager::Instance()) ads->RequestBannerAdGamePlay();
  // PauseButton stops time for the whole engine, and leaving through HomeButton or RetryButton
  // does not start it again, so each race sets the scale itself.
  engine::Time::SetTimeScale(1.0f);
  // The stored choice is 1-based and untrusted: one without a predecessor is as far out of
  // range as any other stranger, and SceneFits falls back to the first bus.
  const int stored = engine::Settings::GetInt(progress::kSelectedVehicle);
  // A stored 3 selects index 2, and a stored 0 gives -1, which SceneFits replaces with 0. The
  // lowest int is caught first because subtracting 1 from it would overflow.
  selectedCar = stored > std::numeric_limits<int>::min() ? stored - 1 : -1;
  if (!SceneFits(stored)) return;
  if (updateText != nullptr) message_ = updateText->GetComponent<engine::Text>();

  SetChildLabel(imagesAtStart[0], 1, Cars[selectedCar]->name);

  position_cars.clear();
  position_cars.reserve(static_cast<std::size_t>(opponentBuses) + 1);
  // The player goes in first, so while all counts are equal the standings show the player in
  // front.
  position_cars.push_back(player_);
  for (int k = 0; k < opponentBuses; ++k) {
    position_cars.push_back(OpponentCars[k]->GetComponent<vehicle::VehicleController>());
  }

  if (lapsOutOf != nullptr) lapsOutOf->Format("Lap {}/{}", counter_->lap, lapToComplete);

  SetTheEnvir();
  // The rule sets its clock before the label below reads sec and ten_msecs.
  rule_->SetClock(*this);
  if (timeTxt != nullptr) timeTxt->Format("TIME 00:{}:{}", sec, ten_msecs);
  // Comes last, so that GoButton and Update cannot act on a race that is only half set up.
  ready_ = true;
}

void GameManager::SetTheEnvir() {
  Cars[selectedCar]->SetActive(true);
  trackinfo& track = *tracks[trackNo];
  // The player's waypoint counter, the player's bus and every opponent get the same waypoint
  // container, so their progress is measured along one route.
  counter_->waypointsContainer = track.trackWayPoints;
  player_->displayName = "You";
  player_->road = track.trackWayPoints;
  if (m_cam != nullptr) {
    if (auto* chase = m_cam->GetComponent<vehicle::ChaseCamera>()) chase->target = player_;
  }
  track.gameObject().SetActive(true);
  trackMaps[trackNo]->SetActive(true);

  for (int k = 0; k < opponentBuses; ++k) {
    engine::GameObject& bus = *OpponentCars[k];
    auto* driver = bus.GetComponent<vehicle::AIDriver>();
    auto* controller = bus.GetComponent<vehicle::VehicleController>();
    driver->route = track.trackWayPoints;
    controller->road = track.trackWayPoints;
    driver->opponentBuscheckpointTime = track.opponentBuscheckpointTime;
    // The hook holds a bare pointer to this manager, which must still exist whenever a driver
    // completes a lap.
    driver->lapHook = [this](vehicle::AIDriver& d) { AILapHook(d); };

    // The bus is moved to its spawn point while being set up, before it is switched on.
    bus.transform().SetPosition(spawnPoints[k]->transform().position());
    bus.transform().SetRotation(spawnPoints[k]->transform().rotation());
    bus.SetActive(true);
    opponentCarsPointers[k]->SetActive(true);
    // Row 0 belongs to the player, so opponent k uses row k + 1 here and in the lineup.
    positionImages[k + 1]->SetActive(true);

    // Each draw is independent, so two opponents may get the same name.
    controller->displayName = randomNames[engine::Random::Range(0, 9)];
    if (gamestate::RaceParameters::mode == kTournament) {
      const int slot = gamestate::TournamentState::opponentbusIndex;
      // An index outside the slots counts as -1, the same value HomeButton writes for a slot with
      // no opponent drawn. Both keep the random name.
      const int identity = slot >= 0 && slot < gamestate::TournamentState::kSlots
                               ? gamestate::TournamentState::inMatchIndex[slot]
                               : -1;
      if (identity >= 0 && identity < static_cast<int>(randomNames.size())) {
        controller->displayName = randomNames[identity];
      } else {
        engine::Log::Error(fmt::format(
            "No tournament opponent drawn for slot {}: the opponent keeps a random name", slot));
      }
    }

    // The ranges overlap, so a Medium opponent can turn out slower than an Easy one. With any
    // other difficulty text the bus keeps the top speed it already had.
    if (DifficulityLevel == "Easy") {
      controller->maxSpeed = static_cast<float>(engine::Random::Range(120, 220));
    } else if (DifficulityLevel == "Medium") {
      controller->maxSpeed = static_cast<float>(engine::Random::Range(170, 320));
    } else if (DifficulityLevel == "Hard") {
      controller->maxSpeed = static_cast<float>(engine::Random::Range(280, 380));
    }

    imagesAtStart[k + 1]->SetActive(true);
    SetChildLabel(imagesAtStart[k + 1], 0, controller->displayName);
    SetChildLabel(imagesAtStart[k + 1], 1, bus.name);
  }
}

void GameManager::GoButton() {
  if (!ready_) return;
  Show(counter_->end_cam, false);
  Show(Vbcam, true);
  StartCoroutine(BusCameraconfig());
}

// Nobody can drive during the wait: the opponents' drivers and the player's controller are enabled
// only after it. Setting isGameStarted is what lets Update begin counting time.
engine::Routine GameManager::BusCameraconfig() {
  co_await engine::WaitForSeconds{5.2};
  Show(Gotxt, false);
  for (int k = 0; k < opponentBuses; ++k) {
    OpponentCars[k]->GetComponent<vehicle::AIDriver>()->SetEnabled(true);
  }
  Show(mapCamera, true);
  Show(Vbcam, false);
  isGameStarted = true;
  Show(bgSound, true);
  Show(pausebutton, true);
  player_->SetEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Standings and rules, every frame

void GameManager::Update() {
  if (!ready_) return;
  // Runs first, so the names, the player's place and the rule below all see this frame's order.
  CheckBusPosition();
  // Written only where a row's name changed: most frames nobody overtakes.
  for (int j = 0; j <= opponentBuses; ++j) {
    engine::Text& row = *Name_txt_on_positionimage[j];
    const std::string& name = position_cars[j]->displayName;
    if (row.text != name) row.SetText(name);
  }
  if (positionOutOf != nullptr) {
    // The search finds the player, as Start puts it in the list and sorting only swaps entries.
    // The distance from the front counts from 0, hence the added 1.
    auto slot = std::find(position_cars.begin(), position_cars.end(), player_);
    positionShown_.Show(*positionOutOf, FMT_COMPILE("Pos {}/{}"),
                        static_cast<int>(slot - position_cars.begin()) + 1, opponentBuses + 1);
  }
  rule_->EveryFrame(*this);
  // isTimecounted is lowered here and raised again at the end of TimeCounter, so no second tick
  // routine starts while one is still waiting.
  if (isGameStarted && isTimecounted) {
    isTimecounted = false;
    StartCoroutine(TimeCounter());
  }
}

void GameManager::CheckBusPosition() {
  // Only a strictly higher count swaps, so ties keep the order the standings already had.
  // Standings already in order (most frames) would see no swap at all.
  const std::size_t n = position_cars.size();
  bool ordered = true;
  for (std::size_t i = 1; i < n && ordered; ++i) {
    ordered = position_cars[i]->waypointsPassed <= position_cars[i - 1]->waypointsPassed;
  }
  if (ordered) return;
  // Brings the highest remaining count to slot i. Counts of 5, 9, 7 become 7, 9, 5 and then 9, 7,
  // 5 in the first round, and the second round finds nothing to swap.
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = n - 1; k > i; --k) {
      if (position_cars[k]->waypointsPassed > position_cars[i]->waypointsPassed) {
        std::swap(position_cars[k], position_cars[i]);
      }
    }
  }
}

void GameManager::ShowMessage(std::string_view message) {
  // message_ is taken from updateText in Start, so when it is set, updateText is set as well.
  if (message_ == nullptr) return;
  message_->SetText(message);
  updateText->SetActive(true);
}

// Compares object addresses, not names, since names may repeat. The result is -1 for a bus that is
// not among the opponents, and HideMarkerOf then leaves the markers alone.
int GameManager::OpponentIndexOf(const vehicle::VehicleController& bus) const {
  for (std::size_t k = 0; k < OpponentCars.size(); ++k) {
    if (OpponentCars[k] == &bus.gameObject()) return static_cast<int>(k);
  }
  return -1;
}

void GameManager::HideMarkerOf(const vehicle::VehicleController& bus) {
  int k = OpponentIndexOf(bus);
  if (k >= 0 && k < static_cast<int>(opponentCarsPointers.size())) {
    opponentCarsPointers[k]->SetActive(false);
  }
}

void GameManager::KnockOutLAstVehicle() {
  // The slot moves up one place per completed lap. With 5 opponents the buses hold slots 0 to 5:
  // lap 1 gives slot 5, lap 2 gives slot 4. Before any lap the result is 6, which is past the end,
  // and slot 0 is never knocked out.
  const int s = opponentBuses - lapsDoneByanyBus + 1;
  if (s < 1 || s >= static_cast<int>(position_cars.size())) return;
  vehicle::VehicleController& bus = *position_cars[s];
  if (&bus == player_) {
    ShowMessage("YOU KNOCKOUT!");
    LevelFailedFunction();
  }
  if (message_ != nullptr) {
    message_->Format("{} KNOCKOUT!", bus.displayName);
    updateText->SetActive(true);
  }
  bus.gameObject().SetActive(false);
  positionImages[s]->SetActive(false);
  if (player_->gameObject().activeInHierarchy()) HideMarkerOf(bus);
}

// The clock runs on through the whole race, so a lap's time is the clock less all earlier entries.
// With 0, 40 and 38 in the table and the clock at 120, lap 3 took 42. Earlier entries must
// therefore be filled in first.
int GameManager::LapTime(const int* table, int lap, int clockTicks) {
  int before = 0;
  for (int n = 0; n < lap; ++n) before += table[n];
  return clockTicks - before;
}

void GameManager::AILapHook(vehicle::AIDriver& driver) {
  // Read before the rule hears of the lap, so nothing the rule does can alter the time recorded
  // for it.
  const int ticks = ClockTicks();
  rule_->LapCompleted(*this, driver.lap);
  // The table has room for three laps; later laps are not timed.
  if (driver.lap < kLapTableSize) {
    driver.b_time[driver.lap] = LapTime(driver.b_time.data(), driver.lap, ticks);
  }
  if (gamestate::RaceParameters::mode == kTournament) LevelFailedFunction();
  if (driver.lap >= lapToComplete) driver.FreezeAfter(2.0);
}

// ---------------------------------------------------------------------------------------------
// The clock: one tick per routine

engine::Routine GameManager::TimeCounter() {
  // Waits once, counts one tick and ends. Update starts the next routine, so the clock advances no
  // more than one tick per frame.
  co_await engine::WaitForSeconds{kTickSeconds};
  rule_->Tick(*this);
  isTimecounted = true;
}

// Lets the race run on for three seconds before the results. If the race is lost in the meantime,
// LevelCompleteFunction returns without paying.
engine::Routine GameManager::wait() {
  co_await engine::WaitForSeconds{3.0};
  LevelCompleteFunction();
}

// ---------------------------------------------------------------------------------------------
// Results

void GameManager::ClearNitro() {
  // PauseButton calls this without testing ready_, so the player may not have been found yet.
  if (player_ != nullptr) player_->nitroPressed = false;
}

// Fills one results row per bus in the order Update last sorted them, derives the player's place
// and reward from that order, then saves the payment and shows the panel.
void GameManager::LevelCompleteFunction() {
  // Paid once: the end of the last heat and the player's finish may both arrive.
  if (isfailed || completed_ || !ready_) return;
  completed_ = true;
  ClearNitro();
  Cue(&AudioScript::PlayLevelCompleteSound);
  Show(bgSound, false);
  ispassed = true;
  ShowInterstitial();

  const bool countdown = rule_->CountsDown();
  int playerSlot = 0;
  for (std::size_t i = 0; i < position_cars.size(); ++i) {
    vehicle::VehicleController& bus = *position_cars[i];
    engine::GameObject* row = resultPositions[i];
    row->SetActive(true);
    SetChildLabel(row, 1, bus.displayName);
    SetChildLabel(row, 2, bus.gameObject().name);

    const bool isPlayer = &bus == player_;
    if (isPlayer) playerSlot = static_cast<int>(i);
    // The player's lap times are kept by the waypoint counter, an opponent's by its driver.
    const std::array<int, 4>& table = isPlayer ? counter_->b_time : bus.aiDriver()->b_time;
    int best = kNoBestLap;
    int total = 0;
    for (int n = 1; n < kLapTableSize; ++n) {
      const int v = table[n];
      // A zero is a lap that was not timed and must not win as the best. Entries of 40, 38 and 0
      // give a best of 38 and a total of 78.
      if (v > 0 && v < best) best = v;
      total += v;
    }
    SetChildLabel(row, 3, RaceTimeText(best));
    SetChildLabel(row, 4, RaceTimeText(total));
    if (!isPlayer) {
      if (best == kNoBestLap) SetChildLabel(row, 3, kNoTime);
      // An opponent still on its way has only a partial sum, so the word replaces the total
      // written above.
      if (bus.aiDriver()->lap < lapToComplete) SetChildLabel(row, 4, "Running");
    }
    // Placed after the other labels because it overrides both time columns for every bus.
    if (countdown) {
      SetChildLabel(row, 3, kNoTime);
      SetChildLabel(row, 4, kNoTime);
    }
  }

  if (resultPosText != nullptr) resultPosText->Format("{}", playerSlot + 1);
  const bool tournament = gamestate::RaceParameters::mode == kTournament;
  std::string_view ending = "th";
  // The starting values suit fourth place and below. Third place changes only the ending and keeps
  // the 200.
  int reward = 200;
  switch (playerSlot) {
    case 0:
      ending = "st";
      reward = tournament ? gamestate::RaceParameters::levelReward : 500;
      break;
    case 1:
      ending = "nd";
      reward = 300;
      break;
    case 2:
      ending = "rd";
      break;
    default:
      break;
  }
  if (result_endingText != nullptr) result_endingText->SetText(ending);
  // A tournament's own reward goes to its winner only: any other place is paid, and shown,
  // like the place in any other race.
  gamestate::RaceParameters::levelReward = reward;
  if (rewardtext != nullptr) rewardtext->Format("{}", reward);
  // The reward and the career's unlock are saved together; when they cannot be, the player is
  // told and neither is kept.
  engine::SettingsStore::Change payment;
  const int level = engine::Settings::GetInt(progress::kLevelNumber);
  const int unlocked = engine::Settings::GetInt(progress::kUnlockedLevel);
  // Only finishing the newest unlocked level opens another. Replaying an earlier one leaves the
  // progress alone, and the highest number stored here is 15.
  if (level == unlocked && level <= 14) {
    payment.SetInt(progress::kUnlockedLevel, progress::SaturatingAdd(unlocked, 1));
  }
  gamestate::AddToBalance(payment, progress::kTotalEarning, gamestate::RaceParameters::levelReward);
  (void)gamestate::SaveTogether(payment);
  Show(resultpanel, true);
}

void GameManager::LevelFailedFunction() {
  // Decided once: a finished race is not lost afterwards, and a lost one is not lost twice.
  if (ispassed || isfailed || !ready_) return;
  ClearNitro();
  Cue(&AudioScript::PlayLevelFailedSound);
  Cue(&AudioScript::PlaybetterLucksound);
  ShowInterstitial();
  Show(bgSound, false);
  isfailed = true;
  Show(failedPanel, true);
  // Under a rule that counts down, the panel's usual words are replaced to say that time ran out.
  if (rule_->CountsDown() && failedText != nullptr) {
    failedText->SetText("TIMED OUT");
    SetChildLabel(&failedText->gameObject(), 0, "YOU RAN OUT OF TIME!");
  }
}

// Called when a rewarded ad completes. LevelCompleteFunction has already paid the reward and left
// it in levelReward, so paying it once more doubles it: after 300 the balance gains another 300
// and the label shows 600.
void GameManager::DoubleTheReward() {
  gamestate::AddToBalance(progress::kTotalEarning, gamestate::RaceParameters::levelReward);
  if (rewardtext != nullptr) {
    rewardtext->Format("{}",
                       progress::SaturatingMultiply(2, gamestate::RaceParameters::levelReward));
  }
}

// ---------------------------------------------------------------------------------------------
// Buttons

void GameManager::WatchVideoButton() {
  Cue(&AudioScript::PlayClickSound);
  if (AdManager* ads = AdManager::Instance()) ads->ShowRewardedAd();
  ShowMessage("You got 2X coins");
  Show(RewardButton, false);
}

void GameManager::HomeButton() {
  ShowInterstitial();
  // Ends any tournament in progress: the stage goes back to the start and every drawn opponent is
  // cleared to -1.
  gamestate::TournamentState::challengestage = 0;
  gamestate::TournamentState::inMatchIndex.fill(-1);
  Cue(&AudioScript::PlayClickSound);
  Show(loading, true);
  Wait("Main Menu");
}

// Loads the race scene again but leaves the tournament's stage and drawn opponents as they are,
// unlike HomeButton.
void GameManager::RetryButton() {
  ShowInterstitial();
  Cue(&AudioScript::PlayClickSound);
  Show(loading, true);
  Wait(std::string(gamestate::kRaceScene));
}

void GameManager::NextButton() {
  Cue(&AudioScript::PlayClickSound);
  // A tournament goes back to the menu, while the other two modes open a selection panel within
  // this scene.
  switch (gamestate::RaceParameters::mode) {
    case kTournament:
      HomeButton();
      break;
    case kCareer:
      Show(levelselection, true);
      break;
    case kQuickRace:
      Show(trackSelectionPanel, true);
      // The finish switched the background sound off, so it is turned on again for choosing a
      // track.
      Show(bgSound, true);
      break;
    default:
      break;
  }
}

void GameManager::PauseButton() {
  ClearNitro();
  Cue(&AudioScript::PlayClickSound);
  Show(pausePanel, true);
  // A scale of 0 stays in force until ResumeButton or the Start of another race sets it to 1.
  engine::Time::SetTimeScale(0.0f);
  Show(bgSound, false);
}

void GameManager::ResumeButton() {
  ShowInterstitial();
  Cue(&AudioScript::PlayClickSound);
  engine::Time::SetTimeScale(1.0f);
  Show(bgSound, true);
  Show(pausePanel, false);
}

void GameManager::Wait(std::string sceneName) {
  // The name is moved into the loading routine, which goes on after this call has returned.
  StartCoroutine(gamestate::ProgressBarLoad(std::move(sceneName), loadingbar));
}

const engine::ScriptInfo& GameManager::Info() {
  // Built on the first call and shared by all later ones. The quoted names are how fields and
  // button handlers are looked up, so renaming a member must leave its text unchanged.
  static const engine::ScriptInfo info =
      engine::DescribeScript<GameManager>("GameManager")
          .Field("imagesAtStart", &GameManager::imagesAtStart)
          .Field("loading", &GameManager::loading)
          .Field("resultpanel", &GameManager::resultpanel)
          .Field("levelselection", &GameManager::levelselection)
          .Field("pausePanel", &GameManager::pausePanel)
          .Field("failedPanel", &GameManager::failedPanel)
          .Field("challengePanel", &GameManager::challengePanel)
          .Field("challengePanel2", &GameManager::challengePanel2)
          .Field("pausebutton", &GameManager::pausebutton)
          .Field("trackSelectionPanel", &GameManager::trackSelectionPanel)
          .Field("RewardButton", &GameManager::RewardButton)
          .Field("resultPositions", &GameManager::resultPositions)
          .Field("loadingbar", &GameManager::loadingbar)
          .Field("resultPosText", &GameManager::resultPosText)
          .Field("result_endingText", &GameManager::result_endingText)
          .Field("rewardtext", &GameManager::rewardtext)
          .Field("failedText", &GameManager::failedText)
          .Field("Gotxt", &GameManager::Gotxt)
          .Field("updateText", &GameManager::updateText)
          .Field("positionImages", &GameManager::positionImages)
          .Field("Name_txt_on_positionimage", &GameManager::Name_txt_on_positionimage)
          .Field("timeTxt", &GameManager::timeTxt)
          .Field("lapsOutOf", &GameManager::lapsOutOf)
          .Field("positionOutOf", &GameManager::positionOutOf)
          .Handler("GoButton", &GameManager::GoButton)
          .Handler("WatchVideoButton", &GameManager::WatchVideoButton)
          .Handler("HomeButton", &GameManager::HomeButton)
          .Handler("RetryButton", &GameManager::RetryButton)
          .Handler("NextButton", &GameManager::NextButton)
          .Handler("PauseButton", &GameManager::PauseButton)
          .Handler("ResumeButton", &GameManager::ResumeButton)
          .Done();
  return info;
}
