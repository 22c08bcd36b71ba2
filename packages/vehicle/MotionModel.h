#pragma once
// How a vehicle moves under its controls. The controller owns one model and steps it in the
// fixed step; the kinematic model here moves the transform directly. A model driven by a
// physics world replaces it through VehicleController::SetMotionModel without the game
// noticing: the game sees only the controller, its rigid body and its transform.

#include <glm/vec3.hpp>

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
  int gear = 1;             // -1 reverse, 1.. forward gears (models without a gearbox keep 1)
  float rpm = 0.0f;         // engine revolutions per minute (0 for models without an engine)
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
  /// The player's manual gear change: +1 up, -1 down. Models without a gearbox ignore it.
  /// Main thread; not from inside a physics step.
  virtual void Shift(MotionState& state, int delta) {
    (void)state;
    (void)delta;
  }
  /// An extra load of `mass` kg carried at `at` (the vehicle object's axes, m), such as a
  /// towed car; 0 kg: none. Models without mass ignore it. Not from inside a physics step.
  virtual void SetLoad(float mass, glm::vec3 at) {
    (void)mass;
    (void)at;
  }
};

/// Bicycle-model kinematics on flat ground: pedals change the speed, the steering angle turns
/// the heading by speed / wheel base x tan(angle).
class KinematicMotion final : public MotionModel {
 public:
  void Step(MotionState& state, const Handling& handling, const Controls& controls, engine::Transform& body,
            float dt) override;
};

}  // namespace vehicle
