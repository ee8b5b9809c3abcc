#include "content/level_mission.h"

#include <cstddef>

#include "content/level_scene.h"
#include "content/scene_file.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "missions/challan_position_script.h"
#include "missions/exit_car_script.h"
#include "missions/loose_bodies.h"
#include "missions/path_markers.h"
#include "missions/player_sit_in_car.h"
#include "stuntphysics/bus.h"

namespace content {
namespace {

using engine::GameObject;

// How far the passenger walks once the ticket is dealt with.
constexpr float kPassengerWalk = 8.0f;

}  // namespace

void AttachMissionControllers(SceneBuild& build, LevelScene& level) {
  MissionObjects& m = level.mission;
  if (m.player == nullptr) return;
  engine::Engine& e = m.player->engine();
  GameObject& root = m.player->transform().parent() != nullptr
                         ? m.player->transform().parent()->gameObject()
                         : *m.player;

  auto& exitCar = root.AddComponent<ExitCarScript>();
  exitCar.player = m.player;
  exitCar.joystick = exitCar.MyJoystick = m.joystick;
  exitCar.exitCarButton = &m.exitCarButton->gameObject();
  exitCar.PlayerAnimator = m.PlayerAnimator;
  exitCar.FakePoliceMan = m.FakePoliceMan;
  exitCar.DanceDialog = m.DanceDialog;
  exitCar.speedmeter = m.speedmeter;
  if (m.Dancesound) exitCar.Dancesound = m.Dancesound->GetComponent<engine::AudioSource>();
  if (GameObject* sound = e.Find("GPSound")) {
    exitCar.GPsound = sound->GetComponent<engine::AudioSource>();
  }

  // Garage buses 1 to 4 freeze while the player walks and let the character out at their
  // stops, which ride along with them.
  engine::Rigidbody** bodies[] = {&exitCar.carKinematic1, &exitCar.carKinematic2,
                                  &exitCar.carKinematic3, &exitCar.carKinematic4};
  engine::Transform** stops[] = {&exitCar.playerPos1, &exitCar.playerPos2, &exitCar.playerPos3,
                                 &exitCar.playerPos4};
  // The buses in the play screen's order: entry 0 for a level opened before any choice.
  std::vector<GameObject*> bike;
  for (stunt::Bus* bus : level.buses) bike.push_back(&bus->gameObject());
  for (std::size_t n = 1; n <= 4 && n < bike.size(); ++n) {
    *bodies[n - 1] = bike[n]->GetComponent<engine::Rigidbody>();
    if (n - 1 < m.playerPos.size()) *stops[n - 1] = &m.playerPos[n - 1]->transform();
  }
  // Every bus of the level knocks barriers and footballs loose with its bumper.
  for (GameObject* bus : bike) {
    if (engine::Transform* bumper = bus->transform().Find("bumper")) {
      bumper->gameObject().AddComponent<CollisionDetection>();
      bumper->gameObject().AddComponent<items>();
    }
  }

  auto& sitInCar = m.player->AddComponent<PlayerSitInCar>();
  sitInCar.player = m.player;
  sitInCar.enterCarButton = &m.enterCarButton->gameObject();
  sitInCar.joystick = m.joystick;
  sitInCar.exitButton = exitCar.exitCarButton;

  auto& ticket = m.player->AddComponent<ChallanPositionScript>();
  ticket.challandialouge = m.challandialouge;
  ticket.parkingpath = m.parkingpath;
  ticket.passengercharacter = m.passengercharacter;
  if (m.passengercharacter) {
    GameObject& to = e.CreateObject("passengerStop", &root);
    to.transform().SetPosition(m.passengercharacter->transform().position() +
                               engine::vec3{kPassengerWalk, 0.0f, 0.0f});
    m.passengercharacter->AddComponent<CharacterAnimation>().walkTo = &to.transform();
  }
  if (m.arrowStrip) m.arrowStrip->AddComponent<movethearrow>().quadGameObject = m.arrowStrip;

  // The mission's buttons and dialogs name their handlers on these two.
  build.Controller(exitCar, ExitCarScript::Info());
  build.Controller(sitInCar, PlayerSitInCar::Info());
}

}  // namespace content
