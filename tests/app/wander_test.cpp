// A player who presses whatever is on screen: every screen must hold up to any order of
// presses, back keys and waits without a crash, and without leaving the game stuck.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "app/game.h"
#include "audio/audio_script.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "race_fixture.h"

namespace {

std::vector<engine::Button*> Pressable(engine::Engine& e) {
  std::vector<engine::Button*> buttons;
  for (const auto& o : e.objects()) {
    if (auto* b = o->GetComponent<engine::Button>(); b != nullptr && b->CanClick()) {
      buttons.push_back(b);
    }
  }
  return buttons;
}

TEST(WanderTest, AnyOrderOfPressesKeepsTheGameRunning) {
  engine::Log::SetEchoToStderr(false);
  for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    race_test::ResetRaceStatics();
    app::GameOptions options;
    options.seed = seed;
    options.inMemorySettings = true;
    app::Game game(options);
    engine::Engine& e = game.engine();
    std::vector<std::string> scenes;
    // The wanderer draws from its own generator, so the game's draws stay the game's.
    std::mt19937 choose(static_cast<std::uint32_t>(seed));
    for (int step = 0; step < 1200; ++step) {
      std::vector<engine::Button*> buttons = Pressable(e);
      const int pick = static_cast<int>(choose() % (buttons.size() + 6));
      if (pick < static_cast<int>(buttons.size())) {
        buttons[pick]->Click();
      } else if (pick <= static_cast<int>(buttons.size()) + 1) {
        engine::Input::SetKey(engine::Key::Escape, true);
        e.RunFrames(2);
        engine::Input::SetKey(engine::Key::Escape, false);
      } else {
        e.RunSeconds(1.0 + static_cast<double>(choose() % 8));
      }
      e.RunFrames(3);
      if (scenes.empty() || scenes.back() != e.activeScene().name) {
        scenes.push_back(e.activeScene().name);
      }
    }
    // Game time may be frozen by a pause; the game itself still answers.
    engine::Time::SetTimeScale(1.0f);
    e.RunSeconds(2.0);
    std::string path;
    for (const auto& s : scenes) path += s + " > ";
    EXPECT_GE(scenes.size(), 3u) << "seed " << seed << ": the wanderer got nowhere: " << path;
    EXPECT_FALSE(Pressable(e).empty() && e.activeScene().name != "mode1")
        << "seed " << seed << ": nothing left to press in " << e.activeScene().name;
  }
  race_test::ResetRaceStatics();
}

}  // namespace
