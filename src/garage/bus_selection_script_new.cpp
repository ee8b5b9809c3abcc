#include "garage/bus_selection_script_new.h"

#include "ads/ad_manager.h"
#include "audio/named_sounds.h"
#include "engine/gameobject.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/script_info.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "gamestate/cash.h"
#include "gamestate/catalogue.h"
#include "gamestate/saving.h"
#include "gamestate/scene_loading.h"
#include "gamestate/screen_common.h"
#include "progress/keys.h"

namespace {

void ShowObject(engine::Component* c, bool shown) {
  if (c != nullptr) c->gameObject().SetActive(shown);
}

bool Shown(const engine::GameObject* o) {
  return o != nullptr && o->activeSelf();
}

}  // namespace

const engine::ScriptInfo& BusSelectionScriptNew::Info() {
  using S = BusSelectionScriptNew;
  static const engine::ScriptInfo info =
      engine::DescribeScript<S>("BusSelectionScriptNew")
          .Field("cashText", &S::cashText)
          .Field("BuyButton", &S::BuyButton)
          .Field("Locked", &S::Locked)
          .Field("busPrices", &S::busPrices)
          .Field("BusPriceText", &S::BusPriceText)
          .Field("BuyDialog", &S::BuyDialog)
          .Field("NotEnoughCashDialog", &S::NotEnoughCashDialog)
          .Field("leftButton", &S::leftButton)
          .Field("rightButton", &S::rightButton)
          .Field("Bus1", &S::Bus1)
          .Field("Bus2", &S::Bus2)
          .Field("Bus3", &S::Bus3)
          .Field("Bus4", &S::Bus4)
          .Field("Bus5", &S::Bus5)
          .Field("Bus6", &S::Bus6)
          .Field("busInfo1", &S::busInfo1)
          .Field("busInfo2", &S::busInfo2)
          .Field("busInfo3", &S::busInfo3)
          .Field("busInfo4", &S::busInfo4)
          .Field("busInfo5", &S::busInfo5)
          .Field("busInfo6", &S::busInfo6)
          .Field("loading", &S::loading)
          .Handler("LeftButtonClicked", &S::LeftButtonClicked)
          .Handler("RightButtonClicked", &S::RightButtonClicked)
          .Handler("BuyButtonClicked", &S::BuyButtonClicked)
          .Handler("YesButtonClickedBuyDialog", &S::YesButtonClickedBuyDialog)
          .Handler("NoButtonClickedBuyDialog", &S::NoButtonClickedBuyDialog)
          .Handler("OkButtonNotEnoughCash", &S::OkButtonNotEnoughCash)
          .Handler("SelectButtonClicked", &S::SelectButtonClicked)
          .Handler("BackButtonClicked", &S::BackButtonClicked)
          .Handler("GiveReward", &S::GiveReward)
          .Handler("WatchVideoButton", &S::WatchVideoButton)
          .Handler("nextButtonClicked", &S::nextButtonClicked)
          .Done();
  return info;
}

void BusSelectionScriptNew::ResetForTests() {
  instance = nullptr;
}

// Invoke in SelectButtonClicked passes this exact name, so the odd spelling has to stay the same
// in both places.
const engine::MethodTable& BusSelectionScriptNew::NamedMethods() const {
  static const engine::MethodTable table = engine::MakeMethodTable<BusSelectionScriptNew>(
      {{"loadGamaplay", &BusSelectionScriptNew::loadGamaplay}});
  return table;
}

// Buses count from 1 and the array from 0, so bus 6 is models[5]. A number outside 1 to kBuses
// gives null, which Show and Hide ignore.
engine::GameObject* BusSelectionScriptNew::BusModel(int bus) const {
  const std::array<engine::GameObject*, kBuses> models = {Bus1, Bus2, Bus3, Bus4, Bus5, Bus6};
  return bus >= 1 && bus <= kBuses ? models[static_cast<std::size_t>(bus - 1)] : nullptr;
}

engine::GameObject* BusSelectionScriptNew::BusInfo(int bus) const {
  const std::array<engine::GameObject*, kBuses> infos = {busInfo1, busInfo2, busInfo3,
                                                         busInfo4, busInfo5, busInfo6};
  return bus >= 1 && bus <= kBuses ? infos[static_cast<std::size_t>(bus - 1)] : nullptr;
}

// The price list starts at bus 2, since bus 1 is never for sale: bus 2 reads busPrices[0] and bus
// 6 reads busPrices[4]. A bus with no entry in the list costs 0.
std::int32_t BusSelectionScriptNew::PriceOf(int bus) const {
  const int index = bus - 2;
  if (index < 0 || index >= static_cast<int>(busPrices.size())) return 0;
  return busPrices[static_cast<std::size_t>(index)];
}

void BusSelectionScriptNew::Start() {
  instance = this;
  currentBus_ = 1;
  // The delayed loads wait in game time, so a time scale left at 0 by an earlier scene would hold
  // them up for good.
  engine::Time::SetTimeScale(1.0f);
  HideAllBuses();
  HideAllInfo();
  gamestate::Show(busInfo1);
  gamestate::Show(Bus1);
  ShowCash();
}

void BusSelectionScriptNew::OnDestroy() {
  // The check keeps a garage that is destroyed late from clearing the pointer of a newer one that
  // has already started.
  if (instance == this) instance = nullptr;
}

void BusSelectionScriptNew::ShowCash() {
  if (cashText != nullptr) cashText->Format(" {}", engine::Settings::GetInt(progress::kUserCash));
}

// Runs every frame, so a change of cash from elsewhere, such as GiveReward, appears without a call
// to refresh the label.
void BusSelectionScriptNew::Update() {
  ShowCash();
  // The arrows are hidden while a dialog is open because Yes buys whatever currentBus_ is at that
  // moment; browsing must not change it under the dialog. Otherwise the left arrow is missing at
  // bus 1 and the right one at the last bus.
  if (!Shown(BuyDialog) && !Shown(NotEnoughCashDialog)) {
    ShowObject(leftButton, currentBus_ != 1);
    ShowObject(rightButton, currentBus_ != kBuses);
  } else {
    ShowObject(leftButton, false);
    ShowObject(rightButton, false);
  }
}

void BusSelectionScriptNew::BusStatus(int bus) {
  // Bus 1 counts as owned without a look at the settings; SelectButtonClicked makes the same
  // exception.
  int owned = 1;
  if (bus != 1) owned = engine::Settings::GetInt(progress::BusStatusKey(bus));
  if (owned == 1) {
    ShowObject(Locked, false);
    ShowObject(BuyButton, false);
    if (BusPriceText != nullptr) BusPriceText->SetText("");
  } else if (owned == 0) {
    ShowObject(Locked, true);
    ShowObject(BuyButton, true);
    if (BusPriceText != nullptr) BusPriceText->Format("{}coins", PriceOf(bus));
  }
  // Any other stored value leaves the display as it stands.
}

void BusSelectionScriptNew::HideAllBuses() {
  for (int bus = 1; bus <= kBuses; ++bus) gamestate::Hide(BusModel(bus));
}

void BusSelectionScriptNew::HideAllInfo() {
  for (int bus = 1; bus <= kBuses; ++bus) gamestate::Hide(BusInfo(bus));
}

// Hides everything before showing the new pair, so one model and one info panel are up at a time.
// Callers check the range first, since the number is stored in currentBus_ as given.
void BusSelectionScriptNew::Browse(int bus) {
  HideAllBuses();
  gamestate::Show(BusModel(bus));
  HideAllInfo();
  gamestate::Show(BusInfo(bus));
  currentBus_ = bus;
  BusStatus(currentBus_);
}

void BusSelectionScriptNew::RightButtonClicked() {
  audio::PlayButtonClick();
  if (currentBus_ < kBuses) Browse(currentBus_ + 1);
}

void BusSelectionScriptNew::LeftButtonClicked() {
  audio::PlayButtonClick();
  if (currentBus_ > 1) Browse(currentBus_ - 1);
}

void BusSelectionScriptNew::HideLockedButtons() {
  ShowObject(BuyButton, false);
  ShowObject(Locked, false);
  ShowObject(leftButton, false);
  ShowObject(rightButton, false);
}

// Undoes HideLockedButtons after a dialog closes without a purchase, when the bus is still locked.
// Both arrows are switched on even at the first or last bus; the next Update hides the one that
// leads nowhere.
void BusSelectionScriptNew::ShowLockedButtons() {
  ShowObject(BuyButton, true);
  ShowObject(Locked, true);
  ShowObject(leftButton, true);
  ShowObject(rightButton, true);
}

// Reached from Buy and from selecting a locked bus. Cash equal to the price is enough: with 500
// coins, a bus at 500 opens the buy dialog and one at 501 the refusal.
void BusSelectionScriptNew::OfferForSale() {
  if (engine::Settings::GetInt(progress::kUserCash) >= PriceOf(currentBus_)) {
    gamestate::Show(BuyDialog);
  } else {
    gamestate::Show(NotEnoughCashDialog);
  }
  HideLockedButtons();
}

void BusSelectionScriptNew::BuyButtonClicked() {
  audio::PlayButtonClick();
  OfferForSale();
}

void BusSelectionScriptNew::YesButtonClickedBuyDialog() {
  audio::PlayButtonClick();
  gamestate::Hide(BuyDialog);
  // The dialog opened only when the cash covered the price; a second press of Yes on the
  // same dialog cannot happen, as Yes hides it. The bus and its price are saved together.
  engine::SettingsStore::Change purchase;
  purchase.SetInt(progress::BusStatusKey(currentBus_), 1);
  gamestate::AddToBalance(purchase, progress::kUserCash, -PriceOf(currentBus_));
  if (!gamestate::SaveTogether(purchase)) {
    // Not saved (the player is told): the bus stays for sale and the cash as it was.
    ShowLockedButtons();
    return;
  }
  ShowObject(leftButton, true);
  ShowObject(rightButton, true);
  ShowCash();
}

void BusSelectionScriptNew::NoButtonClickedBuyDialog() {
  audio::PlayButtonClick();
  gamestate::Hide(BuyDialog);
  ShowLockedButtons();
}

void BusSelectionScriptNew::OkButtonNotEnoughCash() {
  audio::PlayButtonClick();
  gamestate::Hide(NotEnoughCashDialog);
  ShowLockedButtons();
}

void BusSelectionScriptNew::SelectButtonClicked() {
  audio::PlayButtonClick();
  if (currentBus_ != 1 && engine::Settings::GetInt(progress::BusStatusKey(currentBus_)) != 1) {
    // A locked bus is offered for sale instead; the cue of Buy is the same press.
    OfferForSale();
    return;
  }
  engine::Settings::SetInt(progress::kSelectedBus, currentBus_);
  // The level is read now and kept in currentlevel_, which LoadCareerMode uses after its wait to
  // build the scene name.
  if (const std::string_view set = progress::LevelSetOf(engine::Settings::GetInt(progress::kStunt));
      !set.empty()) {
    currentlevel_ = engine::Settings::GetInt(progress::CurrentLevelKey(set));
  }
  gamestate::Show(loading);
  Invoke("loadGamaplay", kLoadDelaySeconds);
}

// The cases are the values ModeSelectionScript stores: 2 is kLevelSetMode and 1 is kFreeMode. Any
// other value loads nothing and leaves a log line.
void BusSelectionScriptNew::loadGamaplay() {
  switch (engine::Settings::GetInt(progress::kSelectedMode)) {
    case 2:
      StartCoroutine(LoadCareerMode());
      break;
    case 1:
      StartCoroutine(LoadFreeMode());
      break;
    default:
      engine::Log::Info("No stunt mode chosen: the garage has nothing to load");
      break;
  }
}

engine::Routine BusSelectionScriptNew::LoadCareerMode() {
  co_await engine::WaitForSeconds{kLoadDelaySeconds};
  const gamestate::LevelSet* set =
      gamestate::TheCatalogue().SetOf(engine::Settings::GetInt(progress::kStunt));
  if (set == nullptr) {
    engine::Log::Info("No level set chosen: the garage has nothing to load");
    co_return;
  }
  const std::string scene = set->SceneOf(currentlevel_);
  if (auto load = engine::SceneManager::LoadSceneAsync(scene)) load->allowSceneActivation = true;
}

engine::Routine BusSelectionScriptNew::LoadFreeMode() {
  return gamestate::QuickSceneLoad("CityStuntMode");
}

engine::Routine BusSelectionScriptNew::LoadModeSelection() {
  return gamestate::QuickSceneLoad("ModeSelection");
}

void BusSelectionScriptNew::BackButtonClicked() {
  audio::PlayButtonClick();
  gamestate::Show(loading);
  StartCoroutine(LoadModeSelection());
}

void BusSelectionScriptNew::GiveReward() {
  gamestate::AddToBalance(progress::kUserCash, kRewardCash);
}

void BusSelectionScriptNew::WatchVideoButton() {
  audio::PlayButtonClick();
  if (AdManager* ads = AdManager::Instance()) ads->ShowRewardedAd();
}

// Only the garage on display is paid for an advertisement watched from it.
void BusSelectionScriptNew::OnEnable() {
  reward_.Listen([this] { GiveReward(); });
}

void BusSelectionScriptNew::OnDisable() {
  reward_.Stop();
}

void BusSelectionScriptNew::nextButtonClicked() {}

// ---------------------------------------------------------------------------------------

const engine::ScriptInfo& BusRotation::Info() {
  static const engine::ScriptInfo info = engine::DescribeScript<BusRotation>("BusRotation").Done();
  return info;
}

void BusRotation::Update() {
  // Scaling by the frame time keeps the speed the same at any frame rate: at 60 frames a second
  // each frame turns half as far as at 30.
  transform().Rotate(engine::vec3{0.0f, 1.0f, 0.0f}, kDegreesPerSecond * engine::Time::deltaTime());
}
