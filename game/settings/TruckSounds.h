#pragma once
// TruckSounds: what the driven truck sounds like. It sits on the truck's root beside its
// VehicleController and keeps three looping sources in step with the truck every frame:
//   - the engine: its pitch and loudness follow the revs (the motion model's rpm, or the speed
//     for a model without an engine) and the throttle: low and quiet at idle, high and loud
//     flat out;
//   - the tyres: they squeal while the truck slides sideways, or brakes hard above a speed;
//   - the reverse beeper: it sounds while the reverse gear is engaged or the truck rolls
//     backwards.
// A loop fades in and out rather than cutting, and one that falls silent stops, so a truck
// going straight costs the mixer a single voice. Everything is silent while the clock stands
// still (a pause, the result) and while the truck's dashboard is hidden (the phone call).

#include <glm/vec3.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "packages/vehicle/VehicleController.h"

namespace game {

class TruckSounds : public engine::Behaviour {
  TT_TYPE(TruckSounds)
 public:
  // Set in the scene; `vehicle` is found on the object when empty.
  engine::Ref<vehicle::VehicleController> vehicle;
  engine::Ref<engine::AudioSource> engineSource;
  engine::Ref<engine::AudioSource> tyreSource;
  engine::Ref<engine::AudioSource> beeperSource;

  /// The engine's loop at `revs` (0 idle .. 1 the limiter) under `load` (the throttle, 0..1).
  struct EngineTone {
    float pitch = 1.0f;
    float volume = 0.0f;
  };
  static EngineTone EngineFor(float revs, float load);
  /// Revs as 0..1 between idle and the limiter.
  static float Revs(float rpm, float idleRpm, float maxRpm);

  // The tyres squeal while the sideways speed is above kSlipStart and stop below kSlipEnd,
  // and while the brake (or handbrake) is held at kHardBrake or more above kBrakeSqueal.
  static constexpr float kSlipStart = 2.0f;     // m/s sideways
  static constexpr float kSlipEnd = 1.2f;       // m/s sideways
  static constexpr float kSlipMinSpeed = 3.0f;  // m/s over the ground
  static constexpr float kHardBrake = 0.8f;
  static constexpr float kBrakeSqueal = 6.0f;  // m/s forward
  /// Rolling backwards faster than this (m/s) sounds the beeper, whatever the gear.
  static constexpr float kReverseRoll = 0.4f;
  static constexpr float kBeeperVolume = 0.3f;

  /// The sideways speed of the truck, m/s (smoothed over a few frames).
  float slip() const { return slip_; }
  bool squealing() const { return squeal_; }
  bool beeping() const { return beep_; }
  /// The engine's revs 0..1 and the throttle's load 0..1 as last heard.
  float revs() const { return revs_; }
  float load() const { return load_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool Heard() const;
  void UpdateMotion(const vehicle::VehicleController& drive, float dt);

  glm::vec3 lastPosition_{0.0f};
  bool hasPosition_ = false;
  glm::vec3 velocity_{0.0f};
  float slip_ = 0.0f;
  bool squeal_ = false;
  bool beep_ = false;
  float revs_ = 0.0f;
  float load_ = 0.0f;
  // The loudness of each loop, eased toward where it is heading (0..1 of its own level).
  float engineLevel_ = 0.0f;
  float tyreLevel_ = 0.0f;
  float tyreVolume_ = 0.0f;  // the squeal's loudness while it lasts, kept while it fades
  float beeperLevel_ = 0.0f;
};

/// Keeps a looping source at `volume`, playing it while it is heard and stopping it once it has
/// faded out. Exposed for the crane's motor, which shares the rule.
void DriveLoop(engine::AudioSource* source, float volume, float pitch);

}  // namespace game
