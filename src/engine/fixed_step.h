#pragma once

namespace engine {

// Turns the real time that passes between displayed frames into whole game frames of one
// fixed length, so the game runs at the same speed whatever the display's rate. What is
// left over waits for the next call. After a long stall (a debugger, a dragged window) at
// most `maxSteps` frames run at once: the game slows down rather than racing to catch up.
class FixedStepClock {
 public:
  explicit FixedStepClock(double stepSeconds = 1.0 / 60.0, int maxSteps = 8);

  // Frames due after `realSeconds` more of real time.
  int Advance(double realSeconds);
  // Runs the frames due on `engine` (anything with Step(seconds)); returns how many ran.
  template <class Stepped>
  int Run(Stepped& engine, double realSeconds) {
    const int due = Advance(realSeconds);
    for (int i = 0; i < due; ++i) engine.Step(step_);
    return due;
  }
  void Reset() { pending_ = 0.0; }

  double stepSeconds() const { return step_; }
  // How far into the next frame the real time has got, 0..1: for drawing between states.
  double fraction() const { return pending_ / step_; }

 private:
  double step_;
  int maxSteps_;
  double pending_ = 0.0;
};

}  // namespace engine
