#pragma once
// The engine context: owns time, scenes, routines, timed calls, the log and the random
// source, and runs the frame. The layers above core (input, UI, platform services, audio,
// physics, tweens) hang their services off it; each reaches its own with `X::Of(engine)`.
// One engine runs at a time; `Engine::current()` reaches it from static helpers. Create it on
// the main thread and keep it there.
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

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/TimedCalls.h"
#include "engine/core/Time.h"

namespace engine {

class Behaviour;
class Transform;

/// The physics world, stepped in the fixed step; raises contact callbacks itself.
class PhysicsSystem {
 public:
  virtual ~PhysicsSystem() = default;
  virtual void Step(float dt) = 0;
  /// An armed change notice of `t` (Transform::ArmChangeNotice) went off.
  virtual void TransformChanged(Transform& t) {}
};

/// Points of the frame where the layers above core do their part, in frame order. Quit is
/// not part of the frame: NotifyQuit runs it after OnApplicationQuit.
enum class FrameStage {
  ReadInput,       // 2: the devices' state for this frame (keys, touches)
  PollServices,    // 2: the platform's polled services (web requests)
  DispatchInput,   // 2: pointer events to UI elements, clicks
  AfterInput,
  AfterLateUpdate, // 6: the tween update
  Layout,          // 7: the UI layout pass
  Render,          // 7
  EndOfFrame,      // 8
  Quit,
};

struct EngineOptions {
  bool headless = true;
  std::uint32_t seed = 1;
  int screenWidth = 1280;
  int screenHeight = 720;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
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
  Random& random() { return random_; }
  const EngineOptions& options() const { return options_; }

  // ---- services of the layers above core ----
  /// The service of type T hung off this engine, or nullptr. Each layer wraps this in its
  /// own `T::Of(engine)`; game code calls those.
  template <class T>
  T* Find() const {
    // Behaviours ask every frame: the type's own name first (one comparison of addresses),
    // then by the names' text for a type that a shared library named again.
    const std::type_index wanted(typeid(T));
    for (const auto& s : services_) {
      if (s.type.name() == wanted.name()) return static_cast<T*>(s.object.get());
    }
    for (const auto& s : services_) {
      if (s.type == wanted) return static_cast<T*>(s.object.get());
    }
    return nullptr;
  }
  /// Hangs `service` off this engine, which owns it and destroys it after its scenes, the
  /// last installed first. One service per type.
  template <class T>
  T& Install(std::unique_ptr<T> service) {
    T& installed = *service;
    Attach<T>(std::shared_ptr<T>(std::move(service)));
    return installed;
  }
  /// Hangs a service owned elsewhere off this engine; it must outlive the engine or be
  /// detached with Detach<T>() first.
  template <class T>
  void AttachUnowned(T& service) {
    Attach<T>(std::shared_ptr<T>(&service, [](T*) {}));
  }
  /// Takes the service of type T off this engine (destroying it when the engine owned it).
  template <class T>
  void Detach() {
    std::erase_if(services_, [](const Service& s) { return s.type == std::type_index(typeid(T)); });
  }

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
  /// Brings the frame lists up to date for `b` (after its enabling, activity, scene, start
  /// or destruction mark changed), for every behaviour on `o`, or on `o` and its subtree.
  void Refresh(Behaviour& b);
  void RefreshObject(GameObject& o);
  void RefreshTree(GameObject& o);
  /// The same for a tree none of whose behaviours is in a list yet (a scene that goes live):
  /// subtrees that are inactive have nothing to list and are passed over.
  void ListTree(GameObject& root);
  /// Drops the holes that unregistered behaviours left in the registry and the frame lists,
  /// unless a walk over them is under way (the end of the frame does it then). A scene swap
  /// calls it between the old scene's teardown and the new scene's wake, so that a load never
  /// waits for a frame to give the old scene's entries back.
  void Reclaim();

  /// Raises FixedUpdate on live behaviours (called by the fixed step before physics).
  void RunFixedUpdate();

 private:
  void FixedSteps();
  void StartAndUpdate();
  void LateUpdate();
  void RunHooks(FrameStage stage);
  void CompactBehaviours();

  // Each frame callback runs over its own list: the behaviours that override it, are enabled,
  // on an active object of a live scene and not marked for destruction (and, but for Start,
  // started). Each list is kept in registration order; entries that leave become holes and
  // late additions out of order are sorted in before the walk goes on.
  enum CallList : std::uint8_t { kStartList, kFixedList, kUpdateList, kLateList, kListCount };
  struct CallbackList {
    std::vector<Behaviour*> items;
    std::size_t holes = 0;
    std::uint64_t lastOrder = 0;  // the highest order appended since it was last sorted
    std::uint64_t version = 0;    // changes when an entry is added out of order
    bool unsorted = false;
  };
  void List(CallList k, Behaviour& b);
  void Unlist(CallList k, Behaviour& b);
  static void Normalize(CallbackList& l);
  template <class Call>
  void RunList(CallList k, Call&& call);
  void RefreshSubtree(GameObject& o, bool active);
  void ListActiveSubtree(GameObject& o);
  void Sync(Behaviour& b, bool runs);
  void VerifyLists() const;
  struct Service {
    std::type_index type;
    std::shared_ptr<void> object;
  };
  template <class T>
  void Attach(std::shared_ptr<T> service) {
    assert(!Find<T>() && "a service of this type is installed already");
    services_.push_back({std::type_index(typeid(T)), std::move(service)});
  }

  EngineOptions options_;
  Logger log_;
  Time time_;
  Random random_;
  RoutineScheduler routines_;
  TimedCalls timers_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<Service> services_;  // destroyed after the scenes, the last installed first
  PhysicsSystem* physics_ = nullptr;
  std::vector<Behaviour*> behaviours_;
  CallbackList lists_[kListCount];
  std::uint64_t nextOrder_ = 1;
  std::vector<std::pair<FrameStage, std::function<void()>>> hooks_;
  double fixedAccumulator_ = 0;
  bool unregisteredDuringFrame_ = false;
  int walking_ = 0;  // walks over the registry or a frame list under way (they hold indices)
};

}  // namespace engine
