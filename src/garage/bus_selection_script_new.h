#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/routine.h"
#include "engine/script.h"
#include "gamestate/reward_listener.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
struct ScriptInfo;
}  // namespace engine

// The bus garage "BusSelection" of the stunt levels: six buses one at a time, bus 1 owned,
// the others bought with "UserCash"; Select stores the bus and loads the level or free mode.
class BusSelectionScriptNew : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();
  static inline BusSelectionScriptNew* instance = nullptr;
  static void ResetForTests();

  static constexpr int kBuses = 6;
  static constexpr int kRewardCash = 100;
  static constexpr double kLoadDelaySeconds = 0.1;

  // Set in the scene.
  engine::Text* cashText = nullptr;
  engine::Button* BuyButton = nullptr;
  engine::Image* Locked = nullptr;
  std::vector<std::int32_t> busPrices;  // bus N at index N - 2
  engine::Text* BusPriceText = nullptr;
  engine::GameObject* BuyDialog = nullptr;
  engine::GameObject* NotEnoughCashDialog = nullptr;
  engine::Button* leftButton = nullptr;
  engine::Button* rightButton = nullptr;
  engine::GameObject* Bus1 = nullptr;
  engine::GameObject* Bus2 = nullptr;
  engine::GameObject* Bus3 = nullptr;
  engine::GameObject* Bus4 = nullptr;
  engine::GameObject* Bus5 = nullptr;
  engine::GameObject* Bus6 = nullptr;
  engine::GameObject* busInfo1 = nullptr;
  engine::GameObject* busInfo2 = nullptr;
  engine::GameObject* busInfo3 = nullptr;
  engine::GameObject* busInfo4 = nullptr;
  engine::GameObject* busInfo5 = nullptr;
  engine::GameObject* busInfo6 = nullptr;
  engine::GameObject* loading = nullptr;

  void LeftButtonClicked();
  void RightButtonClicked();
  void BuyButtonClicked();
  void YesButtonClickedBuyDialog();
  void NoButtonClickedBuyDialog();
  void OkButtonNotEnoughCash();
  void SelectButtonClicked();
  void BackButtonClicked();
  void GiveReward();
  // The free-cash button: plays a rewarded advertisement; its reward pays GiveReward.
  void WatchVideoButton();
  void loadGamaplay();
  void nextButtonClicked();

  int currentBus() const { return currentBus_; }
  int currentlevel() const { return currentlevel_; }
  // The price of bus N (2 to 6); 0 when the scene sets none for it.
  std::int32_t PriceOf(int bus) const;

  const engine::MethodTable& NamedMethods() const override;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::GameObject* BusModel(int bus) const;
  engine::GameObject* BusInfo(int bus) const;
  void BusStatus(int bus);
  void Browse(int bus);
  void HideAllBuses();
  void HideAllInfo();
  void HideLockedButtons();
  void ShowLockedButtons();
  // The buy dialog when the cash covers the current bus, the not-enough-cash notice when not.
  void OfferForSale();
  void ShowCash();
  engine::Routine LoadCareerMode();
  engine::Routine LoadFreeMode();
  engine::Routine LoadModeSelection();

  std::int32_t currentlevel_ = 0;
  std::int32_t currentBus_ = 1;
  gamestate::RewardListener reward_;
};

// Turns a bus of the garage about its own up axis.
class BusRotation : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();
  static constexpr float kDegreesPerSecond = 30.0f;

 protected:
  void Update() override;
};
