#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "app/game.h"
#include "engine/engine.h"
#include "engine/settings.h"
#include "engine/ui.h"

// A whole game whose screens tests look into and press by the scenes' own object names.
class SceneProbeTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void Frames(int n) { game->engine().RunFrames(n, kFrame); }

  engine::GameObject* Find(std::string_view path) { return game->engine().Find(path); }
  bool Active(std::string_view path) { return Find(path) != nullptr; }
  // Presses an active, interactable button, as a player would.
  void Click(std::string_view path) {
    engine::GameObject* o = Find(path);
    ASSERT_NE(o, nullptr) << "no active " << path;
    auto* button = o->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << path << " is not a button";
    ASSERT_TRUE(button->Click()) << path << " cannot be pressed";
  }
  template <class T>
  T* Script(std::string_view path) {
    engine::GameObject* o = Find(path);
    return o != nullptr ? o->GetComponent<T>() : nullptr;
  }

  static int Stored(std::string_view key) { return engine::Settings::GetInt(key); }
  static void Store(std::string_view key, int value) { engine::Settings::SetInt(key, value); }

  std::unique_ptr<app::Game> game;
};
