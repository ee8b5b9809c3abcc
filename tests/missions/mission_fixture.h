/*
 * Builds a small mission level and gives tests the pointers and helpers to drive it. The
 * constructor puts an in-memory store behind the settings, clears the GameplayScript statics and
 * requests level 0, whose callback is Build. The scene pointers stay null until Build has run, so
 * a test calls Start before it touches them. From then on a test presses buttons, places the
 * character and lets time run, and reads the outcome from the scene objects, the settings and the
 * captured log.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/settings.h"
#include "engine/settings_store.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "levelscreens/gameplay_script.h"
#include "missions/challan_position_script.h"
#include "missions/exit_car_script.h"
#include "missions/player_sit_in_car.h"
#include "progress/keys.h"

namespace missions_test {

using engine::GameObject;
using engine::vec3;

// A level with the on-foot mission, laid out along x: the bus with its boarding volume near
// the start, three more vehicles, the ticket point further on. The walking character is a
// kinematic body that the test moves, as the joystick would.
class MissionTest : public ::testing::Test {
 protected:
  static constexpr vec3 kBusAt{0.0f, 0.0f, 0.0f};
  static constexpr vec3 kTicketAt{30.0f, 0.0f, 0.0f};
  // Clear of the vehicles at x 0, -10, -20 and -30 and of the ticket point at x 30. The character
  // is created here, and tests send it back here to end a contact.
  static constexpr vec3 kAwayFromEverything{15.0f, 0.0f, 20.0f};
  // Bus 1 gives (2.1, 0, 1) and bus 4 gives (2.4, 0, 1). The steps of 0.1 let a test tell which
  // stop was used, while all four stay close to the door volume centred at (2, 0, 1).
  static vec3 StepOut(int bus) { return {2.0f + 0.1f * static_cast<float>(bus), 0.0f, 1.0f}; }

  MissionTest() : store_(engine::SettingsStore::InMemory()) {
    engine::Log::SetEchoToStderr(false);
    engine::Settings::Use(store_.get());
    GameplayScript::ResetStatics();
    engine_.buildList().Add("Level", [this](engine::Engine& e) { Build(e); });
    EXPECT_TRUE(engine_.RequestLoad(0));
  }
  // Time scale, statics and the settings pointer outlive a single test, so they are put back here.
  // The settings must let go of the store in this body, because store_ is destroyed right after
  // it.
  ~MissionTest() override {
    engine::Time::SetTimeScale(1.0f);
    GameplayScript::ResetStatics();
    engine::Settings::Use(nullptr);
  }

  // The level starts running, as after the objective dialog's OK.
  void Start() {
    // The step lets the requested load go through before the next line uses play, which Build
    // sets.
    engine_.Step(1.0 / 60);
    play->ShowGameButtons();
    GameplayScript::isGameStarted = true;
  }

  void Run(double seconds) { engine_.RunSeconds(seconds); }
  // A failed ASSERT leaves Press but not the calling test, which carries on with its next
  // statement.
  void Press(GameObject* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->GetComponent<engine::Button>()->Click()) << button->name;
  }
  // The character walks to a point: placed there, then a few physics steps.
  void WalkTo(vec3 at) {
    player->transform().SetPosition(at);
    Run(0.1);
  }
  // One active button is enough for true. A false result therefore proves that all are hidden, but
  // a true one does not prove that all are shown.
  bool GameButtonsShown() const {
    for (GameObject* b : play->GameButtons) {
      if (b->activeSelf()) return true;
    }
    return false;
  }
  // A mixed set of vehicles gives false for either argument, so a test can't mistake a half-frozen
  // level for a frozen or a driving one.
  bool VehiclesKinematic(bool kinematic) const {
    for (engine::Rigidbody* body : vehicles) {
      if (body->isKinematic != kinematic) return false;
    }
    return true;
  }

  // Without a parent the object goes under the canvas, which must exist by then.
  GameObject& Ui(const char* name, bool shown, GameObject* parent = nullptr) {
    GameObject& o = engine_.CreateObject(name, parent ? parent : canvas);
    o.SetActive(shown);
    return o;
  }
  GameObject& UiButton(const char* name, GameObject& parent, std::function<void()> onClick,
                       bool shown = true) {
    GameObject& o = Ui(name, shown, &parent);
    o.AddComponent<engine::Button>().onClick = std::move(onClick);
    return o;
  }
  GameObject& Body(const char* name, vec3 at, const char* tag, bool kinematic, bool trigger,
                   vec3 size = vec3{2.0f}) {
    GameObject& o = engine_.CreateObject(name);
    o.tag = tag;
    o.transform().SetPosition(at);
    o.AddComponent<engine::Rigidbody>().isKinematic = kinematic;
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    return o;
  }
  GameObject& Sound(const char* name, bool enabled) {
    GameObject& o = engine_.CreateObject(name);
    auto& source = o.AddComponent<engine::AudioSource>();
    source.clip = &engine::LoadClip(name, 30.0f);
    source.playOnAwake = true;
    source.SetEnabled(enabled);
    return o;
  }

  // The order matters: the canvas comes before the first Ui call, the bus before the door and
  // stops that hang on it, the vehicles before the carKinematic fields that point at them, and
  // exitCar before sitInCar, which borrows its joystick and button.
  void Build(engine::Engine& e) {
    canvas = &e.CreateObject("Canvas");
    GameObject& manager = e.CreateObject("GameplayManager");
    play = &manager.AddComponent<GameplayScript>();
    for (const char* name : {"leftButton", "rightButton", "steeringWheel", "brakeButton"}) {
      play->GameButtons.push_back(&Ui(name, false));
    }
    play->GameCompleteDialog = &Ui("GameCompleteDialog", false);
    Sound("GPSound", true);
    Sound("LevelCompleteSound", false);

    // The four vehicles; the first is the bus the player drives.
    GameObject& bus = Body("bus", kBusAt, "gadi", false, false);
    GameObject& door = e.CreateObject("door", &bus);
    door.tag = PlayerSitInCar::kBoardingTag;
    door.transform().SetLocalPosition({2.0f, 0.0f, 1.0f});
    door.AddComponent<engine::BoxCollider>().isTrigger = true;
    vehicles.push_back(bus.GetComponent<engine::Rigidbody>());
    for (const char* name : {"car2", "car3", "car4"}) {
      // The size is read before the new body is pushed, so it is 1, 2 and 3 in turn and the cars
      // stand at x -10, -20 and -30.
      vehicles.push_back(
          Body(name, {-10.0f * static_cast<float>(vehicles.size()), 0, 0}, "Untagged", false, false)
              .GetComponent<engine::Rigidbody>());
    }

    player = &Body("player", kAwayFromEverything, "Player", true, true, vec3{0.5f});
    player->SetActive(false);
    GameObject& ticket = e.CreateObject("ticketPoint");
    ticket.tag = ChallanPositionScript::kTicketTag;
    ticket.transform().SetPosition(kTicketAt);
    ticket.AddComponent<engine::BoxCollider>().isTrigger = true;

    exitCar = &e.CreateObject("MissionManager").AddComponent<ExitCarScript>();
    exitCar->player = player;
    // Both fields name one object, and sitInCar gets it too, so hiding the joystick through one of
    // them hides it for all.
    exitCar->joystick = exitCar->MyJoystick = &Ui("joystick", false);
    exitCar->speedmeter = &Ui("speedmeter", true);
    // The callback reads exitCar at the moment of the click, not when the button is made.
    exitCar->exitCarButton =
        &UiButton("ExitCarClicked", *canvas, [this] { exitCar->ExitCarClicked(); });
    // Addresses of the script's fields let the loop fill them by number: stop n goes to index n -
    // 1.
    engine::Transform** stops[] = {&exitCar->playerPos1, &exitCar->playerPos2, &exitCar->playerPos3,
                                   &exitCar->playerPos4};
    for (int n = 1; n <= 4; ++n) {
      GameObject& stop = e.CreateObject("playerPos" + std::to_string(n), &bus);
      stop.transform().SetPosition(StepOut(n));
      *stops[n - 1] = &stop.transform();
    }
    engine::Rigidbody** bodies[] = {&exitCar->carKinematic1, &exitCar->carKinematic2,
                                    &exitCar->carKinematic3, &exitCar->carKinematic4};
    for (int n = 0; n < 4; ++n) *bodies[n] = vehicles[n];
    exitCar->GPsound = engine_.Find("GPSound")->GetComponent<engine::AudioSource>();
    exitCar->Dancesound = Sound("Dancesound", false).GetComponent<engine::AudioSource>();
    exitCar->PlayerAnimator = &e.CreateObject("PlayerAnimator");
    exitCar->PlayerAnimator->transform().SetPosition({32.0f, 0.0f, 0.0f});
    e.CreateObject(ExitCarScript::kDancePivot, exitCar->PlayerAnimator)
        .transform()
        .SetLocalPosition({0.0f, 1.0f, 0.0f});
    exitCar->FakePoliceMan = &e.CreateObject("FakePoliceMan");
    exitCar->FakePoliceMan->SetActive(false);
    exitCar->DanceDialog = &Ui("DanceDialog", false);
    UiButton("DanceDialogYesButtonClicked", *exitCar->DanceDialog,
             [this] { exitCar->DanceDialogYesButtonClicked(); });
    UiButton("DanceDialogNoButtonClicked", *exitCar->DanceDialog,
             [this] { exitCar->DanceDialogNoButtonClicked(); });

    sitInCar = &player->AddComponent<PlayerSitInCar>();
    sitInCar->player = player;
    sitInCar->joystick = exitCar->joystick;
    sitInCar->exitButton = exitCar->exitCarButton;
    // Starts hidden, since the character has yet to reach the door.
    sitInCar->enterCarButton = &UiButton(
        "EnterButtonClicked", *canvas, [this] { sitInCar->EnterButtonClicked(); }, false);

    ticketStop = &player->AddComponent<ChallanPositionScript>();
    ticketStop->challandialouge = &Ui("challandialouge", false);
    UiButton("OkButtonclicked", *ticketStop->challandialouge,
             [this] { exitCar->OkButtonclicked(); });
    ticketStop->parkingpath = &e.CreateObject("parkingpath");
    ticketStop->passengercharacter = &e.CreateObject("passenger");
    ticketStop->passengercharacter->transform().SetPosition({34.0f, 0.0f, 0.0f});
    auto& walk = ticketStop->passengercharacter->AddComponent<CharacterAnimation>();
    walk.walkTo = &e.CreateObject("busStop").transform();
    // 10 units from the passenger's start at x 34. At the 1.5 m/s that the ticket test expects,
    // the walk takes about 6.7 s, well within the 12 s which that test allows.
    walk.walkTo->SetPosition({44.0f, 0.0f, 0.0f});
    ticketStop->passengercharacter->SetActive(false);
  }

  std::unique_ptr<engine::SettingsStore> store_;
  engine::Engine engine_;
  engine::LogCapture log_;

  // The raw pointers from here on refer to objects that engine_ owns, so they are valid only while
  // the level stays loaded.
  GameObject* canvas = nullptr;
  GameObject* player = nullptr;
  GameplayScript* play = nullptr;
  ExitCarScript* exitCar = nullptr;
  PlayerSitInCar* sitInCar = nullptr;
  ChallanPositionScript* ticketStop = nullptr;
  std::vector<engine::Rigidbody*> vehicles;
};

}  // namespace missions_test
