#pragma once
// Game time. All values are in seconds. Read anywhere on the main thread; written only by
// the engine at the start of each frame and around fixed steps.

#include <cstdint>

namespace engine {

class Time {
 public:
  /// Scaled time at the start of this frame.
  double time() const { return time_; }
  /// Scaled seconds the last frame took (0 while the time scale is 0).
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  /// Real seconds the last frame took.
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double unscaledTime() const { return unscaledTime_; }
  /// Real seconds since the engine started (headless: exactly frames / fps).
  double realtimeSinceStartup() const { return realtime_; }
  float timeScale() const { return timeScale_; }
  /// 0 freezes game time: fixed steps, timed calls and game-second waits stop.
  void set_timeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  double fixedTime() const { return fixedTime_; }
  std::int64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  /// Real frame times above this are clamped before scaling (a debugger pause, a stall).
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
  /// At most this many fixed steps run in one frame; the rest of the backlog is dropped.
  static constexpr int kMaxFixedStepsPerFrame = 5;

 private:
  friend class Engine;
  double time_ = 0;
  double unscaledTime_ = 0;
  double realtime_ = 0;
  double fixedTime_ = 0;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float timeScale_ = 1;
  float fixedDeltaTime_ = 0.02f;
  std::int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine
