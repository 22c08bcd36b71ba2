#pragma once
// Behaviour: a scripted component. The engine calls, in its frame order:
//   Awake      once, when the object is first active (even while the behaviour is disabled)
//   OnEnable   after Awake and at every later enabling while the object is active
//   Start      once, before the first Update, only while enabled
//   FixedUpdate, Update, LateUpdate  every fixed step / frame while enabled and active
//   OnDisable  when disabled or when the object leaves the active hierarchy
//   OnDestroy  when destroyed (after OnDisable)
// A callback that throws is caught by the engine, logged with class and callback, and the
// frame goes on.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
struct Collision;
class Time;
class PreferenceStore;
class SceneManager;
class Input;

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  /// Enables or disables; raises OnEnable/OnDisable when the object is active.
  void set_enabled(bool value);
  bool isActiveAndEnabled() const;
  /// False for data components the frame's Start/Update walks pass over.
  bool receivesFrameCallbacks() const { return frameCallbacks_; }

  static const TypeInfo& StaticType();

  // ---- lifecycle (override what you need) ----
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool paused) {}

  // ---- contacts (raised in the fixed step) ----
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(Collision& collision) {}

  // ---- routines ----
  /// Starts a routine owned by this behaviour; it runs up to its first wait inside this call.
  /// `name` lets StopRoutine(name) find it.
  RoutineHandle StartCoroutine(Routine routine, std::string_view name = {});
  void StopCoroutine(const RoutineHandle& handle);
  void StopCoroutine(std::string_view name);
  void StopAllCoroutines();

  // ---- timed calls, in game time ----
  /// Calls the reflected operation `method` (no arguments) of this behaviour after `delay` s.
  void Invoke(std::string_view method, float delay);
  /// Calls it after `delay` s and then every `rate` s until cancelled.
  void InvokeRepeating(std::string_view method, float delay, float rate);
  /// Same with a callable; `method` is only the name used to cancel it.
  void Invoke(std::string_view method, float delay, std::function<void()> fn);
  void InvokeRepeating(std::string_view method, float delay, float rate, std::function<void()> fn);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;

 protected:
  Behaviour() { behaviour_ = true; }
  /// For data components (colliders, graphics, cameras, ...) that override none of Start,
  /// FixedUpdate, Update and LateUpdate: the frame walks skip them. A class derived from one
  /// that does override them calls ReceiveFrameCallbacks() in its constructor.
  void SkipFrameCallbacks() { frameCallbacks_ = false; }
  void ReceiveFrameCallbacks() { frameCallbacks_ = true; }

 private:
  friend class Engine;
  friend class GameObject;
  bool enabled_ = true;
  bool started_ = false;
  bool frameCallbacks_ = true;
  bool enableRaised_ = false;  // OnEnable raised and not yet matched by OnDisable
  std::size_t registryIndex_ = static_cast<std::size_t>(-1);  // slot in the engine's list
  std::uint64_t order_ = 0;       // registration order, the order of the frame's calls
  std::uint8_t implements_ = 0xF; // frame callbacks the class overrides (see FrameCallbacksOf)
  std::uint8_t listed_ = 0;       // the engine's frame lists it is in
  std::uint32_t slots_[4] = {};   // its index in each of them

  void DoAwake() override;
  void DoActivate() override;
  void DoDeactivate() override;
  void DoDestroy() override;
  std::function<void()> ResolveMethod(std::string_view method);
};

}  // namespace engine
