// The main screens in a window on a virtual display, checked on the laid-out widgets at
// four window sizes: no advertisement on show covers a control or a label, no two buttons
// overlap, every label's text fits its rectangle, and in the race the player's bus is in view.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "adsdk/network.h"
#include "app/game.h"
#include "app/window/game_window.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "frontend/mode_selection.h"
#include "race/game_manager.h"
#include "vehicle/vehicle_controller.h"

namespace {

using app::window::GameWindow;
using app::window::Placed;
using app::window::Rect;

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
    ModeSelection::ResetForTests();
    app::GameOptions options;
    options.seed = 3;
    options.inMemorySettings = true;
    game_ = std::make_unique<app::Game>(options);
    ASSERT_TRUE(game_->ok());
  }
  void TearDown() override {
    window_.reset();
    game_.reset();
  }

  // Plays script lines headless, the way the screen is reached.
  void Play(const std::vector<std::string>& lines) {
    std::ostringstream out;
    auto script = game_->MakePlayScript(out);
    for (const std::string& line : lines) {
      ASSERT_EQ(script->RunLine(line).status, app::Outcome::Status::Ok) << line << "\n"
                                                                        << out.str();
    }
  }

  // Opens the window on the game and shows a few frames.
  GameWindow& Show(int frames = 12) {
    if (!window_) {
      app::WindowOptions options;
      options.quiet = true;
      window_ = std::make_unique<GameWindow>(*game_, options);
      EXPECT_TRUE(window_->Open()) << "no display: run under xvfb-run";
    }
    for (int i = 0; i < frames; ++i) window_->Frame(1.0 / 60.0);
    return *window_;
  }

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

  void CheckPlayerInView() {
    GameManager* race = GameManager::instance;
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(window_->world().has());
    const engine::vec3 bus = race->playerBus()->transform().position();
    const SDL_FPoint at = window_->world().view().ToScreen(bus.x, bus.z);
    const Rect safe = window_->safeArea();
    EXPECT_TRUE(safe.Contains(at.x, at.y)) << at.x << ", " << at.y;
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

TEST_F(ScreensTest, AStuntLevelFromTheSide) {
  Play(kToMenu);
  Play({"set SelectedBus 2", "load Levelloop2", "frames 2", "click OkButtonClicked", "drive on",
        "wait 2.5", "expect level running"});
  Show();
  CheckEverySize("stunt level");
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
