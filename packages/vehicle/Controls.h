#pragma once
// The driver's controls of one vehicle, normalised: what a motion model reads each step.

namespace vehicle {

struct Controls {
  /// Accelerator, 0 (released) to 1 (floored).
  float throttle = 0.0f;
  /// Brake pedal, 0 to 1. Held at a standstill it drives the vehicle backwards.
  float brake = 0.0f;
  /// Steering, -1 (full left) to 1 (full right).
  float steer = 0.0f;
  /// Handbrake, 0 to 1.
  float handbrake = 0.0f;
};

/// `c` with every control clamped to its range (a NaN reads as 0).
Controls Clamped(const Controls& c);

}  // namespace vehicle
