#pragma once

#include <cstdint>

namespace engine {

// Game time of the running engine. The time scale is shared by every screen: 0 freezes
// the game (no physics step, routine wait or delayed call advances), 1 runs it.
class Time {
 public:
  static float timeScale() { return timeScale_; }
  static void SetTimeScale(float scale);
  // Scaled seconds of this frame (the fixed step inside physics steps); 0 while frozen.
  static float deltaTime() { return deltaTime_; }
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  static float fixedDeltaTime() { return 0.02f; }
  static double time() { return time_; }                  // scaled seconds since start
  static double unscaledTime() { return unscaledTime_; }  // seconds since start
  static std::uint64_t frameCount() { return frameCount_; }

 private:
  friend class Engine;
  static void Reset();
  static inline float timeScale_ = 1.0f;
  static inline float deltaTime_ = 0.0f;
  static inline float unscaledDeltaTime_ = 0.0f;
  static inline double time_ = 0.0;
  static inline double unscaledTime_ = 0.0;
  static inline std::uint64_t frameCount_ = 0;
};

}  // namespace engine
