#pragma once

#include <string>
#include <vector>

#include "engine/scene.h"
#include "stuntphysics/course.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine
namespace stunt {
class Bus;
class Walker;
class World;
}  // namespace stunt
class GameplayScript;
class GhostRider;
class RunRecorder;
namespace gamestate {
struct Level;
}  // namespace gamestate

namespace content {

// The objects of a level's on-foot mission, placed where levels.json says, tagged as the
// mission's volumes test them ("challan", "sitcar" on each bus's door, "gadi" on the buses,
// "barrier", "football"). The mission's controllers sit on these.
struct MissionObjects {
  engine::GameObject* player = nullptr;  // the walking character, hidden while driving
  stunt::Walker* walker = nullptr;
  engine::GameObject* joystick = nullptr;  // the on-screen walking joystick (MyJoystick too)
  engine::Button* exitCarButton = nullptr;
  engine::Button* enterCarButton = nullptr;
  engine::Button* showPathButton = nullptr;  // reveals parkingpath
  engine::GameObject* challanPoint = nullptr;
  engine::GameObject* challandialouge = nullptr;
  engine::GameObject* passengercharacter = nullptr;
  engine::GameObject* parkingpath = nullptr;
  engine::GameObject* arrowStrip = nullptr;
  engine::GameObject* DanceDialog = nullptr;
  engine::GameObject* PlayerAnimator = nullptr;  // with its child "Pivvo"
  engine::GameObject* Pivvo = nullptr;
  engine::GameObject* FakePoliceMan = nullptr;
  engine::GameObject* speedmeter = nullptr;
  engine::GameObject* Dancesound = nullptr;
  std::vector<engine::GameObject*> playerPos;  // beside the doors of buses 1 to 4
};

// What a built level scene holds, for the play-script commands and the window's view.
struct LevelScene {
  const gamestate::Level* level = nullptr;  // the catalogue's entry the scene is built from
  stunt::World* world = nullptr;
  GameplayScript* gameplay = nullptr;
  std::vector<stunt::Bus*> buses;  // Bike order: entry 0 for no stored choice, then 1 to 6
  MissionObjects mission;          // empty without a mission
  stunt::Course course;
  std::vector<engine::GameObject*> loose;  // barriers and footballs
  // The course's seesaw planks and lifts, each a box of its size about its object.
  std::vector<stunt::MovingPiece> moving;
  // The run being driven and the ghost of the best one ("Ghost", shown while it replays); both
  // null in the free mode.
  RunRecorder* recorder = nullptr;
  GhostRider* ghost = nullptr;
  float finish = 0.0f;
  float courseLength = 0.0f;
  static LevelScene* current;  // the running level, or null
};

// The builder of a level scene ("Levelloop3", "CityStuntMode"): the prefab "LevelScreen" and
// the catalogue's entry of that scene.
engine::SceneBuilder BuildLevelScene(std::string name);

}  // namespace content
