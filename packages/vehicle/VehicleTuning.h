#pragma once
// VehicleTuning: the physical figures of one vehicle for the physics-driven motion model:
// mass, wheels and suspension, engine and gearbox, brakes and steering. TuningFromRatings turns
// the four 0..1 ratings a garage shows (top speed, acceleration, handling, grip) into figures,
// so that the bars and the driving agree.

#include <vector>

#include <glm/vec3.hpp>

namespace vehicle {

struct VehicleTuning {
  float mass = 3500.0f;  // kg, the empty vehicle
  /// Centre of mass of the empty vehicle in its object's axes, m.
  glm::vec3 centerOfMass{0.0f, 0.8f, 0.2f};

  // Wheels: left/right at ±halfTrack, front and rear axles at frontAxle/rearAxle (z, m), the
  // suspension hanging from connectionHeight (m above the object's origin).
  float halfTrack = 1.15f;
  float frontAxle = 2.1f;
  float rearAxle = -2.2f;
  float connectionHeight = 1.0f;
  float wheelRadius = 0.55f;           // m
  float suspensionRestLength = 0.57f;  // m
  float suspensionStiffness = 20.0f;   // per second², per unit of the vehicle's mass
  float dampingCompression = 2.3f;
  float dampingRelaxation = 3.5f;
  float maxSuspensionTravel = 0.35f;  // m
  float frictionSlip = 1.6f;          // tyre grip (Bullet's friction slip)
  float rollInfluence = 0.15f;        // 0: no body roll from the tyres' side forces

  // Engine: torque in N·m at the crank, rising from idle to the peak and falling to the
  // limiter (the torque curve in EngineTorque).
  float peakTorque = 1500.0f;
  float idleRpm = 800.0f;
  float peakRpm = 1600.0f;
  float maxRpm = 3000.0f;
  float torqueAtIdle = 0.6f;   // fraction of peak at idle
  float torqueAtLimit = 0.7f;  // fraction of peak at the limiter
  /// Forward gear ratios, first gear first; reverse and the final drive.
  std::vector<float> gears{4.6f, 2.8f, 1.8f, 1.25f, 1.0f};
  float reverseRatio = 4.2f;
  float finalDrive = 4.0f;
  float efficiency = 0.85f;
  float shiftUpRpm = 2600.0f;    // automatic gearbox
  float shiftDownRpm = 1200.0f;  // automatic gearbox

  float topSpeed = 22.0f;         // m/s forward; the engine stops pulling above it
  float topReverseSpeed = 1.95f;  // m/s backwards: a walking pace, 7 km/h
  float brakeDeceleration = 7.0f;       // m/s² at full brake (all four wheels)
  float handbrakeDeceleration = 9.0f;   // m/s² at full handbrake (rear wheels)
  float coastDeceleration = 0.8f;       // m/s² of rolling resistance and engine braking, no pedal
  float maxSteerAngle = 34.0f;    // degrees at a standstill
  float steerAngleAtTop = 9.0f;   // degrees at top speed (the limit falls linearly)
  float steerRate = 2.5f;         // full locks per second
};

/// Figures for ratings 0..1 (values outside are clamped): top speed 16..30 m/s, peak torque
/// 1100..2300 N·m, steering lock and rate from handling, tyre grip and brakes from grip (every
/// truck stops from 70 km/h in about 3 s).
VehicleTuning TuningFromRatings(float topSpeed, float acceleration, float handling, float grip);

/// Engine torque in N·m at `rpm` under full throttle (the curve of `tuning`).
float EngineTorque(const VehicleTuning& tuning, float rpm);

/// Steering lock in degrees at `speed` m/s (either way).
float SteerLimit(const VehicleTuning& tuning, float speed);

}  // namespace vehicle
