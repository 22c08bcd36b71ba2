/*
 * Turns garage ratings into driving figures by linear interpolation, and reads engine torque and
 * steering lock off the curves those figures describe, without keeping any state.
 */
#include "packages/vehicle/VehicleTuning.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {
// NaN needs its own test because clamp would let it through.
float Rating(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

VehicleTuning TuningFromRatings(float topSpeed, float acceleration, float handling, float grip) {
  VehicleTuning s;
  s.topSpeed = Lerp(16.0f, 30.0f, Rating(topSpeed));
  s.peakTorque = Lerp(1100.0f, 2300.0f, Rating(acceleration));
  s.maxSteerAngle = Lerp(28.0f, 38.0f, Rating(handling));
  s.steerAngleAtTop = Lerp(6.0f, 12.0f, Rating(handling));
  s.steerRate = Lerp(1.8f, 3.2f, Rating(handling));
  s.frictionSlip = Lerp(1.1f, 2.2f, Rating(grip));
  s.brakeDeceleration = Lerp(6.2f, 7.2f, Rating(grip));  // 70 km/h to a stop in 2.7..3.1 s
  return s;
}

float EngineTorque(const VehicleTuning& s, float rpm) {
  // The negated test also catches NaN, which then counts as 0 rpm.
  if (!(rpm > 0.0f)) rpm = 0.0f;
  if (rpm >= s.maxRpm) return 0.0f;  // the limiter
  if (rpm <= s.idleRpm) return s.peakTorque * s.torqueAtIdle;
  if (rpm <= s.peakRpm) {
    // At least 1 as divisor avoids dividing by zero. With the default figures, 1200 rpm gives t =
    // 0.5 and 0.8 of the peak, 1200 N·m.
    const float t = (rpm - s.idleRpm) / std::max(1.0f, s.peakRpm - s.idleRpm);
    return s.peakTorque * Lerp(s.torqueAtIdle, 1.0f, t);
  }
  const float t = (rpm - s.peakRpm) / std::max(1.0f, s.maxRpm - s.peakRpm);
  return s.peakTorque * Lerp(1.0f, s.torqueAtLimit, t);
}

float SteerLimit(const VehicleTuning& s, float speed) {
  // Default figures at 11 m/s: t = 0.5, so 21.5 degrees.
  const float t = s.topSpeed > 0.0f ? std::clamp(std::fabs(speed) / s.topSpeed, 0.0f, 1.0f) : 0.0f;
  return Lerp(s.maxSteerAngle, s.steerAngleAtTop, t);
}

}  // namespace vehicle
