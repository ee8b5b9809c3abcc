// The main screens in a window on a virtual display, checked on the laid-out widgets at
// four window sizes: no advertisement on show covers a control or a label, no two buttons
// overlap, every label's text fits its rectangle, and in the race the player's bus is in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "adsdk/network.h"
#include "app/game.h"
#include "app/window/game_window.h"
#include "app/window/sound.h"
#include "content/level_scene.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "frontend/mode_selection.h"
#include "frontend/stunt_mode_screens.h"
#include "levelscreens/best_run.h"
#include "race/game_manager.h"
#include "stuntphysics/bus.h"
#include "vehicle/vehicle_controller.h"

namespace {

using app::window::GameWindow;
using app::window::Placed;
using app::window::Rect;
using app::window::Sound;

// Walks up the parents and puts each name in front, giving a path such as Panel/Button, so that a
// failure tells apart widgets that share a name.
std::string Describe(const Placed& p) {
  std::string path = p.object->name;
  for (const engine::Transform* up = p.object->transform().parent(); up != nullptr;
       up = up->parent()) {
    path = up->gameObject().name + "/" + path;
  }
  return path;
}

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    // The mode selection outlives a single game, so choices made in an earlier test would
    // otherwise carry over. The fixed seed and the settings kept in memory serve the same end:
    // each test starts from the same state.
    ModeSelection::ResetForTests();
    app::GameOptions options;
    options.seed = 3;
    options.inMemorySettings = true;
    game_ = std::make_unique<app::Game>(options);
    ASSERT_TRUE(game_->ok());
  }
  void TearDown() override {
    // The window was built on a reference to the game, so it has to go first.
    window_.reset();
    game_.reset();
  }

  // Plays script lines headless, the way the screen is reached.
  void Play(const std::vector<std::string>& lines) {
    std::ostringstream out;
    auto script = game_->MakePlayScript(out);
    for (const std::string& line : lines) {
      // A failed ASSERT leaves only Play, not the test that called it; the script's output is
      // added to show how far it got.
      ASSERT_EQ(script->RunLine(line).status, app::Outcome::Status::Ok) << line << "\n"
                                                                        << out.str();
    }
  }

  // Opens the window on the game and shows a few frames.
  GameWindow& Show(int frames = 12) {
    // The window opens on the first call and is reused after that, so a test can switch between
    // headless play and frames on screen. A frame advances the game by a sixtieth of a second
    // unless it stands still; the default 12 frames are 0.2 s.
    if (!window_) {
      app::WindowOptions options;
      options.quiet = true;
      window_ = std::make_unique<GameWindow>(*game_, options);
      EXPECT_TRUE(window_->Open()) << "no display: run under xvfb-run";
    }
    for (int i = 0; i < frames; ++i) window_->Frame(1.0 / 60.0);
    return *window_;
  }

  // Covered buttons, such as those behind a dialog, are left out because a player can't press
  // them. The pointers lead into the window's own list of placed widgets, so gather them again
  // after showing more frames.
  std::vector<const Placed*> Buttons() const {
    std::vector<const Placed*> out;
    for (const Placed& p : window_->ui().placed()) {
      if (p.ownButton() && !p.covered) out.push_back(&p);
    }
    return out;
  }

  // What a player would notice on any screen.
  void CheckLayout(const std::string& screen, bool withButtons = true) {
    SCOPED_TRACE(screen);
    const std::vector<const Placed*> buttons = Buttons();
    ASSERT_EQ(buttons.empty(), !withButtons);
    const Rect all = window_->canvas().screen();
    for (const Rect& ad : window_->adViewRects()) {
      for (const Placed& p : window_->ui().placed()) {
        if (p.covered) continue;
        const bool control = p.ownButton() || p.widgets.slider != nullptr;
        const bool label = p.widgets.text != nullptr && p.widgets.text->isActiveAndEnabled() &&
                           !p.widgets.text->text.empty();
        if (control || label) {
          EXPECT_FALSE(ad.Overlaps(p.rect)) << Describe(p) << " is under an advertisement";
        }
      }
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      EXPECT_TRUE(buttons[i]->rect.Inside(all)) << Describe(*buttons[i]) << " is off screen";
      // Buttons give way to each other by moving, not by being squashed flat.
      if (const auto* ui = buttons[i]->object->GetComponent<engine::UIRect>()) {
        EXPECT_GE(buttons[i]->rect.h, 0.75f * ui->size.y * buttons[i]->scale)
            << Describe(*buttons[i]) << " is squashed";
      }
      for (std::size_t k = i + 1; k < buttons.size(); ++k) {
        EXPECT_FALSE(buttons[i]->rect.Overlaps(buttons[k]->rect))
            << Describe(*buttons[i]) << " overlaps " << Describe(*buttons[k]);
      }
    }
    for (const Placed& p : window_->ui().placed()) {
      if (p.covered || p.widgets.text == nullptr || !p.widgets.text->isActiveAndEnabled() ||
          p.widgets.text->text.empty() || p.textRect.w <= 0.0f) {
        continue;
      }
      EXPECT_TRUE(p.textFits) << Describe(p) << ": \"" << p.widgets.text->text << "\"";
      EXPECT_TRUE(p.textRect.Inside(p.rect))
          << Describe(p) << ": \"" << p.widgets.text->text << "\" runs out of its rectangle";
      // A text of its own is not hidden under a button drawn after it.
      if (p.owner == nullptr) {
        for (const Placed* b : buttons) {
          if (b < &p) continue;
          EXPECT_FALSE(p.textRect.Overlaps(b->rect))
              << Describe(p) << ": \"" << p.widgets.text->text << "\" is under " << Describe(*b);
        }
        // Nor under a bar beside it (the showroom's speed, acceleration and handling).
        for (const Placed& bar : window_->ui().placed()) {
          if (&bar <= &p || bar.covered || bar.widgets.slider == nullptr) continue;
          EXPECT_FALSE(p.textRect.Overlaps(bar.rect))
              << Describe(p) << ": \"" << p.widgets.text->text << "\" is under " << Describe(bar);
        }
      }
      // A caption or line on a button stays on it.
      if (p.owner != nullptr && !p.ownButton()) {
        for (const Placed* b : buttons) {
          if (b->widgets.button != p.owner) continue;
          EXPECT_TRUE(p.textRect.Inside(b->rect))
              << Describe(p) << ": \"" << p.widgets.text->text << "\" runs off its button";
        }
      }
    }
  }

  // The same screen at each window size, landscape and portrait, with the advertisements
  // it shows: `ads` banners and rectangles at least must be on screen.
  void CheckEverySize(const std::string& screen, std::size_t ads = 0, bool withButtons = true) {
    struct Size {
      int w, h;
    };
    for (const Size size : {Size{1280, 720}, Size{800, 600}, Size{1920, 1080}, Size{720, 1280}}) {
      window_->Resize(size.w, size.h);
      Show(12);
      ASSERT_EQ(window_->canvas().width, size.w);
      ASSERT_EQ(window_->canvas().height, size.h);
      const std::string at =
          screen + " at " + std::to_string(size.w) + "x" + std::to_string(size.h);
      EXPECT_GE(window_->adViewRects().size(), ads) << at;
      CheckLayout(at, withButtons);
    }
    window_->Resize(1280, 720);
    Show(2);
  }

  const Placed* PlacedNamed(std::string_view name) const {
    for (const Placed& p : window_->ui().placed()) {
      if (p.object->name == name) return &p;
    }
    return nullptr;
  }

  // Only queues the press and the release; the window handles them in its next frame, so a call to
  // Show must follow before the effect can be checked.
  static void PressKey(SDL_Scancode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.scancode = key;
      SDL_PushEvent(&e);
    }
  }
  static void WindowEvent(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(what);
    SDL_PushEvent(&e);
  }

  bool BannerUp() const {
    for (const adsdk::VisibleView& v : window_->ads().views()) {
      if (v.format == adsdk::Format::Banner) return true;
    }
    return false;
  }

  // The map uses the bus's x and z, so height plays no part. Being on screen isn't enough: the
  // point must lie within the safe area.
  void CheckPlayerInView() {
    GameManager* race = GameManager::instance;
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(window_->world().has());
    const engine::vec3 bus = race->playerBus()->transform().position();
    const SDL_FPoint at = window_->world().view().ToScreen(bus.x, bus.z);
    const Rect safe = window_->safeArea();
    EXPECT_TRUE(safe.Contains(at.x, at.y)) << at.x << ", " << at.y;
  }

  // The bus shown in the running level.
  static const stunt::Bus* LevelBus() {
    const content::LevelScene* level = content::LevelScene::current;
    if (level == nullptr) return nullptr;
    for (const stunt::Bus* b : level->buses) {
      if (b->isActiveAndEnabled()) return b;
    }
    return nullptr;
  }

  std::unique_ptr<app::Game> game_;
  std::unique_ptr<GameWindow> window_;
};

const std::vector<std::string> kToMenu = {"click AcceptGDPRConsent", "wait 4.5"};

TEST_F(ScreensTest, ConsentDialogWrapsItsTextAndKeepsItsButtonsInside) {
  GameWindow& w = Show();
  CheckEverySize("consent");
  for (const Placed* b : Buttons()) {
    ASSERT_NE(b->parent, nullptr);
    for (const Placed& p : w.ui().placed()) {
      if (p.object == b->parent) {
        EXPECT_TRUE(b->rect.Inside(p.rect)) << Describe(*b);
      }
    }
  }
}

TEST_F(ScreensTest, MenusKeepClearOfTheBanner) {
  Play(kToMenu);
  Show();
  ASSERT_TRUE(BannerUp());
  CheckEverySize("main menu", 1);
  if (game_->engine().Find("rateUsPanel") != nullptr) {
    Play({"click rateUsPanel/CloseButton"});  // no rating now
    Show();
    CheckEverySize("main menu, no rate dialog");
  }
  Play({"click PlayButton", "ad close", "wait 1.5"});
  Show();
  CheckEverySize("showroom");
  Play({"click CarSelectionPanel/Next", "wait 1.5"});
  Show();
  CheckEverySize("modes");
}

TEST_F(ScreensTest, SetupPanelsShowTheChoiceMade) {
  Play(kToMenu);
  Play({"click PlayButton", "ad close", "wait 1.5", "click CarSelectionPanel/Next", "wait 1.5",
        "click ModeButtonClicked(1)", "wait 0.2"});
  Show();
  CheckEverySize("tracks");
  Play({"click TrackSelectionButton(2)", "click RaceTypeButton(knockout)"});
  Show();
  CheckEverySize("race settings");
  auto chosen = [&] {
    std::vector<std::string> names;
    for (const Placed* b : Buttons()) {
      if (b->chosen) names.push_back(b->object->name);
    }
    return names;
  };
  const std::vector<std::string> first = chosen();
  EXPECT_EQ(first, (std::vector<std::string>{"LapsButton(1)", "OpponentsButton(3)",
                                             "DifficultyButton(Easy)"}));
  Play({"click LapsButton(3)", "click DifficultyButton(Hard)"});
  Show(2);
  EXPECT_EQ(chosen(), (std::vector<std::string>{"LapsButton(3)", "OpponentsButton(3)",
                                                "DifficultyButton(Hard)"}));
}

TEST_F(ScreensTest, TheRaceFromCountdownToResult) {
  Play({"click AcceptGDPRConsent", "wait 1",
        "race trackNo=2 mode=1 laps=1 opponents=3 levelReward=500 raceType=circuit "
        "difficulitylevel=Easy",
        "set SelectedVehicle 6", "load mode1", "wait 0.5"});
  Show();
  CheckEverySize("starting grid");
  Play({"click GoButton"});
  // 3, 2, 1 over the last three seconds of the intro, GO as the race starts.
  std::vector<int> counted;
  std::vector<int> framesAt;
  for (int frame = 0; frame < 6 * 60; ++frame) {
    Show(1);
    const int shown = window_->countdownShown();
    if (shown >= 0 && (counted.empty() || counted.back() != shown)) {
      counted.push_back(shown);
      framesAt.push_back(frame);
      if (shown == 3) CheckLayout("countdown", false);
      if (shown == 0) {
        EXPECT_NE(game_->engine().Find("PauseButton"), nullptr) << "GO before the start";
        break;
      }
    }
  }
  EXPECT_EQ(counted, (std::vector<int>{3, 2, 1, 0}));
  ASSERT_EQ(framesAt.size(), 4u);
  EXPECT_NEAR(framesAt[0], 2.2 * 60, 2);
  EXPECT_NEAR(framesAt[3], 5.2 * 60, 2);
  CheckPlayerInView();
  Play({"drive on", "wait 12"});
  Show();
  CheckEverySize("racing");
  CheckPlayerInView();

  // Escape, the back key, opens the pause panel, and on it resumes the race.
  PressKey(SDL_SCANCODE_ESCAPE);
  Show(2);
  EXPECT_NE(game_->engine().Find("pausePanel"), nullptr);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  CheckEverySize("paused", 1);
  Play({"ad nofill interstitial"});
  PressKey(SDL_SCANCODE_ESCAPE);
  Show(2);
  adsdk::SimulatedNetwork::Get().Close();  // the interstitial Resume shows, if one was loaded
  Show(2);
  EXPECT_EQ(game_->engine().Find("pausePanel"), nullptr);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  Play({"wait 80", "expect active resultpanel"});
  Show();
  CheckEverySize("result");
  // The place reads as one word ("1st") and the reward as one amount ("500 $").
  auto gap = [&](const char* left, const char* right) {
    const Placed* a = PlacedNamed(left);
    const Placed* b = PlacedNamed(right);
    if (a == nullptr || b == nullptr) return 1e9f;
    return b->textRect.x - a->textRect.right();
  };
  const float s = window_->ui().scale();
  EXPECT_GT(gap("resultPosText", "result_endingText"), 0.0f);
  EXPECT_LT(gap("resultPosText", "result_endingText"), 12.0f * s);
  EXPECT_GT(gap("rewardtext", "rewardCurrencyTxt"), 0.0f);
  EXPECT_LT(gap("rewardtext", "rewardCurrencyTxt"), 24.0f * s);
}

TEST_F(ScreensTest, CareerTournamentAndShowroomDialogs) {
  Play(kToMenu);
  Play({"set TotalEarning 5000", "click PlayButton", "ad close", "wait 1.5", "click RightButtonFun",
        "click CarSelectionPanel/Next"});
  Show();
  ASSERT_NE(game_->engine().Find("unlockPanel"), nullptr);
  CheckEverySize("showroom, unlock dialog");
  Play({"click NO", "click LeftButtonFun", "click CarSelectionPanel/Next", "wait 1.5",
        "click ModeButtonClicked(2)", "wait 1.5", "click NextLevelButton"});
  Show();
  CheckEverySize("career, a locked level");
  Play({"click LevelSelectionPanel/BackButton", "wait 1.5", "click ModeButtonClicked(3)",
        "wait 1.5"});
  Show();
  CheckEverySize("tournaments");
  Play({"click challengeButton(0)", "click TournamentYesButton", "wait 0.5",
        "click SetTheNameAndImage", "wait 0.3"});
  Show();
  CheckEverySize("bracket");
}

// Each family's quit dialog shows a medium rectangle beside its question and buttons.
TEST_F(ScreensTest, QuitDialogsOfBothMenusKeepClearOfTheirRectangle) {
  Play(kToMenu);
  if (game_->engine().Find("rateUsPanel") != nullptr) Play({"click rateUsPanel/CloseButton"});
  Play({"click Exitbtn", "wait 1", "expect ad showing rectangle"});
  Show();
  CheckEverySize("race menu, quit dialog", 2);
  Play({"click NoButton", "click StuntLevelsButton", "wait 0.3", "expect scene MainMenu"});
  if (game_->engine().Find("RateUsDialog") != nullptr) Play({"click LaterButtonClicked"});
  Play({"click QuitButtonClicked", "wait 1", "expect ad showing rectangle"});
  Show();
  CheckEverySize("stunt menu, quit dialog", 1);
}

TEST_F(ScreensTest, StuntMenusKeepClearOfTheBanner) {
  Play(kToMenu);
  Play({"click StuntLevelsButton", "wait 1", "expect scene MainMenu"});
  if (game_->engine().Find("RateUsDialog") != nullptr) Play({"click LaterButtonClicked"});
  Show();
  CheckEverySize("stunt menu", 1);
  Play({"click PlayButtonClicked", "wait 0.3", "expect scene ModeSelection"});
  CheckEverySize("stunt modes");
  Play({"click StuntMode", "wait 0.3", "expect scene levelstypeselection"});
  CheckEverySize("level sets");
  Play({"click Straightstuntmode", "wait 0.3", "expect scene LevelSelectionStunt"});
  CheckEverySize("stunt grid");
}

// The race lost: a knock-out of a player who never drives off.
TEST_F(ScreensTest, TheRaceLostPanelKeepsClearOfItsRectangle) {
  Play({"click AcceptGDPRConsent", "wait 1",
        "race trackNo=1 mode=1 laps=2 opponents=1 levelReward=500 raceType=knockout "
        "difficulitylevel=Easy",
        "load mode1", "wait 0.5", "click GoButton", "wait 85", "expect active failedPanel",
        "wait 1", "expect ad showing rectangle"});
  Show();
  CheckEverySize("race lost", 1);
}

// The level's pause, failed and complete dialogs each show a medium rectangle.
TEST_F(ScreensTest, LevelDialogsKeepClearOfTheirRectangle) {
  Play(kToMenu);
  Play({"set stunt 1", "set SelectedMode 2", "set SelectedBus 1", "load Levelloop1", "frames 2",
        "click OkButtonClicked", "click Controls/PauseButtonClicked", "wait 1",
        "expect ad showing rectangle"});
  Show();
  CheckEverySize("level paused", 1);
  Play({"click ResumeButtonClicked", "wait 46", "expect level failed", "wait 1",
        "expect ad showing rectangle"});
  CheckEverySize("level failed", 1);
  Play({"click GameFailDialog/RestartButtonClicked", "frames 2", "click OkButtonClicked",
        "drive on", "wait 40", "expect level complete", "wait 1", "expect ad showing rectangle"});
  CheckEverySize("level complete", 1);
}

// The stunt levels from the side, at the moments a player sees most: the bus (or the
// character on foot) stays in view and the controls keep their layout.
TEST_F(ScreensTest, AStuntLevelAtStartInALoopInTheAirAndOnFoot) {
  struct Moment {
    const char* name;
    std::vector<std::string> script;
    // Steps the level (one frame at a time) until the moment has come.
    std::function<bool(const stunt::Bus&)> reached;
  };
  const std::vector<std::string> loopLevel = {"set SelectedBus 2", "load Levelloop2", "frames 2",
                                              "click OkButtonClicked", "drive on"};
  const std::vector<Moment> moments = {
      {"at the start", loopLevel, [](const stunt::Bus&) { return true; }},
      {"in a loop", loopLevel, [](const stunt::Bus& b) { return std::cos(b.angle()) < -0.3f; }},
      {"in the air",
       {"set SelectedBus 3", "load Levelstunt1", "frames 2", "click OkButtonClicked", "drive on"},
       [](const stunt::Bus& b) { return !b.grounded() && b.velocity().y > 1.0f; }},
      {"on foot",
       {"set SelectedBus 1", "load Levelloop3", "frames 2", "click OkButtonClicked", "drive on",
        "wait 6.5", "drive off", "brake 1", "wait 2.5", "click ExitCarClicked", "joystick 1 0",
        "wait 0.8"},
       [](const stunt::Bus&) { return true; }},
  };
  Play(kToMenu);
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    Play(m.script);
    const stunt::Bus* bus = LevelBus();
    ASSERT_NE(bus, nullptr);
    int frames = 0;
    while (!m.reached(*bus) && frames++ < 20 * 60) Play({"frames 1"});
    ASSERT_TRUE(m.reached(*bus)) << "not reached in 20 s";
    Show(2);
    const content::MissionObjects& mission = content::LevelScene::current->mission;
    const bool onFoot = mission.player != nullptr && mission.player->activeInHierarchy();
    EXPECT_EQ(onFoot, std::string(m.name) == "on foot");
    const engine::vec3 seen =
        onFoot ? mission.player->transform().position() : bus->transform().position();
    const SDL_FPoint at = window_->level().ToScreen({seen.x, seen.y});
    EXPECT_TRUE(window_->safeArea().Contains(at.x, at.y)) << at.x << ", " << at.y;
    CheckEverySize(m.name);
  }
}

// A seesaw's plank and a lift's deck are drawn where the physics has them: as the bus comes
// up to them, most of the line along each is the piece's own paint (the plank's yellow and
// black stripes, the deck's steel), which nothing behind them has.
TEST_F(ScreensTest, TheSeesawAndTheLiftAreDrawnWhereTheyAre) {
  using Pixel = std::array<int, 3>;
  struct Piece {
    const char* name;
    std::vector<std::string> script;
    std::function<bool(Pixel)> painted;
  };
  const std::vector<Piece> pieces = {
      {"seesaw",
       {"set SelectedBus 2", "load Levelstunt2", "frames 2", "click OkButtonClicked", "drive on"},
       [](Pixel c) {
         const bool yellow = c[0] > 200 && c[1] > 150 && c[2] < 90;
         const bool black = c[0] < 50 && c[1] < 50 && c[2] < 50;
         return yellow || black;
       }},
      {"lift",
       {"set SelectedBus 6", "load Levelpipe7", "frames 2", "click OkButtonClicked", "drive on"},
       [](Pixel c) {
         return std::abs(c[0] - 150) < 25 && std::abs(c[1] - 158) < 25 && std::abs(c[2] - 172) < 25;
       }},
  };
  Play(kToMenu);
  for (const Piece& piece : pieces) {
    SCOPED_TRACE(piece.name);
    Play(piece.script);
    const content::LevelScene* level = content::LevelScene::current;
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->moving.size(), 1u);
    const engine::Transform& t = level->moving.front().object->transform();
    const stunt::Bus* bus = LevelBus();
    ASSERT_NE(bus, nullptr);
    int frames = 0;
    while (bus->position().x < t.position().x - 14.0f && frames++ < 30 * 60) Play({"frames 1"});
    engine::Time::SetTimeScale(0.0f);
    Show(1);
    engine::Time::SetTimeScale(1.0f);
    const std::vector<std::uint8_t> pixels = window_->ReadPixels();
    ASSERT_FALSE(pixels.empty());
    const int w = window_->canvas().width, h = window_->canvas().height;
    const engine::vec3 p = t.position(), r = t.right();
    const float length = level->moving.front().size.x;
    int onIt = 0;
    constexpr int kSamples = 24;
    for (int i = 0; i < kSamples; ++i) {
      const float along = length * (-0.45f + 0.9f * static_cast<float>(i) / (kSamples - 1));
      const SDL_FPoint c = window_->level().ToScreen({p.x + r.x * along, p.y + r.y * along});
      ASSERT_TRUE(c.x >= 0 && c.y >= 0 && c.x < w && c.y < h) << c.x << ", " << c.y;
      const std::size_t at =
          (static_cast<std::size_t>(c.y) * w + static_cast<std::size_t>(c.x)) * 3;
      if (piece.painted({pixels[at], pixels[at + 1], pixels[at + 2]})) ++onIt;
    }
    EXPECT_GE(onIt, kSamples * 2 / 3) << "the " << piece.name << " is not drawn at its place";
  }
  Play({"drive off"});  // the player's controls outlast the level
}

// The ghost of the best run is drawn where it is, and see-through: over its box the picture
// with it differs from the picture without it, but hardly anywhere as much as paint laid over
// the background would (an opaque bus there changes a channel by more than 120 in about one
// place in twenty, the ghost in under one in fifty), and nothing else changes.
TEST_F(ScreensTest, TheGhostIsDrawnSeeThroughWhereItIs) {
  Play(kToMenu);
  Play({"set SelectedBus 2", "load Levelloop2", "frames 2", "click OkButtonClicked", "drive on",
        "wait 30", "expect level complete", "drive off", "load Levelloop2", "frames 2",
        "click OkButtonClicked", "wait 1", "drive on", "wait 1.5", "expect level ghost ahead"});
  GhostRider* ghost = content::LevelScene::current->ghost;
  ASSERT_NE(ghost, nullptr);
  auto picture = [&](bool shown) {
    ghost->SetShown(shown);
    engine::Time::SetTimeScale(0.0f);
    Show(1);
    engine::Time::SetTimeScale(1.0f);
    return window_->ReadPixels();
  };
  const std::vector<std::uint8_t> with = picture(true);
  const std::vector<std::uint8_t> without = picture(false);
  ghost->SetShown(true);
  ASSERT_FALSE(with.empty());
  ASSERT_EQ(with.size(), without.size());
  const int w = window_->canvas().width;
  const progress::GhostPose& pose = ghost->pose();
  const SDL_FPoint from = window_->level().ToScreen({pose.x - 1.4f, pose.y + 0.4f});
  const SDL_FPoint to = window_->level().ToScreen({pose.x + 1.4f, pose.y - 0.4f});
  double differ = 0.0;
  int stark = 0;  // channels changed as much as paint over them would change them
  int n = 0;
  for (int y = static_cast<int>(from.y); y <= static_cast<int>(to.y); ++y) {
    for (int x = static_cast<int>(from.x); x <= static_cast<int>(to.x); ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 3;
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(with[at + c] - without[at + c]);
        differ += d;
        if (d > 120) ++stark;
        ++n;
      }
    }
  }
  ASSERT_GT(n, 0);
  EXPECT_GT(differ / n, 8.0) << "no ghost where it is";
  EXPECT_LT(stark, n / 50) << "the ghost hides what is behind it";
  // Away from the ghost the two pictures are the same.
  const SDL_FPoint away = window_->level().ToScreen({pose.x + 8.0f, pose.y + 4.0f});
  const std::size_t at =
      (static_cast<std::size_t>(away.y) * w + static_cast<std::size_t>(away.x)) * 3;
  EXPECT_EQ(with[at], without[at]);
  Play({"drive off"});
}

// Day, dusk and night are three different pictures of the same moment of a level, and at
// night the bus lights the road ahead.
TEST_F(ScreensTest, TheEnvironmentChangesTheLevelsPicture) {
  Play(kToMenu);
  Show(1);  // the window's first frame keeps its own time
  struct Picture {
    std::vector<std::uint8_t> pixels;
    engine::vec2 bus;
    float ahead = 0.0f, behind = 0.0f;  // brightness in front of the bus and behind it
  };
  std::vector<Picture> pictures;
  for (int environment = 1; environment <= 3; ++environment) {
    GameConstants::enviormentNo = environment;
    Play({"set SelectedBus 1", "load Levelloop1", "frames 2", "click OkButtonClicked", "throttle 1",
          "wait 1"});
    // The game stands still while the picture is taken: the same moment each time.
    engine::Time::SetTimeScale(0.0f);
    Show(1);
    engine::Time::SetTimeScale(1.0f);
    Picture p;
    p.pixels = window_->ReadPixels();
    ASSERT_FALSE(p.pixels.empty());
    const stunt::Bus* bus = LevelBus();
    ASSERT_NE(bus, nullptr);
    p.bus = bus->position();
    auto brightness = [&](engine::vec2 world) {
      const SDL_FPoint c = window_->level().ToScreen(world);
      const int w = window_->canvas().width;
      float sum = 0.0f;
      int n = 0;
      for (int y = static_cast<int>(c.y) - 6; y <= static_cast<int>(c.y) + 6; ++y) {
        for (int x = static_cast<int>(c.x) - 6; x <= static_cast<int>(c.x) + 6; ++x) {
          const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 3;
          sum += p.pixels[at] + p.pixels[at + 1] + p.pixels[at + 2];
          ++n;
        }
      }
      return sum / static_cast<float>(3 * n);
    };
    p.ahead = brightness(p.bus + engine::vec2{4.5f, -0.2f});
    p.behind = brightness(p.bus + engine::vec2{-4.5f, -0.2f});
    pictures.push_back(std::move(p));
  }
  GameConstants::enviormentNo = 1;
  auto mean = [](const std::vector<std::uint8_t>& px) {
    double sum = 0.0;
    for (std::uint8_t v : px) sum += v;
    return sum / static_cast<double>(px.size());
  };
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    for (std::size_t k = i + 1; k < pictures.size(); ++k) {
      EXPECT_EQ(pictures[i].bus, pictures[k].bus) << "not the same moment";
      ASSERT_EQ(pictures[i].pixels.size(), pictures[k].pixels.size());
      double differ = 0.0;
      for (std::size_t at = 0; at < pictures[i].pixels.size(); ++at) {
        differ += std::abs(pictures[i].pixels[at] - pictures[k].pixels[at]);
      }
      EXPECT_GT(differ / static_cast<double>(pictures[i].pixels.size()), 20.0)
          << "environments " << i + 1 << " and " << k + 1 << " look alike";
    }
  }
  EXPECT_GT(mean(pictures[0].pixels), mean(pictures[1].pixels));  // day over dusk
  EXPECT_GT(mean(pictures[1].pixels), mean(pictures[2].pixels));  // dusk over night
  EXPECT_GT(pictures[2].ahead, pictures[2].behind + 15.0f) << "no headlights at night";
}

// The level's engine is heard to rev: the stream the mixer plays is higher and louder with
// the throttle open than at a standstill.
TEST_F(ScreensTest, TheLevelsEngineFollowsTheThrottle) {
  Play(kToMenu);
  Play({"set SelectedBus 1", "load Levelloop1", "frames 2", "click OkButtonClicked", "throttle 0",
        "wait 1"});
  Show(2);
  const app::window::EngineNote idle = window_->level().engine();

  Play({"throttle 1", "wait 1.5"});
  Show(2);
  const app::window::EngineNote revving = window_->level().engine();

  ASSERT_TRUE(idle.running);
  ASSERT_TRUE(revving.running);
  EXPECT_LT(idle.wheelShare, 0.05f);
  EXPECT_GT(revving.wheelShare, 0.15f);
  // Half a second to settle, then a quarter second measured.
  auto listen = [](const app::window::EngineNote& note) {
    app::window::EngineVoice voice;
    std::vector<float> s(Sound::kRate * 3 / 4, 0.0f);
    voice.Render(s.data(), static_cast<int>(s.size()), app::window::EngineVoice::OfLevel(note));
    const std::vector<float> tail(s.end() - Sound::kRate / 4, s.end());
    float energy = 0.0f;
    for (float v : tail) energy += v * v;
    // The pitch: the lag of the strongest repeat between 25 and 300 Hz.
    std::size_t bestLag = 0;
    float best = -1e30f;
    for (std::size_t lag = Sound::kRate / 300; lag <= Sound::kRate / 25; ++lag) {
      float sum = 0.0f;
      for (std::size_t i = 0; i + lag < tail.size(); ++i) sum += tail[i] * tail[i + lag];
      if (sum > best) {
        best = sum;
        bestLag = lag;
      }
    }
    return std::pair{std::sqrt(energy / static_cast<float>(tail.size())),
                     static_cast<float>(Sound::kRate) / static_cast<float>(bestLag)};
  };
  const auto [idleLoudness, idlePitch] = listen(idle);
  const auto [revLoudness, revPitch] = listen(revving);
  EXPECT_GT(idleLoudness, 0.01f) << "the engine is silent at a standstill";
  EXPECT_GT(revLoudness, idleLoudness * 1.5f);
  EXPECT_GT(revPitch, idlePitch * 1.5f) << idlePitch << " Hz against " << revPitch << " Hz";
}

// A level's dialog goes over its controls, the mission's buttons and the speed label, which
// come back when it closes; the driving hint keeps away on foot.
TEST_F(ScreensTest, TheLevelsControlsStayUnderItsDialogs) {
  Play(kToMenu);
  Play({"set SelectedBus 1", "load Levelloop3", "frames 2"});
  Show(2);
  auto covered = [&](const char* name) {
    for (const Placed& p : window_->ui().placed()) {
      if (p.object->name == name) return p.covered;
    }
    ADD_FAILURE() << name << " is not laid out";
    return false;
  };
  const char* hud[] = {"ExitCarClicked", "speedmeter", "TimeText"};
  for (const char* name : hud) EXPECT_TRUE(covered(name)) << name << " over the objective";
  EXPECT_FALSE(covered("OkButtonClicked"));
  CheckEverySize("objective");
  Play({"click OkButtonClicked"});
  Show(2);
  for (const char* name : hud) EXPECT_FALSE(covered(name)) << name << " after the objective";
  // The driving hint is shown while driving, and neither shown nor pressable on foot,
  // though the game keeps it active.
  EXPECT_FALSE(covered("guideTxt"));
  Play({"drive on", "wait 6.5", "drive off", "brake 1", "wait 2.5", "click ExitCarClicked",
        "expect active player", "expect active guideTxt"});
  Show(2);
  EXPECT_TRUE(covered("guideTxt")) << "the driving hint on foot";
  EXPECT_TRUE(covered("DisableGuideText")) << "the driving hint's close button on foot";
  Play({"joystick 1 0", "wait 0.6", "joystick 0 0", "click EnterButtonClicked"});
  Show(2);
  ASSERT_FALSE(content::LevelScene::current->mission.player->activeInHierarchy());
  EXPECT_FALSE(covered("guideTxt")) << "the driving hint back in the bus";
}

// The stunt menu, the garage and a level grid keep their controls apart and their labels
// inside; a locked level's number stays clear of its "Locked".
TEST_F(ScreensTest, TheStuntMenusGarageAndGrid) {
  Play(kToMenu);
  for (const char* scene : {"MainMenu", "BusSelection", "LevelSelectionStunt"}) {
    Play({std::string("load ") + scene, "wait 0.5"});
    Show();
    CheckEverySize(scene);
  }
  auto textOf = [&](const std::string& name) {
    for (const Placed& p : window_->ui().placed()) {
      if (p.object->name == name && !p.covered) return p.textRect;
    }
    return Rect{};
  };
  int locked = 0;
  for (int level = 0; level < 12; ++level) {
    const Rect caption = textOf("lock" + std::to_string(level + 1));
    if (caption.w <= 0.0f) continue;
    ++locked;
    const Rect number = textOf("LevelButtonClicked(" + std::to_string(level) + ")");
    ASSERT_GT(number.w, 0.0f) << "level " << level + 1 << " shows no number";
    EXPECT_FALSE(caption.Overlaps(number)) << "level " << level + 1;
  }
  EXPECT_GT(locked, 0);
}

// The garage's six buses are six different drawings, and the stunt menu's picture moves.
TEST_F(ScreensTest, TheGaragesBusesAreEachTheirOwnAndTheMenuPictureMoves) {
  Play(kToMenu);
  auto region = [&](const Rect& r) {
    const std::vector<std::uint8_t> px = window_->ReadPixels();
    std::vector<std::uint8_t> out;
    const int w = window_->canvas().width;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.bottom()); ++y) {
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.right()); ++x) {
        const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 3;
        out.insert(out.end(), px.begin() + at, px.begin() + at + 3);
      }
    }
    return out;
  };
  auto differ = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) sum += std::abs(a[i] - b[i]);
    return sum / static_cast<double>(std::max<std::size_t>(a.size(), 1));
  };
  auto rectOf = [&](const char* name) {
    for (const Placed& p : window_->ui().placed()) {
      if (p.object->name == name) return p.rect;
    }
    return Rect{};
  };
  Play({"set UserCash 100000", "set Bus2Status 1", "set Bus3Status 1", "set Bus4Status 1",
        "set Bus5Status 1", "set Bus6Status 1", "load BusSelection", "wait 0.3"});
  Show(2);
  const Rect table = rectOf("Turntable");
  ASSERT_GT(table.w, 0.0f);
  std::vector<std::vector<std::uint8_t>> buses;
  for (int bus = 1; bus <= 6; ++bus) {
    if (bus > 1) Play({"click RightButtonClicked"});
    Show(1);
    buses.push_back(region(table));
  }
  for (std::size_t i = 0; i < buses.size(); ++i) {
    for (std::size_t k = i + 1; k < buses.size(); ++k) {
      EXPECT_GT(differ(buses[i], buses[k]), 4.0) << "buses " << i + 1 << " and " << k + 1;
    }
  }
  Play({"load MainMenu", "wait 0.3"});
  Show(1);
  const Rect all = window_->canvas().screen();
  const std::vector<std::uint8_t> before = region(all);
  Show(60);  // a second of the window's own time
  EXPECT_GT(differ(before, region(all)), 0.1) << "the menu's picture stands still";
}

// Minimised is the app in the background: the game stands still, and on return the
// app-open advertisement follows, as on a phone. Losing the focus is not the background.
TEST_F(ScreensTest, AMinimisedWindowIsTheAppInTheBackground) {
  Play(kToMenu);
  Show();
  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Show(2);
  EXPECT_TRUE(engine::Application::isForeground());
  WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  Show(1);
  EXPECT_FALSE(engine::Application::isForeground());
  // Read only after the minimise event has been handled. The window then goes through 30 more
  // frames, and the game's own count must not move.
  const auto frames = engine::Time::frameCount();
  Show(30);
  EXPECT_EQ(engine::Time::frameCount(), frames);
  WindowEvent(SDL_WINDOWEVENT_RESTORED);
  Show(60);
  EXPECT_TRUE(engine::Application::isForeground());
  EXPECT_GT(engine::Time::frameCount(), frames);
  EXPECT_TRUE(adsdk::SimulatedNetwork::Get().IsShowing(adsdk::Format::AppOpen));
}

}  // namespace
