#pragma once

#include <string_view>

namespace engine {
class GameObject;
}  // namespace engine

class GameManager;

// What sets one race type apart from the others: where the race clock starts and which way
// it runs, who is knocked out and when, what a checkpoint gate gives, and how the race ends
// for the player. The race controller takes one when it takes over the race parameters and
// asks it instead of comparing the race type's text. Rules hold no state of their own: the
// clock and the knock-out counts stay the controller's fields.
class RaceRule {
 public:
  // The rule of a race type: "knockout", "elimination" or "checkpoint"; any other text is a
  // plain lap race.
  static const RaceRule& Of(std::string_view raceType);

  virtual ~RaceRule() = default;

  // The clock before the start, and what the opponents start with besides.
  virtual void SetClock(GameManager& gm) const = 0;
  // One tick of the clock, after its 0.01 s wait: the clock, its label and what running
  // out of time does.
  virtual void Tick(GameManager& gm) const = 0;
  // Every frame of the race.
  virtual void EveryFrame(GameManager&) const {}
  // A bus, the player's or an opponent's, has completed lap `lap`.
  virtual void LapCompleted(GameManager&, int /*lap*/) const {}
  // The player's bus entered the volume of a checkpoint gate.
  virtual void GatePassed(GameManager&, engine::GameObject& /*volume*/) const {}
  // A clock that counts down measures no lap times, and a player who fails has run out of
  // time.
  virtual bool CountsDown() const = 0;
};

// "circuit" and any race type without rules of its own: laps only, the clock counts up.
class CircuitRace : public RaceRule {
 public:
  void SetClock(GameManager& gm) const override;
  void Tick(GameManager& gm) const override;
  bool CountsDown() const override { return false; }
};

// A lap race in which the first bus to complete each lap knocks out the last bus still in
// the race, on the next frame.
class KnockoutRace : public CircuitRace {
 public:
  void EveryFrame(GameManager& gm) const override;
  void LapCompleted(GameManager& gm, int lap) const override;
};

// Heats of 30 seconds on a clock counting down; each one that runs out knocks out the last
// bus still in the race, and the race ends when only the leader is left.
class EliminationRace : public RaceRule {
 public:
  void SetClock(GameManager& gm) const override;
  void Tick(GameManager& gm) const override;
  bool CountsDown() const override { return true; }
};

// The player races a clock counting down that each gate passed extends by 15 seconds, and
// every opponent an allowance of its own; whoever runs out is knocked out.
class CheckpointRace : public RaceRule {
 public:
  static constexpr int kGateSeconds = 15;

  void SetClock(GameManager& gm) const override;
  void Tick(GameManager& gm) const override;
  void GatePassed(GameManager& gm, engine::GameObject& volume) const override;
  bool CountsDown() const override { return true; }
};
