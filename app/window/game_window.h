#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/level_view.h"
#include "app/window/ad_layer.h"
#include "app/window/canvas.h"
#include "app/window/ui_layer.h"
#include "app/window/window.h"
#include "app/window/world_view.h"
#include "engine/fixed_step.h"

namespace app::window {

class Sound;

// The game in a window: events in, fixed game frames by the real time that passed, and
// the frame drawn: world, minimap, UI in the safe area, advertisements, toasts.
class GameWindow {
 public:
  GameWindow(Game& game, WindowOptions options);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // False when there is no display to open a window on.
  bool Open();
  int Run();

  // One displayed frame after `realSeconds` of real time: events, the game frames due,
  // drawing. False when the window was closed or the game quit.
  bool Frame(double realSeconds);
  bool SaveScreenshot(const std::string& path);
  // The window at another size, from the next frame on.
  void Resize(int width, int height);

  const UiLayer& ui() const { return ui_; }
  const AdLayer& ads() const { return ads_; }
  const WorldView& world() const { return world_; }
  const LevelView& level() const { return level_; }
  // The pixels of the last frame drawn, RGB, row by row.
  std::vector<std::uint8_t> ReadPixels() const;
  const Canvas& canvas() const { return canvas_; }
  // The part of the window no advertisement view covers, where the UI is laid out.
  Rect safeArea() const { return safe_; }
  // Banner and rectangle views on screen this frame.
  std::vector<Rect> adViewRects() const;
  // The race's countdown on show: 3, 2, 1, 0 for GO, -1 for none.
  int countdownShown() const { return countdownShown_; }

 private:
  bool HandleEvents();
  void PointerDown(float x, float y);
  void PointerUp(float x, float y);
  void CheckDragTarget();
  void BackKey();
  void Draw();
  void DrawToast();

  Game& game_;
  engine::Engine& engine_;
  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Painter> paint_;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<Sound> sound_;
  bool videoUp_ = false;
  bool minimised_ = false;

  Canvas canvas_;
  Rect safe_;
  UiLayer ui_;
  // The world of scenes seen from above; the stunt levels are seen from the side, chosen
  // by the kind of scene.
  WorldView world_;
  LevelView level_;
  int sceneSeen_ = -2;
  bool stuntMenu_ = false;
  AdLayer ads_;
  engine::FixedStepClock clock_;

  float pointerX_ = -1, pointerY_ = -1;
  engine::GameObject* drag_ = nullptr;
  std::uint64_t dragId_ = 0;
  bool editorView_ = false;

  std::size_t toastsSeen_ = 0;
  double toastUntil_ = -1.0;
  double now_ = 0.0;  // wall seconds, for the window's own animations only
  std::FILE* frameTimes_ = nullptr;
  std::uint64_t drawnFrames_ = 0;
  int countdownShown_ = -1;
};

}  // namespace app::window
