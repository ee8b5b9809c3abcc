#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/routine.h"
#include "engine/script.h"
#include "engine/script_info.h"
#include "gamestate/reward_listener.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

// The vehicle showroom of the race menu: one vehicle at a time with its figures, a price and
// a lock until bought with the race cash; Next stores the choice for the race.
class CarSelectionScript : public engine::Script {
 public:
  // What a scene file may set and press.
  static const engine::ScriptInfo& Info();

  // The vehicle on display, index into `Cars`.
  static inline std::int32_t vehicleIndex = 0;
  static void ResetForTests();

  // What one rewarded advertisement pays.
  static constexpr int kRewardCash = 50;

  // Set in the scene.
  engine::GameObject* mainMenu = nullptr;
  engine::GameObject* levelSelection = nullptr;
  engine::GameObject* loadingPanel = nullptr;
  engine::GameObject* price = nullptr;
  engine::Image* lockedImage = nullptr;
  engine::GameObject* insufficientCashPanel = nullptr;
  engine::GameObject* unlockPanel = nullptr;
  engine::Button* buyButton = nullptr;
  engine::Button* leftArrow = nullptr;
  engine::Button* rightArrow = nullptr;
  engine::GameObject* showAdsDialogue = nullptr;
  std::vector<engine::GameObject*> Cars;  // each carries a busSpcifications
  engine::Slider* loadingBar = nullptr;
  engine::Slider* speedSlider = nullptr;
  engine::Slider* accelerationSlider = nullptr;
  engine::Slider* handlingSlider = nullptr;
  std::vector<std::int32_t> prices;
  float timeToLoad = 1.0f;
  engine::Text* loadingPercentageText = nullptr;
  engine::Text* Earning = nullptr;
  engine::Text* Cash = nullptr;

  void LeftButtonFun();
  void RightButtonFun();
  void Next();
  void BuyButton();
  void Yes();
  void NO();
  void OK();
  void Back();
  void WatchVideoButton();
  void ShowAdsDialogueButton();
  void OpenURL(const std::string& url);
  void DoLoadingAnimation(engine::GameObject* panel);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool owned() const;
  int priceOf(int index) const;
  void CheckLocks();
  void SettheSpecification();
  void HideAllCars();
  void ShowCar(int index);
  void addcoins();
  engine::Routine WaitForLoading(engine::GameObject* panel);

  gamestate::RewardListener reward_;
};
