/*
 * Drives a showroom that displays one vehicle at a time. The arrow handlers move the static
 * vehicleIndex through Cars, and the model, lock state, price and slider figures are then
 * refreshed from that index. Cash, ownership and the chosen vehicle live in the settings, so each
 * check reads the stored values and not a copy held here. Enabling the screen returns it to the
 * first vehicle and starts listening for the advertisement reward, and disabling it stops that.
 * Next and Back leave through the same timed loading coroutine, which differs only in the panel it
 * opens.
 */
#include "garage/car_selection_script.h"

#include <string>

#include <fmt/format.h>

#include "ads/ad_manager.h"
#include "engine/gameobject.h"
#include "engine/platform.h"
#include "engine/settings.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "gamestate/cash.h"
#include "gamestate/saving.h"
#include "gamestate/scene_loading.h"
#include "gamestate/screen_common.h"
#include "garage/bus_spcifications.h"
#include "progress/keys.h"

namespace {

constexpr float kSpecificationSeconds = 0.5f;
constexpr float kCashTweenSeconds = 0.4f;

void ShowButton(engine::Button* button, bool shown) {
  if (button != nullptr) button->gameObject().SetActive(shown);
}

// Read from the settings at each call, so a purchase or a reward counts at once.
int RaceCash() {
  return engine::Settings::GetInt(progress::kTotalEarning);
}

}  // namespace

void CarSelectionScript::ResetForTests() {
  vehicleIndex = 0;
}

// Any non-zero value counts as owned; this class writes 1.
bool CarSelectionScript::owned() const {
  return engine::Settings::GetInt(progress::CarKey(vehicleIndex)) != 0;
}

// An index without an entry costs 0: with prices {0, 500}, index 1 gives 500 and index 2 gives 0.
int CarSelectionScript::priceOf(int index) const {
  return index >= 0 && index < static_cast<int>(prices.size()) ? prices[index] : 0;
}

// The static index may still hold the vehicle of an earlier visit; OnEnable checks again once it
// has set the index to 0.
void CarSelectionScript::Awake() {
  CheckLocks();
}

void CarSelectionScript::OnEnable() {
  reward_.Listen([this] { addcoins(); });
  // The stored choice counts from 1, so this is the vehicle at index 0. Next stores the index plus
  // one in the same way.
  engine::Settings::SetInt(progress::kSelectedVehicle, 1);
  ShowButton(leftArrow, false);
  ShowButton(rightArrow, Cars.size() > 1);
  HideAllCars();
  vehicleIndex = 0;
  ShowCar(vehicleIndex);
  SettheSpecification();
  // The first vehicle is always owned.
  engine::Settings::SetInt(progress::CarKey(0), 1);
  // Has to follow the write above: with nothing stored yet, an earlier check would show the first
  // vehicle as locked.
  CheckLocks();
}

// Ends the listening begun in OnEnable, whose callback holds a pointer to this object.
void CarSelectionScript::OnDisable() {
  reward_.Stop();
}

// Rewrites the cash every frame, so any other text put in Earning lasts only until the next
// update.
void CarSelectionScript::Update() {
  if (Earning != nullptr) Earning->Format("{}$", RaceCash());
}

void CarSelectionScript::CheckLocks() {
  // Price, lock and buy button are there only for a vehicle not yet owned.
  const bool locked = !owned();
  if (price != nullptr) price->SetActive(locked);
  if (lockedImage != nullptr) lockedImage->gameObject().SetActive(locked);
  ShowButton(buyButton, locked);
}

// An index outside Cars, an empty slot or a vehicle without figures leaves the sliders where they
// were.
void CarSelectionScript::SettheSpecification() {
  if (vehicleIndex < 0 || vehicleIndex >= static_cast<int>(Cars.size())) return;
  const busSpcifications* figures = Cars[vehicleIndex] != nullptr
                                        ? Cars[vehicleIndex]->GetComponent<busSpcifications>()
                                        : nullptr;
  if (figures == nullptr) return;
  auto tween = [](engine::Slider* slider, int to) {
    if (slider != nullptr) {
      engine::TweenSliderValue(*slider, static_cast<float>(to), kSpecificationSeconds, true);
    }
  };
  tween(speedSlider, figures->speed);
  tween(accelerationSlider, figures->acceleration);
  tween(handlingSlider, figures->handling);
}

// Hides the whole list, so callers need not remember which vehicle was on display before they show
// the next.
void CarSelectionScript::HideAllCars() {
  for (engine::GameObject* car : Cars) gamestate::Hide(car);
}

void CarSelectionScript::ShowCar(int index) {
  if (index >= 0 && index < static_cast<int>(Cars.size())) gamestate::Show(Cars[index]);
}

void CarSelectionScript::LeftButtonFun() {
  HideAllCars();
  gamestate::BrowseCue();
  // The index moves before the calls below, which all read it. At 0 it stays at 0, and the same
  // vehicle is shown again.
  if (vehicleIndex > 0) --vehicleIndex;
  ShowCar(vehicleIndex);
  CheckLocks();
  SettheSpecification();
  if (Cash != nullptr) Cash->Format("{}$", priceOf(vehicleIndex));
  ShowButton(rightArrow, true);
  ShowButton(leftArrow, vehicleIndex != 0);
}

void CarSelectionScript::RightButtonFun() {
  HideAllCars();
  gamestate::BrowseCue();
  // Keeps the index inside Cars: with three vehicles, index 2 stays at 2.
  if (vehicleIndex + 1 < static_cast<int>(Cars.size())) ++vehicleIndex;
  ShowCar(vehicleIndex);
  CheckLocks();
  if (Cash != nullptr) Cash->Format("{} $ ", priceOf(vehicleIndex));
  SettheSpecification();
  // With three vehicles, arriving at index 2 makes 2 + 1 < 3 false and hides the right arrow.
  ShowButton(rightArrow, vehicleIndex + 1 < static_cast<int>(Cars.size()));
  ShowButton(leftArrow, true);
}

void CarSelectionScript::BuyButton() {
  gamestate::ClickCue();
  const int cost = priceOf(vehicleIndex);
  // Cash equal to the price is enough: 500 buys a vehicle at 500 and leaves 0.
  if (!owned() && RaceCash() >= cost) {
    // The vehicle and its price are saved together; not saved (the player is told), it stays
    // for sale.
    engine::SettingsStore::Change purchase;
    // The cost goes in as a negative amount, and the new balance comes back for the display: 700
    // less 500 gives 200.
    const int left = gamestate::AddToBalance(purchase, progress::kTotalEarning, -cost);
    purchase.SetInt(progress::CarKey(vehicleIndex), 1);
    // Returning here leaves the cash text and the buy button as they were, in line with a purchase
    // that was not stored.
    if (!gamestate::SaveTogether(purchase)) return;
    if (Earning != nullptr) {
      Earning->Format("{}$", left);
      engine::TweenText(*Earning, fmt::format(" {} $ ", left), kCashTweenSeconds, true);
    }
    ShowButton(buyButton, false);
  } else {
    gamestate::Show(insufficientCashPanel);
  }
}

void CarSelectionScript::OK() {
  gamestate::ClickCue();
  gamestate::Hide(insufficientCashPanel);
}

// Only an owned vehicle goes on to the level selection. For any other, the unlock panel opens and
// the stored choice stays as it was; Yes and NO close that panel.
void CarSelectionScript::Next() {
  gamestate::ClickCue();
  if (engine::Settings::GetInt(progress::CarKey(vehicleIndex)) != 1) {
    gamestate::Show(unlockPanel);
    return;
  }
  // Index 2 is stored as 3, the same counting from 1 as in OnEnable.
  engine::Settings::SetInt(progress::kSelectedVehicle, vehicleIndex + 1);
  HideAllCars();
  gamestate::Show(loadingPanel);
  DoLoadingAnimation(levelSelection);
}

// The purchase runs first, so CheckLocks then reads its outcome: price, lock and buy button go if
// it was saved and stay if it was not.
void CarSelectionScript::Yes() {
  BuyButton();
  gamestate::ClickCue();
  gamestate::Hide(unlockPanel);
  CheckLocks();
}

void CarSelectionScript::NO() {
  gamestate::ClickCue();
  gamestate::Hide(unlockPanel);
  CheckLocks();
}

// The way back does not depend on the advertisement: without an ad manager the loading starts just
// the same.
void CarSelectionScript::Back() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial();
  gamestate::ClickCue();
  gamestate::Show(loadingPanel);
  DoLoadingAnimation(mainMenu);
}

// Pays nothing itself. The cash arrives through the reward listener set in OnEnable, which calls
// addcoins.
void CarSelectionScript::WatchVideoButton() {
  gamestate::ClickCue();
  if (AdManager* ads = AdManager::Instance()) ads->ShowRewardedAd();
}

void CarSelectionScript::ShowAdsDialogueButton() {
  gamestate::Show(showAdsDialogue);
}

void CarSelectionScript::OpenURL(const std::string& url) {
  gamestate::ClickCue();
  engine::Application::OpenURL(url);
}

// Adds the reward to the stored race cash and shows the balance that comes back: 120 becomes 170.
void CarSelectionScript::addcoins() {
  const int cash = gamestate::AddToBalance(progress::kTotalEarning, kRewardCash);
  // Without the "$": the next frame's refresh puts it back.
  if (Earning != nullptr) Earning->Format("{}", cash);
}

void CarSelectionScript::DoLoadingAnimation(engine::GameObject* panel) {
  StartCoroutine(WaitForLoading(panel));
}

// Hands the shared panel switch this screen's loading widgets and timeToLoad, which the scene can
// set; `panel` is the one to open.
engine::Routine CarSelectionScript::WaitForLoading(engine::GameObject* panel) {
  return gamestate::TimedPanelSwitch(
      {&gameObject(), loadingPanel, loadingBar, loadingPercentageText, timeToLoad, true}, panel);
}

// Built once, at the first call. The strings are the names scene files use, so renaming one cuts
// off the scenes that refer to it.
const engine::ScriptInfo& CarSelectionScript::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<CarSelectionScript>("CarSelectionScript")
          .Field("mainMenu", &CarSelectionScript::mainMenu)
          .Field("levelSelection", &CarSelectionScript::levelSelection)
          .Field("loadingPanel", &CarSelectionScript::loadingPanel)
          .Field("price", &CarSelectionScript::price)
          .Field("lockedImage", &CarSelectionScript::lockedImage)
          .Field("insufficientCashPanel", &CarSelectionScript::insufficientCashPanel)
          .Field("unlockPanel", &CarSelectionScript::unlockPanel)
          .Field("buyButton", &CarSelectionScript::buyButton)
          .Field("leftArrow", &CarSelectionScript::leftArrow)
          .Field("rightArrow", &CarSelectionScript::rightArrow)
          .Field("showAdsDialogue", &CarSelectionScript::showAdsDialogue)
          .Field("Cars", &CarSelectionScript::Cars)
          .Field("loadingBar", &CarSelectionScript::loadingBar)
          .Field("speedSlider", &CarSelectionScript::speedSlider)
          .Field("accelerationSlider", &CarSelectionScript::accelerationSlider)
          .Field("handlingSlider", &CarSelectionScript::handlingSlider)
          .Field("prices", &CarSelectionScript::prices)
          .Field("timeToLoad", &CarSelectionScript::timeToLoad)
          .Field("loadingPercentageText", &CarSelectionScript::loadingPercentageText)
          .Field("Earning", &CarSelectionScript::Earning)
          .Field("Cash", &CarSelectionScript::Cash)
          .Handler("LeftButtonFun", &CarSelectionScript::LeftButtonFun)
          .Handler("RightButtonFun", &CarSelectionScript::RightButtonFun)
          .Handler("Next", &CarSelectionScript::Next)
          .Handler("BuyButton", &CarSelectionScript::BuyButton)
          .Handler("Yes", &CarSelectionScript::Yes)
          .Handler("NO", &CarSelectionScript::NO)
          .Handler("OK", &CarSelectionScript::OK)
          .Handler("Back", &CarSelectionScript::Back)
          .Handler("WatchVideoButton", &CarSelectionScript::WatchVideoButton)
          .Handler("ShowAdsDialogueButton", &CarSelectionScript::ShowAdsDialogueButton)
          .Handler("OpenURL", &CarSelectionScript::OpenURL)
          .Done();
  return info;
}
