#include "engine/fixed_step.h"

#include <algorithm>

namespace engine {
namespace {
// Real time is measured in whole ticks; sums of frame lengths like 1/144 land a hair short
// of a step, and must still count as one.
constexpr double kSlack = 1e-7;
}  // namespace

FixedStepClock::FixedStepClock(double stepSeconds, int maxSteps)
    : step_(stepSeconds > 0.0 ? stepSeconds : 1.0 / 60.0), maxSteps_(std::max(1, maxSteps)) {}

int FixedStepClock::Advance(double realSeconds) {
  pending_ += std::max(0.0, realSeconds);
  int due = 0;
  while (pending_ + kSlack >= step_ && due < maxSteps_) {
    pending_ = std::max(0.0, pending_ - step_);
    ++due;
  }
  if (due == maxSteps_ && pending_ >= step_) pending_ = 0.0;  // a stall: drop the backlog
  return due;
}

}  // namespace engine
