#pragma once

#include <string>

#include "engine/script.h"

namespace engine {
class GameObject;
struct ScriptInfo;
}  // namespace engine

// The stunt levels' main menu on "MainMenu": Play, a rate dialog on every third opening until
// the player rates, the exit dialog, the platform's achievements and leaderboard, store links.
class MainMenuScriptNew : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  // The dialog comes up on the openings whose number is a multiple of this.
  static constexpr int kRateDialogEvery = 3;

  // Set in the scene.
  engine::GameObject* loading = nullptr;
  engine::GameObject* RateUsDialog = nullptr;
  engine::GameObject* ExitDialog = nullptr;
  std::string storeLink;     // the game's page in the store: Like and Ad
  std::string moreAppsLink;  // the publisher's page in the store

  void PlayButtonClicked();
  void ShowRateDialog();
  void LikeButtonClicked();
  void LaterButtonClicked();
  void ShowExitDialog();
  void YesButtonClicked();
  void NoButtonClicked();
  void QuitButtonClicked();
  void ShowAchievement();
  void ShowLeaderBoard();
  void Ad();
  void MoreAppsButtonClicked();
  // The way back to the races' menu "Main Menu".
  void RaceMenuButtonClicked();

 protected:
  void Start() override;
  void Update() override;
};

// Cycles the four pictures of a menu, one every six seconds of game time.
class MainMenuAnimationScript : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  static constexpr double kSecondsPerPicture = 6.0;

  // Set in the scene.
  engine::GameObject* img1 = nullptr;
  engine::GameObject* img2 = nullptr;
  engine::GameObject* img3 = nullptr;
  engine::GameObject* img4 = nullptr;
  int currentImg = 1;  // the picture to show next, 1 to 4

  void playAnimation();
  void HideAll();

  const engine::MethodTable& NamedMethods() const override;

 protected:
  void Start() override;
};
