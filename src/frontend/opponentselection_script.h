#pragma once

#include <array>
#include <vector>

#include "engine/routine.h"
#include "engine/script.h"
#include "engine/script_info.h"
#include "gamestate/race_state.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

// One slot of the bracket: the pictures of the nine opponent identities (entry k is
// identity k; the picture's object name is the opponent's name), all hidden until drawn,
// and the slot's name label.
struct oppspecification {
  std::vector<engine::GameObject*> oppimage;
  engine::Text* oppName = nullptr;
};

// The tournament bracket. Its class-level fields are the running tournament's state, read by
// the race for the opponent's name and the stage, and cleared by the race's Home.
class opponentselectionScript : public engine::Script, public gamestate::TournamentState {
 public:
  // What a scene file may set and press.
  static const engine::ScriptInfo& Info();

  static constexpr double kDrawToRaceSeconds = 3.0;

  // Set in the scene: the opening stage's seven slots (slot 0 meets the player) and the
  // later stages' four (the three semi-final entrants, then the finalist).
  std::array<oppspecification, kSlots> oppImage;
  std::array<oppspecification, 4> oppImage2;
  engine::GameObject* activeopponent = nullptr;
  engine::GameObject* loading = nullptr;
  engine::Slider* loadingbar = nullptr;
  engine::Text* rewardtext = nullptr;

  void SetTheNameAndImage();
  void SetTheNameAndImageStage2();
  void SetTheNameAndImageStage3();

 protected:
  void OnEnable() override;

 private:
  // Shows identity `identity` in `slot`, its name taken from the same identity's picture
  // in `namesFrom`. Nothing is shown for a slot that was never drawn.
  static engine::GameObject* ShowIdentity(const oppspecification& slot,
                                          const oppspecification& namesFrom, int identity);
  engine::Routine LoadtheGamePlay();
  engine::Routine Wait();
};
