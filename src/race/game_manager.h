#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/routine.h"
#include "engine/script.h"
#include "engine/script_info.h"
#include "race/label_text.h"
#include "race/race_rules.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine
namespace vehicle {
class AIDriver;
class VehicleController;
}  // namespace vehicle

class AdManager;
class WaypointsCounter;
class trackinfo;

// The race controller of the race scene: sets up the race from the race parameters, runs
// the clock, ranks the buses, applies the race type's rule and shows and pays the result.
class GameManager : public engine::Script {
 public:
  // What a scene file may set and press.
  static const engine::ScriptInfo& Info();

  // The controller whose object became active last; cleared when that one is destroyed.
  static GameManager* instance;
  static void ResetForTests();

  GameManager() = default;
  // Also when the engine goes without running the hooks, at the end of a run.
  ~GameManager() override;

  // Set in the scene.
  // Lineup: entry 0 the player's (child 1 a label), entry k + 1 opponent k's (children 0, 1).
  std::vector<engine::GameObject*> imagesAtStart;
  engine::GameObject* loading = nullptr;
  engine::GameObject* resultpanel = nullptr;
  engine::GameObject* levelselection = nullptr;
  engine::GameObject* pausePanel = nullptr;
  engine::GameObject* failedPanel = nullptr;
  engine::GameObject* challengePanel = nullptr;
  engine::GameObject* challengePanel2 = nullptr;
  engine::GameObject* pausebutton = nullptr;
  engine::GameObject* trackSelectionPanel = nullptr;
  engine::GameObject* RewardButton = nullptr;
  // Result rows; children 1 to 4 are labels: name, bus, best lap, total time.
  std::vector<engine::GameObject*> resultPositions;
  engine::Slider* loadingbar = nullptr;
  engine::Text* resultPosText = nullptr;
  engine::Text* result_endingText = nullptr;
  engine::Text* rewardtext = nullptr;
  engine::Text* failedText = nullptr;  // its object's child 0 holds a second label
  engine::GameObject* bgSound = nullptr;
  engine::GameObject* Gotxt = nullptr;
  engine::GameObject* updateText = nullptr;  // the message line; carries a label
  engine::GameObject* m_cam = nullptr;       // carries the chase camera
  engine::GameObject* mapCamera = nullptr;
  engine::GameObject* Vbcam = nullptr;
  std::vector<engine::GameObject*> Cars;  // showroom order
  std::vector<engine::GameObject*> OpponentCars;
  std::vector<engine::GameObject*> opponentCarsPointers;
  std::vector<engine::GameObject*> spawnPoints;
  std::vector<engine::GameObject*> trackMaps;
  std::vector<engine::GameObject*> positionImages;  // row 0 is the leader's
  std::vector<engine::Text*> Name_txt_on_positionimage;
  std::vector<trackinfo*> tracks;
  std::vector<std::string> randomNames;
  engine::Text* timeTxt = nullptr;
  engine::Text* lapsOutOf = nullptr;
  engine::Text* positionOutOf = nullptr;

  // The race clock: minutes, seconds and ticks (one completed 0.01 s wait each).
  int mint = 0;
  int sec = 0;
  int ten_msecs = 0;
  bool isTimecounted = true;
  bool isGameStarted = false;
  // The standings, best placed first: the vehicle controller of every bus of the race.
  std::vector<vehicle::VehicleController*> position_cars;
  int selectedCar = 0;
  bool isfailed = false;
  bool ispassed = false;
  int lapToComplete = 0;
  int opponentBuses = 0;
  int trackNo = 1;
  std::string DifficulityLevel;
  std::string raceType;
  int lapsDoneByanyBus = 0;
  bool islastBusKnocked = true;

  // Start.
  void SetTheEnvir();
  void GoButton();

  // Standings and rules.
  void CheckBusPosition();
  void KnockOutLAstVehicle();
  // Hides the map marker of an opponent's bus.
  void HideMarkerOf(const vehicle::VehicleController& bus);
  // Run by each opponent's AI driver after its lap count went up.
  void AILapHook(vehicle::AIDriver& driver);

  // Results.
  // Waits 3 seconds, then the result.
  engine::Routine wait();
  void LevelCompleteFunction();
  void LevelFailedFunction();
  void DoubleTheReward();

  // Buttons.
  void WatchVideoButton();
  void HomeButton();
  void RetryButton();
  void NextButton();
  void PauseButton();
  void ResumeButton();

  // The race clock as ticks: 60 to a second, 60 seconds to a minute.
  int ClockTicks() const { return mint * 3600 + sec * 60 + ten_msecs; }
  // The message line: sets its text and shows it.
  void ShowMessage(std::string_view message);
  vehicle::VehicleController* playerBus() const { return player_; }
  WaypointsCounter* playerCounter() const { return counter_; }
  bool ready() const { return ready_; }
  // The rule of the race type, taken with the race parameters.
  const RaceRule& rule() const { return *rule_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;

 private:
  engine::Routine BusCameraconfig();
  // One tick of the clock: a 0.01 s wait, then the rule's tick.
  engine::Routine TimeCounter();
  void Wait(std::string sceneName);

  // The scene holds what the race parameters ask for; false (with a log line) when not.
  bool SceneFits(int storedVehicle);
  int OpponentIndexOf(const vehicle::VehicleController& bus) const;
  void ClearNitro();
  static int LapTime(const int* table, int lap, int clockTicks);

  NumbersLabel<int, int> positionShown_;  // the player's place of how many
  vehicle::VehicleController* player_ = nullptr;
  WaypointsCounter* counter_ = nullptr;
  const RaceRule* rule_ = &RaceRule::Of(raceType);
  engine::Text* message_ = nullptr;
  AdManager* rewardSource_ = nullptr;
  int rewardListener_ = 0;
  bool ready_ = false;
  bool completed_ = false;
};

// A duration in clock ticks as the result table writes it: minutes, seconds and ticks,
// without leading zeros ("1:5:30").
std::string RaceTimeText(int ticks);
