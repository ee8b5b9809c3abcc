#include "levelscreens/gameplay_script.h"

#include <cmath>

#include <fmt/format.h>

#include "audio/named_sounds.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "gamestate/cash.h"
#include "gamestate/catalogue.h"
#include "gamestate/saving.h"
#include "levelscreens/best_run.h"
#include "levelscreens/pause_menu_script.h"
#include "progress/best_time.h"
#include "progress/counters.h"
#include "progress/keys.h"

GameplayScript* GameplayScript::instance = nullptr;
bool GameplayScript::isGameStarted = false;
bool GameplayScript::isGameComplete = false;

void GameplayScript::ResetStatics() {
  instance = nullptr;
  isGameStarted = false;
  isGameComplete = false;
}

// Invoke looks its target up by these strings, so they must match the names passed in
// ShowAdGameComplete and ShowAdGamefail.
const engine::MethodTable& GameplayScript::NamedMethods() const {
  static const engine::MethodTable table = engine::MakeMethodTable<GameplayScript>({
      {"ShowGameComplete", &GameplayScript::ShowGameComplete},
      {"ShowGameOver", &GameplayScript::ShowGameOver},
  });
  return table;
}

void GameplayScript::Awake() {
  instance = this;
}

GameplayScript::~GameplayScript() {
  // An engine that goes with the level still up does not call OnDestroy.
  if (instance == this) instance = nullptr;
}

// Clears the pointer only while it is still this object's: if another level's script has already
// run Awake, the pointer belongs to that one and must stay.
void GameplayScript::OnDestroy() {
  if (instance == this) instance = nullptr;
}

std::string GameplayScript::ToMinuteSeconds(float seconds) {
  // Dropping the fraction keeps the last frame tidy: a clock that has just passed zero, at -0.02,
  // gives 0 and reads "0 : 00", where rounding down would give -1.
  const int whole = static_cast<int>(seconds);  // towards zero
  const int minutes = whole / 60;
  const int rest = whole % 60;
  return fmt::format("{}{}{}", minutes, rest > 9 ? " : " : " : 0", rest);
}

void GameplayScript::SetNitroShown(bool shown) {
  if (nitrobutton != nullptr) nitrobutton->gameObject().SetActive(shown);
}

void GameplayScript::Start() {
  int bus = engine::Settings::GetInt(progress::kSelectedBus, 0);
  if (bus < 0 || bus >= static_cast<int>(Bike.size())) {
    // A stored number with no bus of its own would leave the level without one to drive.
    engine::Log::Error(fmt::format("No bus {} in this level: the first one is shown", bus));
    bus = 0;
  }
  if (!Bike.empty() && Bike[bus] != nullptr) Bike[bus]->SetActive(true);

  int mode = engine::Settings::GetInt(progress::kSelectedMode);
  engine::Log::Info(fmt::format("{}", mode));
  if (mode == 1) {
    engine::Log::Info("Pehla chal rha hai");
    SetNitroShown(true);
    if (engine::GameObject* bar = engine::Find("nitrobar")) bar->SetActive(true);
  } else {
    engine::Log::Info("dusra chal rha hai");
    SetNitroShown(false);
  }
  isGameStarted = false;
  isGameComplete = false;
  ending_ = false;
  HideGameButtons();
  currentTime = LevelTime;
}

void GameplayScript::Update() {
  if (!isGameStarted) return;
  if (currentTime > 0.0f && !PauseMenuScript::isGamePaused) {
    currentTime -= engine::Time::deltaTime();
    if (TimeText != nullptr) TimeText->SetText(ToMinuteSeconds(currentTime));
  } else if (!isGameComplete && !ending_ && currentTime <= 0.0f && !PauseMenuScript::isGamePaused) {
    ShowGameOver();
  }
}

void GameplayScript::HideGameButtons() {
  for (engine::GameObject* b : GameButtons) {
    if (b != nullptr) b->SetActive(false);
  }
}

// Shows every button first and then takes away those the chosen steering does not use, so a
// changed control setting takes effect on the next call.
void GameplayScript::ShowGameButtons() {
  int mode = engine::Settings::GetInt(progress::kSelectedMode);
  for (engine::GameObject* b : GameButtons) {
    if (b != nullptr) b->SetActive(true);
  }
  // Mode 1 always turns nitro on. In other modes the public `nitroCheck` keeps its value, which is
  // false unless something has set it.
  if (mode == 1) nitroCheck = true;
  // Comes after the loop so that it decides, even if the nitro button's object is also in
  // `GameButtons`.
  SetNitroShown(nitroCheck);
  int controls = engine::Settings::GetInt(progress::kControls, progress::kControlsDefault);
  // The bounds and null tests let a level list fewer than three buttons.
  auto hide = [this](std::size_t i) {
    if (i < GameButtons.size() && GameButtons[i] != nullptr) GameButtons[i]->SetActive(false);
  };
  // Button steering removes the wheel, and wheel steering removes both buttons. Other stored
  // values leave all three visible.
  if (controls == progress::kControlsButtons) {
    hide(2);
  } else if (controls == progress::kControlsSteeringWheel) {
    hide(0);
    hide(1);
  }
}

// A level ends once: after it completed or failed, neither ending does anything more.
void GameplayScript::ShowGameOver() {
  if (isGameComplete) return;
  isGameComplete = true;
  HideGameButtons();
  if (GameFailDialog != nullptr) GameFailDialog->SetActive(true);
  audio::StopGameplaySound();
  audio::PlayLevelFailSound();
}

void GameplayScript::ShowGameComplete() {
  if (isGameComplete) return;
  if (completeText != nullptr) completeText->SetActive(false);
  // The set is the stored choice's and the level the set's stored one, also in the free mode;
  // what the level pays is its catalogue entry's.
  const gamestate::LevelSet* set =
      gamestate::TheCatalogue().SetOf(engine::Settings::GetInt(progress::kStunt));
  engine::SettingsStore::Change payment;
  if (set != nullptr) {
    const std::string currentKey = progress::CurrentLevelKey(set->word);
    const std::string totalKey = progress::TotalLevelsKey(set->word);
    const int level = progress::ReadLevelCounter(currentKey, 1);
    const int unlocked = progress::ReadLevelCounter(totalKey, progress::kTotalLevelsDefault);
    const gamestate::Level* played = gamestate::PlayedLevel(*set, level);
    // A stored level beyond the set still pays by the same rule.
    const int reward = played != nullptr ? played->reward : set->RewardOf(level);
    if (RewardText != nullptr) RewardText->SetText(fmt::format("{}", reward));
    // The payment and the unlock are saved together; when they cannot be, the player is told
    // and the level stays unpaid, to be played again.
    gamestate::AddToBalance(payment, progress::kUserCash, reward);
    if (level == unlocked) payment.SetInt(totalKey, progress::SaturatingAdd(unlocked, 1));
  }
  // A new best time and its ghost go in the same change: paid, unlocked and kept all at once.
  const bool newBest = AddBestRun(payment);
  const bool saved = !payment.empty() && gamestate::SaveTogether(payment);
  ShowBestTime(newBest && saved);
  isGameComplete = true;
  HideGameButtons();
  if (GameCompleteDialog != nullptr) GameCompleteDialog->SetActive(true);
  audio::StopGameplaySound();
  audio::PlayLevelCompleteSound();
}

bool GameplayScript::AddBestRun(engine::SettingsStore::Change& change) {
  const gamestate::Level* running = gamestate::RunningLevel();
  if (recorder == nullptr || running == nullptr || running->number == 0) return false;
  recorder->End();
  return ::AddBestRun(change, running->scene, recorder->run(), LevelTime);
}

void GameplayScript::ShowBestTime(bool isNew) {
  const gamestate::Level* running = gamestate::RunningLevel();
  if (recorder == nullptr || running == nullptr || running->number == 0) return;
  const float seconds = recorder->run().seconds;
  const std::optional<float> best = progress::StandingBestTime(running->scene, recorder->course);
  if (BestTimeText != nullptr) {
    BestTimeText->SetText(isNew  ? progress::BestTimeText(seconds, true)
                          : best ? progress::BestTimeText(*best, false)
                                 : std::string());
  }
  if (isNew)
    engine::Log::Info(fmt::format("New best time of {}: {:.2f} s", running->scene, seconds));
}

// The finish or the crash decides the level at once; its dialog follows 2 s later, and
// nothing else (the clock running out in between) decides it again.
void GameplayScript::ShowAdGameComplete() {
  if (isGameComplete || ending_) return;
  ending_ = true;
  Invoke("ShowGameComplete", 2.0);
}

void GameplayScript::ShowAdGamefail() {
  if (isGameComplete || ending_) return;
  ending_ = true;
  Invoke("ShowGameOver", 2.0);
}

void GameplayScript::pausebuttonclicked() {
  HideGameButtons();
  // The zero scale outlasts this call, so whatever leaves the pause dialog has to set it back to
  // 1, as the end screens do.
  engine::Time::SetTimeScale(0.0f);
  if (Controls != nullptr) Controls->SetActive(false);
  if (pausedialouge != nullptr) pausedialouge->SetActive(true);
}

const engine::ScriptInfo& GameplayScript::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<GameplayScript>("GameplayScript")
          .Field("Controls", &GameplayScript::Controls)
          .Field("GameButtons", &GameplayScript::GameButtons)
          .Field("TimeText", &GameplayScript::TimeText)
          .Field("GameCompleteDialog", &GameplayScript::GameCompleteDialog)
          .Field("GameFailDialog", &GameplayScript::GameFailDialog)
          .Field("RewardText", &GameplayScript::RewardText)
          .Field("completeText", &GameplayScript::completeText)
          .Field("pausedialouge", &GameplayScript::pausedialouge)
          .Field("nitrobutton", &GameplayScript::nitrobutton)
          .Field("Bike", &GameplayScript::Bike)
          .Field("BestTimeText", &GameplayScript::BestTimeText)
          .Handler("pausebuttonclicked", &GameplayScript::pausebuttonclicked)
          .Handler("NitroButtonClickedDown", &GameplayScript::NitroButtonClickedDown)
          .Handler("NitroButtonClickedUp", &GameplayScript::NitroButtonClickedUp)
          .Handler("ShowAd", &GameplayScript::ShowAd)
          .Done();
  return info;
}
