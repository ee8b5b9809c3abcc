/*
 * Runs the game in an SDL window, or draws a fixed number of frames and saves them as a picture.
 * Open has to succeed before Run, since it creates the renderer, painter and text cache that
 * drawing uses. Run repeats Frame, which handles events, steps the engine, draws, updates the
 * sound and presents. Draw also leaves behind the layout against which the next frame's presses
 * are tested. RunWindow wraps all this and decides what follows when no window can be opened.
 */
#include "app/window/game_window.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "app/window/key_map.h"
#include "app/window/pictures.h"
#include "app/window/player_view_layer.h"
#include "app/window/sound.h"
#include "content/level_scene.h"
#include "content/stunt_menus.h"
#include "engine/engine.h"
#include "engine/gameobject.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "vehicle/vehicle_controller.h"

namespace app::window {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kScreenshotFrames = 30;
constexpr double kToastSeconds = 3.5;
// "Mouse X" per reference pixel of pointer movement.
constexpr float kPointerAxisPerPixel = 0.1f;

}  // namespace

GameWindow::GameWindow(Game& game, WindowOptions options)
    : game_(game), engine_(game.engine()), options_(std::move(options)) {}

// The order matters. The engine's hooks for audio, links and dragging are cleared first, so the
// engine keeps no pointer to something about to go. The text cache and painter were built on the
// renderer and go before it, the renderer goes before its window, and SDL itself goes last. The
// null checks let this run after an Open that stopped halfway.
GameWindow::~GameWindow() {
  if (frameTimes_ != nullptr) std::fclose(frameTimes_);
  engine::SetAudioBackend(nullptr);
  engine::Application::SetLinkOpener(nullptr);
  engine::Input::SetDragTarget(nullptr);
  ReleaseAllKeys();
  sound_.reset();
  text_.reset();
  paint_.reset();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (videoUp_) SDL_Quit();
}

bool GameWindow::Open() {
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    engine::Log::Info(fmt::format("No display for a window ({})", SDL_GetError()));
    return false;
  }
  // Set only once SDL is up, so a later failure in Open still leads to SDL_Quit in the destructor.
  videoUp_ = true;
  // A quiet run shares the software renderer and the silence of a screenshot run, but not its
  // display-sized window or fixed frame count. In Frame and HandleEvents the local of the same
  // name covers the screenshot alone.
  const bool shot = !options_.screenshot.empty() || options_.quiet;
  // Without a display SDL falls back to a window nobody sees: fine for a screenshot, but
  // a game to play then runs headless, unless that driver was asked for by name.
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (!shot && (driver == "offscreen" || driver == "dummy") &&
      (asked == nullptr || driver != asked)) {
    engine::Log::Info("No display for a window");
    return false;
  }
  const Uint32 flags = SDL_WINDOW_SHOWN | (shot ? 0u : static_cast<Uint32>(SDL_WINDOW_RESIZABLE));
  // A screenshot is of the whole display, whatever its shape: the virtual screen of a test
  // run is the window size to check.
  int width = kWidth, height = kHeight;
  if (SDL_Rect display{}; !options_.screenshot.empty() && SDL_GetDisplayBounds(0, &display) == 0 &&
                          display.w > 0 && display.h > 0) {
    width = display.w;
    height = display.h;
  }
  window_ = SDL_CreateWindow("busrace", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, flags);
  if (window_ == nullptr) {
    engine::Log::Info(fmt::format("No window could be opened ({})", SDL_GetError()));
    return false;
  }
  // A screenshot comes from the software renderer: the same pixels on every machine.
  if (!shot) {
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  }
  // The renderer is null here for a quiet or screenshot run by choice, and otherwise when the
  // accelerated one could not be made, so a machine without acceleration still gets a window.
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    engine::Log::Info(fmt::format("No renderer for the window ({})", SDL_GetError()));
    return false;
  }
  // SDL's default is no blending, which would write translucent colours over the picture as if
  // they were solid.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (SDL_RendererInfo info{}; SDL_GetRendererInfo(renderer_, &info) == 0) {
    engine::Log::Info(fmt::format("Window: {} renderer", info.name));
  }
  paint_ = std::make_unique<Painter>(renderer_);
  text_ = std::make_unique<TextCache>(renderer_);
  // The canvas only borrows these pointers; paint_ and text_ keep ownership until the destructor.
  canvas_.renderer = renderer_;
  canvas_.paint = paint_.get();
  canvas_.text = text_.get();
  // A screenshot needs no sound, nor a sound device that might be slow to answer.
  if (!shot) {
    sound_ = std::make_unique<Sound>();
    engine::SetAudioBackend(sound_.get());
    engine::Application::SetLinkOpener(&engine::Application::OpenWithSystemBrowser);
  }
  if (!options_.frameTimes.empty()) {
    frameTimes_ = std::fopen(options_.frameTimes.c_str(), "w");
    // A log that cannot be opened does not stop the window: the pointer stays null and Frame skips
    // the writing.
    if (frameTimes_ == nullptr) {
      engine::Log::Error(fmt::format("Cannot write the frame times to {}", options_.frameTimes));
    } else {
      std::fputs("# frame update_ms draw_ms present_ms steps\n", frameTimes_);
    }
  }
  return true;
}

int GameWindow::Run() {
  if (!options_.screenshot.empty()) {
    // A fixed frame of real time: the same picture on every machine.
    for (int frame = 0; frame < kScreenshotFrames; ++frame) {
      if (!Frame(clock_.stepSeconds())) return 0;
    }
    return SaveScreenshot(options_.screenshot) ? 0 : 1;
  }
  SDL_DisplayMode mode{};
  // Kept when the rate cannot be read or is 0, SDL's value for an unspecified rate, which would
  // otherwise be a division by zero below.
  int hz = 60;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
      mode.refresh_rate > 0) {
    hz = mode.refresh_rate;
  }
  const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
  const Uint64 period = ticksPerSecond / static_cast<Uint64>(hz);
  Uint64 last = SDL_GetPerformanceCounter();
  for (;;) {
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    const double real =
        static_cast<double>(frameStart - last) / static_cast<double>(ticksPerSecond);
    // Measured from start to start, so drawing, presenting and waiting in one frame count toward
    // the game time of the next.
    last = frameStart;
    if (!Frame(real)) return 0;
    // Vsync usually paces the loop; where it does not, wait out the display's frame.
    const Uint64 spent = SDL_GetPerformanceCounter() - frameStart;
    // At 1,000,000 ticks per second and 60 Hz the period is 16,666. A frame that spent 10,000
    // leaves 6,666 ticks, a delay of 6 ms after rounding down. The test also keeps the unsigned
    // subtraction from wrapping when a frame ran long.
    if (spent + ticksPerSecond / 1000 < period) {
      SDL_Delay(static_cast<Uint32>((period - spent) * 1000 / ticksPerSecond));
    }
  }
}

bool GameWindow::Frame(double realSeconds) {
  const Uint64 t0 = SDL_GetPerformanceCounter();
  // The window's own clock, for its animations: the real time given, frame by frame.
  now_ += std::max(realSeconds, 0.0);
  // Events go before the steps, so input reaches the steps of the same frame.
  if (!HandleEvents()) return false;
  if (minimised_) {
    // In the background nothing of the game runs, and no time piles up for the return.
    clock_.Reset();
    // Keeps the loop from spinning while minimised; events are still polled each round, so a
    // restore is noticed.
    SDL_Delay(20);
    return true;
  }
  // Done before the steps, so an object that went away during the last frame is dropped before the
  // engine runs again.
  CheckDragTarget();
  int steps = 0;
  const int due = clock_.Advance(realSeconds);
  for (; steps < due; ++steps) {
    engine_.Step(clock_.stepSeconds());
    if (engine::Application::quitRequested()) return false;
  }
  const Uint64 t1 = SDL_GetPerformanceCounter();
  Draw();
  const Uint64 t2 = SDL_GetPerformanceCounter();
  if (sound_ != nullptr) {
    // The engine is heard while the player's bus is out on the road and the game runs
    // (after drawing, which found the bus of this frame's scene).
    const vehicle::VehicleController* bus = world_.player();
    // The name is looked up only when the scene's index changes, and the answer is kept in
    // stuntMenu_. The index seen starts at -2, so scene 0 counts as new on the first frame.
    if (engine::SceneManager::GetActiveScene().buildIndex != sceneSeen_) {
      sceneSeen_ = engine::SceneManager::GetActiveScene().buildIndex;
      const std::string& name = engine::SceneManager::GetActiveScene().name;
      stuntMenu_ =
          std::find(std::begin(content::kStuntMenuScenes), std::end(content::kStuntMenuScenes),
                    name) != std::end(content::kStuntMenuScenes);
    }
    sound_->SetMenuMusic(stuntMenu_ && !ads_.fullScreenShowing());
    if (content::LevelScene::current != nullptr) {
      EngineNote note = level_.engine();
      note.running = note.running && !ads_.fullScreenShowing();
      sound_->SetLevelEngine(note);
    } else {
      const bool running = bus != nullptr && bus->isActiveAndEnabled() &&
                           engine::Time::timeScale() > 0.0f && !ads_.fullScreenShowing();
      // The floor of 1 keeps the division below away from zero. With a top speed of 50, a speed of
      // -25 gives 0.5, so reversing sounds like driving forward.
      const float top = bus != nullptr ? std::max(bus->topSpeed(), 1.0f) : 1.0f;
      sound_->SetEngine(running, running ? std::abs(bus->speed()) / top : 0.0f,
                        running && bus->nitroPressed);
    }
  }

  const bool shot = !options_.screenshot.empty();
  // SaveScreenshot reads the picture back from the renderer, and SDL does not promise that the
  // back buffer keeps its contents after a present.
  if (!shot) SDL_RenderPresent(renderer_);
  const Uint64 t3 = SDL_GetPerformanceCounter();
  if (frameTimes_ != nullptr) {
    // The draw column is t1 to t2; the present column, t2 to t3, also includes the sound update.
    const double ms = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    std::fprintf(frameTimes_, "%llu %.3f %.3f %.3f %d\n",
                 static_cast<unsigned long long>(engine::Time::frameCount()),
                 static_cast<double>(t1 - t0) * ms, static_cast<double>(t2 - t1) * ms,
                 static_cast<double>(t3 - t2) * ms, steps);
  }
  return true;
}

void GameWindow::Resize(int width, int height) {
  if (window_ != nullptr) SDL_SetWindowSize(window_, width, height);
}

std::vector<Rect> GameWindow::adViewRects() const {
  return ui_.layout().adRects();
}

void GameWindow::Draw() {
  int w = 1, h = 1;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  canvas_.width = std::max(w, 1);
  canvas_.height = std::max(h, 1);
  canvas_.now = now_;
  // The views are refreshed before the layout because the layout takes them into account. The safe
  // area and the scale are then read from that layout, and the drawing below relies on both.
  ads_.Refresh(drawnFrames_++);
  ui_.Layout(engine_, canvas_.width, canvas_.height, ads_.views());
  safe_ = ui_.layout().safeArea();
  canvas_.uiScale = ui_.scale();
  world_.Collect(engine_, canvas_);
  canvas_.overWorld = world_.coversScreen() || content::LevelScene::current != nullptr;
  // Tested after the layout, so the hover follows a button that moved under a resting pointer. An
  // id of 0 means no button.
  const UiLayer::Hit hover = pointerX_ >= 0 ? ui_.HitAt(pointerX_, pointerY_) : UiLayer::Hit{};
  ui_.SetHover(hover.button != nullptr && hover.button->CanClick() ? hover.button->gameObject().id()
                                                                   : 0);

  // The world by the kind of scene: a stunt level from the side, anything else from above.
  const bool side = level_.Draw(canvas_, sound_.get());
  if (!side) {
    if (!world_.coversScreen()) DrawBackdrop(*paint_, canvas_.screen(), canvas_.uiScale);
    world_.Draw(canvas_, editorView_);
  }
  // From here on things are painted back to front, so the toast ends up above the advertisements
  // and those above the UI.
  world_.DrawMinimap(canvas_, safe_);
  ui_.Draw(canvas_);
  level_.DrawFailMark(canvas_);
  const int count = world_.DrawCountdown(canvas_, safe_);
  // The number stays the same over many frames, so the sound is started only when it changes; a
  // negative count is silent.
  if (count != countdownShown_ && sound_ != nullptr && count >= 0) sound_->Countdown(count);
  countdownShown_ = count;
  DrawPlayerView(canvas_, safe_);
  ads_.DrawViews(canvas_);
  ads_.DrawFullScreen(canvas_);
  DrawToast();
  text_->EndFrame();
}

bool GameWindow::HandleEvents() {
  const bool shot = !options_.screenshot.empty();
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT:
        return false;
      case SDL_WINDOWEVENT:
        // A screenshot run stays in the foreground whatever the display does.
        if (shot) break;
        // The release of a held key would go to the other window, leaving the key down in the
        // game.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Another window has the keys now; the game goes on.
          ReleaseAllKeys();
        } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          // Minimised is the app in the background, as on a phone.
          ReleaseAllKeys();
          minimised_ = true;
          engine::Application::SetForeground(false);
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                   e.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
                   e.window.event == SDL_WINDOWEVENT_SHOWN) {
          // These events also come to a window that was not minimised; the guard pairs this call
          // with the earlier SetForeground(false).
          if (minimised_) {
            minimised_ = false;
            engine::Application::SetForeground(true);
          }
        } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
          // A negative position means the pointer is outside, and Draw then looks for no hover.
          pointerX_ = pointerY_ = -1;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // A held key sends repeats, which would look like fresh presses to the game and to the
        // toggles below.
        if (e.key.repeat != 0) break;
        const bool down = e.type == SDL_KEYDOWN;
        const engine::Key* key = KeyOf(e.key.keysym.scancode);
        // ClosePlayerView acts as well as answers, so it is tested last and only on an Escape
        // press. The release of that Escape still reaches SetKey.
        if (down && key != nullptr && *key == engine::Key::Escape && ClosePlayerView()) {
          // The back key closed the platform's view; the game does not see it.
        } else if (key != nullptr) {
          engine::Input::SetKey(*key, down);
          if (down && *key == engine::Key::Escape) BackKey();
        } else if (down && e.key.keysym.scancode == SDL_SCANCODE_F3) {
          editorView_ = !editorView_;
          engine_.drawGizmos = editorView_;
        } else if (down && e.key.keysym.scancode == SDL_SCANCODE_M && sound_ != nullptr) {
          sound_->ToggleMuted();
        }
        break;
      }
      case SDL_MOUSEMOTION: {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        // Mouse events come in window units, while drawing and hit tests use output pixels. A
        // window 1280 wide with 2560 pixels of output gives kx = 2, so x = 100 becomes 200.
        const float kx = static_cast<float>(canvas_.width) / static_cast<float>(std::max(ww, 1));
        pointerX_ = static_cast<float>(e.motion.x) * kx;
        pointerY_ = static_cast<float>(e.motion.y) * kx;
        if (drag_ != nullptr) {
          // Dividing by the UI scale makes a drag count the same in a window of another size. At
          // kx 1 and scale 2, 40 pixels are 20 reference pixels and move the axis by 2.
          engine::Input::MovePointer(static_cast<float>(e.motion.xrel) * kx / canvas_.uiScale *
                                     kPointerAxisPerPixel);
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT) break;
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        const float kx = static_cast<float>(canvas_.width) / static_cast<float>(std::max(ww, 1));
        const float x = static_cast<float>(e.button.x) * kx;
        const float y = static_cast<float>(e.button.y) * kx;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          PointerDown(x, y);
        } else {
          PointerUp(x, y);
        }
        break;
      }
      default:
        break;
    }
  }
  return true;
}

// The back key: in a race it opens the pause panel, through the race's own pause button,
// and on the pause panel it resumes, as a phone's back button would.
void GameWindow::BackKey() {
  if (ads_.fullScreenShowing()) return;
  engine::Button* pause = nullptr;
  for (const Placed& p : ui_.placed()) {
    engine::Button* b = p.widgets.button;
    // Covered or disabled buttons are passed over, so the key cannot do what a press on the screen
    // could not.
    if (b == nullptr || p.covered || !b->CanClick()) continue;
    if (p.object->name == "ResumeButton") {
      b->Click();
      return;
    }
    // Only remembered here, so a usable resume button wins wherever it stands in the list.
    if (p.object->name == "PauseButton") pause = b;
  }
  if (pause != nullptr) pause->Click();
}

// Offers the press to the layers from the top down: advertisements, the platform's view, the UI
// and then the world. A button is only marked here; its click waits for PointerUp.
void GameWindow::PointerDown(float x, float y) {
  ui_.SetPressed(0);
  if (ads_.Press(canvas_, x, y)) return;
  if (ClosePlayerView()) return;  // the view covers the game
  const UiLayer::Hit hit = ui_.HitAt(x, y);
  // Any UI hit keeps the press from the world, even one that neither clicks nor drags.
  if (hit.top != nullptr) {
    if (hit.button != nullptr && hit.button->CanClick()) {
      ui_.SetPressed(hit.button->gameObject().id());
    } else if (hit.script != nullptr) {
      drag_ = hit.top;
    }
  } else {
    drag_ = world_.DragTargetAt(x, y);
  }
  if (drag_ != nullptr) {
    dragId_ = drag_->id();
    engine::Input::SetDragTarget(drag_);
  }
}

void GameWindow::PointerUp(float x, float y) {
  if (drag_ != nullptr) {
    drag_ = nullptr;
    dragId_ = 0;
    engine::Input::SetDragTarget(nullptr);
  }
  // Read and cleared before the click, so a release elsewhere also ends the press.
  const std::uint64_t pressed = ui_.pressed();
  ui_.SetPressed(0);
  if (pressed == 0) return;
  // A click is a press and a release on the same button.
  const UiLayer::Hit hit = ui_.HitAt(x, y);
  if (hit.button != nullptr && hit.button->gameObject().id() == pressed) hit.button->Click();
}

// The object being dragged may go (a scene switch); the input must not point at it then.
void GameWindow::CheckDragTarget() {
  if (drag_ == nullptr) return;
  // Compares addresses without dereferencing drag_, which may already point at a destroyed object.
  // The id then rejects a new object that took over the same address. An object that is merely
  // inactive ends the drag too.
  for (const auto& o : engine_.objects()) {
    if (o.get() == drag_ && o->id() == dragId_ && o->activeInHierarchy()) return;
  }
  drag_ = nullptr;
  dragId_ = 0;
  engine::Input::SetDragTarget(nullptr);
}

void GameWindow::DrawToast() {
  const auto& shown = engine::Toast::shown();
  if (shown.size() < toastsSeen_) toastsSeen_ = 0;  // cleared
  // A list that grew from three to four entries starts a new 3.5 seconds, and only the newest
  // message is drawn.
  if (shown.size() > toastsSeen_) {
    toastsSeen_ = shown.size();
    toastUntil_ = now_ + kToastSeconds;
  }
  if (shown.empty() || now_ >= toastUntil_) return;
  const std::string& message = shown.back();
  const int px = canvas_.FontPixels(18);
  const TextCache::Entry* e = text_->Get(message, px, {255, 255, 255, 255});
  if (e == nullptr) return;
  const float pad = 14.0f * canvas_.uiScale;
  // A text of 200 by 24 at scale 1 gets a box of 228 by 38. It is placed from the bottom of the
  // safe area, clear of the advertisement views.
  const float w = static_cast<float>(e->w) + pad * 2, h = static_cast<float>(e->h) + pad;
  const Rect box{(static_cast<float>(canvas_.width) - w) * 0.5f,
                 safe_.bottom() - h - 40.0f * canvas_.uiScale, w, h};
  paint_->FillRounded(box, h * 0.5f, {40, 40, 40, 230});
  canvas_.Label(message, px, {255, 255, 255, 255}, box.cx(), box.cy());
}

std::vector<std::uint8_t> GameWindow::ReadPixels() const {
  // Three bytes per pixel with no padding between rows, matching the pitch passed below. A failed
  // read gives an empty vector.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(canvas_.width) * canvas_.height * 3);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, out.data(),
                           canvas_.width * 3) != 0) {
    out.clear();
  }
  return out;
}

bool GameWindow::SaveScreenshot(const std::string& path) {
  // The size is that of the last frame drawn, so a Frame has to come first.
  const int w = canvas_.width, h = canvas_.height;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  if (surface == nullptr) {
    std::cerr << "Could not make a picture of the window: " << SDL_GetError() << "\n";
    return false;
  }
  // Uses the surface's own pitch because SDL may pad its rows.
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, surface->pixels,
                                 surface->pitch) == 0;
  if (!ok) {
    std::cerr << "Could not read the window's pixels: " << SDL_GetError() << "\n";
  } else if (IMG_SavePNG(surface, path.c_str()) != 0) {
    std::cerr << "Could not write the screenshot " << path << ": " << IMG_GetError() << "\n";
    ok = false;
  } else {
    std::cout << "Wrote " << path << " (" << w << "x" << h << ")\n";
  }
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace app::window

namespace app {

// A value is the exit code; an empty result tells the caller to go on headless. A screenshot
// cannot be had that way, so it ends in 1 instead.
std::optional<int> RunWindow(app::Game& game, const WindowOptions& options) {
  {
    // The inner scope destroys the window, and shuts SDL down if it was up, before a headless run
    // begins.
    window::GameWindow window(game, options);
    if (window.Open()) return window.Run();
  }
  if (!options.screenshot.empty()) {
    std::cerr << "No display: cannot take a screenshot\n";
    return 1;
  }
  std::cerr << "No display: running headless.\n";
  return std::nullopt;
}

}  // namespace app
