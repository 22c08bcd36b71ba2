#pragma once
// How a vehicle moves under its controls. The controller owns one model and steps it in the
// fixed step; the kinematic model here moves the transform directly. A model driven by a
// physics world replaces it through VehicleController::SetMotionModel without the game
// noticing: the game sees only the controller, its rigid body and its transform.

#include "packages/vehicle/Controls.h"

namespace engine {
class Transform;
}

namespace vehicle {

/// The handling figures of one vehicle, set in the scene.
struct Handling {
  float maxSpeed = 20.0f;          // m/s forward
  float maxReverseSpeed = 6.0f;    // m/s backwards
  float acceleration = 5.0f;       // m/s^2 at full throttle
  float braking = 12.0f;           // m/s^2 at full brake while rolling forward
  float handbrakeBraking = 16.0f;  // m/s^2 at full handbrake
  float rollingDrag = 1.2f;        // m/s^2 with no pedal pressed
  float maxSteerAngle = 32.0f;     // degrees at the front wheels
  float steerRate = 2.5f;          // full locks per second the wheels turn at
  float wheelBase = 3.4f;          // m between the axles
};

/// What a model keeps between steps.
struct MotionState {
  float speed = 0.0f;       // m/s along the vehicle's forward axis, negative backwards
  float steerAngle = 0.0f;  // degrees at the front wheels, positive to the right
};

class MotionModel {
 public:
  virtual ~MotionModel() = default;
  /// Advances `body` by `dt` seconds of game time under `controls`. Called from the fixed
  /// step only, and only while the vehicle may move (its rigid body is not kinematic).
  virtual void Step(MotionState& state, const Handling& handling, const Controls& controls, engine::Transform& body,
                    float dt) = 0;
  /// The vehicle was frozen: forget any motion.
  virtual void Halt(MotionState& state) { state = MotionState{}; }
};

/// Bicycle-model kinematics on flat ground: pedals change the speed, the steering angle turns
/// the heading by speed / wheel base x tan(angle).
class KinematicMotion final : public MotionModel {
 public:
  void Step(MotionState& state, const Handling& handling, const Controls& controls, engine::Transform& body,
            float dt) override;
};

}  // namespace vehicle
