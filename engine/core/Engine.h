#pragma once
// The engine context: owns time, scenes, routines, timed calls, input, the UI event system
// and the random source, and runs the frame. One engine runs at a time; `Engine::current()`
// reaches it from static helpers. Create it on the main thread and keep it there.
//
// One frame (Frame()):
//   1. Fixed steps (0..N at 0.02 s of game time; none while the time scale is 0):
//      FixedUpdate, physics step, then trigger and collision callbacks.
//   2. Input for this frame (keys, touches, pointer events to UI elements, clicks).
//   3. Start of every enabled behaviour not yet started, then Update of every enabled
//      behaviour on an active object.
//   4. Routines whose wait is over, in the order they were started.
//   5. Timed calls that are due (game time).
//   6. LateUpdate; then the tween update (a LateUpdate hook).
//   7. Layout pass of the UI; render (window build only).
//   8. End of frame: routines waiting for it, screen captures.
//   9. Destroy what was marked (children first, OnDisable then OnDestroy); swap in a scene
//      whose load is ready and allowed to activate.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/TimedCalls.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"

namespace engine {

class Behaviour;
class UiSystem;

/// The physics world, stepped in the fixed step; raises contact callbacks itself.
class PhysicsSystem {
 public:
  virtual ~PhysicsSystem() = default;
  virtual void Step(float dt) = 0;
};

enum class FrameStage { AfterInput, AfterLateUpdate, Render, EndOfFrame };

struct EngineOptions {
  bool headless = true;
  std::uint32_t seed = 1;
  int screenWidth = 1280;
  int screenHeight = 720;
};

class Engine {
 public:
  Engine(Platform platform, EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static bool running();

  Time& time() { return time_; }
  Logger& logger() { return log_; }
  SceneManager& scenes() { return *scenes_; }
  RoutineScheduler& routines() { return routines_; }
  TimedCalls& timers() { return timers_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  UiSystem& ui() { return *ui_; }
  const Platform& platform() const { return platform_; }
  PreferenceStore& prefs() const { return *platform_.prefs; }
  const EngineOptions& options() const { return options_; }

  /// Runs one frame in which `realSeconds` of real time passed.
  void Frame(double realSeconds);

  /// Runs `fn` at `stage` of every frame, in registration order.
  void AddHook(FrameStage stage, std::function<void()> fn);
  void SetPhysics(PhysicsSystem* physics) { physics_ = physics; }
  PhysicsSystem* physics() const { return physics_; }

  /// Calls OnApplicationQuit on every behaviour and flushes the preference store.
  void NotifyQuit();

  /// Runs a behaviour callback, logging (never propagating) what it throws.
  void Guard(const Behaviour& b, const char* callback, const std::function<void()>& fn);
  void GuardCall(const Behaviour& b, const char* callback, void (Behaviour::*fn)());

  // ---- behaviour registry (used by GameObject) ----
  void Register(Behaviour* b);
  void Unregister(Behaviour* b);
  const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

  /// Raises FixedUpdate on live behaviours (called by the fixed step before physics).
  void RunFixedUpdate();

 private:
  void FixedSteps();
  void StartAndUpdate();
  void LateUpdate();
  void RunHooks(FrameStage stage);
  void CompactBehaviours();

  Platform platform_;
  EngineOptions options_;
  Logger log_;
  Time time_;
  Random random_;
  Input input_;
  RoutineScheduler routines_;
  TimedCalls timers_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<UiSystem> ui_;
  PhysicsSystem* physics_ = nullptr;
  std::vector<Behaviour*> behaviours_;
  std::vector<std::pair<FrameStage, std::function<void()>>> hooks_;
  double fixedAccumulator_ = 0;
  bool unregisteredDuringFrame_ = false;
};

}  // namespace engine
