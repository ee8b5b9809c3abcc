#pragma once

#include <string>

#include "engine/routine.h"
#include "engine/script.h"
#include "engine/script_info.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

// The race screens' main menu, a panel of "Main Menu": Play with an advertisement and a timed
// switch to the next panel, a rate-us panel shown by chance, the exit dialog, privacy and links.
class MainMenuScript : public engine::Script {
 public:
  // What a scene file may set and press.
  static const engine::ScriptInfo& Info();

  // The main menu created last.
  static inline MainMenuScript* instance = nullptr;
  static void ResetForTests();

  // One opening in this many shows the rate-us panel, until its link was followed.
  static constexpr int kRateUsOdds = 7;

  // Set in the scene.
  engine::GameObject* MainMenuPanel = nullptr;
  engine::GameObject* nextPanel = nullptr;
  engine::GameObject* loading = nullptr;
  engine::GameObject* exitDialogue = nullptr;
  engine::GameObject* rateUsPanel = nullptr;
  engine::Slider* loadingbar = nullptr;
  engine::Text* loadingPercentageText = nullptr;
  float timeToLoad = 1.0f;

  void PlayButton();
  void Exitbtn();
  void YesButton();
  void NoButton();
  void OpenPrivacyPolicy();
  void OpenURL(const std::string& url);
  void RateUs(const std::string& url);
  void DoLoadingAnimation(engine::GameObject* panel);
  // The way over to the stunt levels' menu "MainMenu".
  void StuntLevelsButton();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine WaitForLoading(engine::GameObject* panel);
};
