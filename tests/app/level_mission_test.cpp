// What the on-foot missions sit on in the level scenes: objects placed where the level data
// says, tagged as the missions' volumes test them, and a character that walks into them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/physics.h"
#include "level_fixture.h"
#include "stuntphysics/walker.h"

namespace level_test {
namespace {

// Hears what the walking character walks into.
class Contacts : public engine::Script {
 public:
  std::multiset<std::string> entered;
  void OnTriggerEnter(engine::Collider& other) override { entered.insert(other.tag()); }
};

TEST(LevelMissionTest, MissionLevelsPlaceTaggedObjectsAndOthersDoNot) {
  for (const char* scene : {"Levelloop3", "Levelstunt5", "Levelpipe4", "CityStuntMode"}) {
    LevelGame game(scene);
    const content::MissionObjects& m = game.level().mission;
    ASSERT_NE(m.player, nullptr) << scene;
    EXPECT_FALSE(m.player->activeSelf()) << scene;  // in the bus at the start
    EXPECT_EQ(m.challanPoint->tag, "challan");
    EXPECT_TRUE(game.Shown("ExitCarClicked"));
    EXPECT_FALSE(game.ActiveSelf("EnterButtonClicked"));
    EXPECT_FALSE(game.ActiveSelf("challandialouge"));
    EXPECT_FALSE(game.ActiveSelf("DanceDialog"));
    // The way to the ticket point shows when the player asks for it.
    EXPECT_FALSE(game.ActiveSelf("parkingpath"));
    game.Do("click buttonClicked");
    EXPECT_TRUE(game.Shown("parkingpath/arrowStrip"));
    EXPECT_GT(m.challanPoint->transform().position().x, 10.0f);
    EXPECT_LT(m.challanPoint->transform().position().x, game.level().finish);
    ASSERT_EQ(m.playerPos.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(m.playerPos[i]->transform().parent(), &game.level().buses[i + 1]->transform());
    }
  }
  LevelGame plain("Levelloop1");
  EXPECT_EQ(plain.level().mission.player, nullptr);
  EXPECT_EQ(plain.engine().Find("challanPoint"), nullptr);
  // Every bus carries its door volume and its own tag; loose bodies are tagged.
  for (stunt::Bus* bus : plain.level().buses) {
    EXPECT_EQ(bus->gameObject().tag, "gadi");
    EXPECT_EQ(bus->transform().Find("door")->gameObject().tag, "sitcar");
  }
  EXPECT_EQ(plain.engine().Find("barrier1")->tag, "barrier");
  EXPECT_EQ(plain.engine().Find("football1")->tag, "football");
  EXPECT_TRUE(plain.engine().Find("barrier1")->GetComponent<engine::Rigidbody>()->isKinematic);
}

// Out of the bus as the mission does it (the bus kinematic, the character and the joystick
// shown beside it), the joystick walks the character to the ticket point, whose volume it
// enters; walking back it meets the bus's door.
TEST(LevelMissionTest, TheCharacterWalksIntoTheTicketPointAndBackToTheDoor) {
  LevelGame game("Levelloop3");
  game.Do("click OkButtonClicked");
  const content::MissionObjects& m = game.level().mission;
  const float ticket = m.challanPoint->transform().position().x;
  game.Do("throttle 1");
  while (game.shownBus()->position().x < ticket - 40.0f) game.Frames(1);
  game.Do("throttle 0");
  game.Do("brake 1");
  game.Seconds(3.0);
  game.Do("brake 0");
  stunt::Bus& bus = *game.shownBus();
  bus.gameObject().GetComponent<engine::Rigidbody>()->isKinematic = true;
  const engine::vec3 door = bus.transform().position();
  const float side = ticket > door.x ? 2.0f : -2.0f;
  m.player->transform().SetPosition({door.x + side, door.y, 0.0f});
  m.player->SetActive(true);
  m.joystick->SetActive(true);
  auto& heard = m.player->AddComponent<Contacts>();
  game.Frames(2);
  heard.entered.clear();

  game.Do(ticket > door.x ? "joystick 1 0" : "joystick -1 0");
  for (int i = 0; i < 60 * 20 && heard.entered.count("challan") == 0; ++i) game.Frames(1);
  EXPECT_EQ(heard.entered.count("challan"), 1u);
  EXPECT_NEAR(bus.position().x, door.x, 1e-3f);  // the bus stood where it was left
  // The ticket stop takes the joystick away; given back, it walks the character again.
  EXPECT_FALSE(m.joystick->activeSelf());
  m.joystick->SetActive(true);

  game.Do(ticket > door.x ? "joystick -1 0" : "joystick 1 0");
  for (int i = 0; i < 60 * 20 && heard.entered.count("sitcar") == 0; ++i) game.Frames(1);
  EXPECT_EQ(heard.entered.count("sitcar"), 1u);
}

}  // namespace
}  // namespace level_test
