#pragma once
// BulletMotion: the physics-driven motion model, on Bullet's raycast vehicle. The vehicle's
// Rigidbody (with its colliders) is the chassis; four wheels hang from it on suspension rays.
// The engine's torque curve, the gearbox (automatic, or manual through Shift), the brakes,
// the handbrake and the speed-sensitive steering turn the Controls into wheel forces, which
// the physics world integrates in its fixed step.
//
// Without a physics world installed in the engine (or a Rigidbody on the vehicle) it moves the
// vehicle as KinematicMotion does, with the gearbox and revs still reported.

#include <array>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "packages/vehicle/MotionModel.h"
#include "packages/vehicle/VehicleTuning.h"

class btRigidBody;

namespace vehicle {

class BulletMotion final : public MotionModel {
 public:
  explicit BulletMotion(VehicleTuning tuning = {});
  ~BulletMotion() override;
  BulletMotion(const BulletMotion&) = delete;
  BulletMotion& operator=(const BulletMotion&) = delete;

  /// Sets the wheel forces for the coming physics step from `controls`. `handling` is used
  /// only without a physics world. Fixed step only, before the physics step.
  void Step(MotionState& state, const Handling& handling, const Controls& controls, engine::Transform& body,
            float dt) override;
  /// Frozen: no wheel spin, no engine force, first gear.
  void Halt(MotionState& state) override;
  /// Manual gearbox: up or down one forward gear, between first and top. Reverse engages
  /// with the brake held at a standstill and is left with the throttle, in both gearboxes.
  void Shift(MotionState& state, int delta) override;

  /// The towed car's weight: applied to the Rigidbody (mass, centre of mass) at the next Step.
  void SetLoad(float mass, glm::vec3 at) override;

  /// The wheels' models (front left, front right, rear left, rear right; children of the
  /// vehicle object, any may be null): each step they are placed on their suspension, turned
  /// by the steering and rolled by the wheel's spin.
  void SetWheelVisuals(const std::array<engine::Transform*, 4>& wheels);

  const VehicleTuning& tuning() const { return tuning_; }
  /// Wheel turns about the axle so far, radians, for wheel i (0 front left, 1 front right,
  /// 2 rear left, 3 rear right).
  float wheelRotation(int i) const;
  /// True while the wheel touches the ground (after a physics step).
  bool wheelOnGround(int i) const;

 private:
  struct Impl;
  void Drive(MotionState& state, const Controls& c, float forwardSpeed, float mass, float dt);
  float Ratio(int gear) const;
  void Attach(btRigidBody* chassis, engine::Transform& body);

  VehicleTuning tuning_;
  std::unique_ptr<Impl> impl_;
  void PlaceWheels();

  KinematicMotion fallback_;
  std::array<engine::Ref<engine::Transform>, 4> visuals_;
  float load_ = 0.0f;
  glm::vec3 loadAt_{0.0f};
  bool loadDirty_ = true;
  // What Drive works out for the wheels.
  float engineForce_ = 0.0f;  // N at each driven (rear) wheel
  float brakeFront_ = 0.0f, brakeRear_ = 0.0f;  // N at each wheel
};

}  // namespace vehicle
