/*
 * Holds the process-wide driving settings and guards changes made through the setters. A refused
 * value leaves the old one in force, so readers can use the fields directly. The starting values
 * and Reset spell out the same defaults and have to be kept in step when a setting is added.
 */
#include "packages/vehicle/DrivingSettings.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"

namespace vehicle {

DrivingSettings::MobileController DrivingSettings::mobileController = DrivingSettings::MobileController::TouchScreen;
float DrivingSettings::UIButtonSensitivity = DrivingSettings::kDefaultButtonSensitivity;
float DrivingSettings::UIButtonGravity = DrivingSettings::kDefaultButtonGravity;
float DrivingSettings::gyroSensitivity = DrivingSettings::kDefaultGyroSensitivity;
bool DrivingSettings::useAutomaticGear = true;
DrivingSettings::Units DrivingSettings::units = DrivingSettings::Units::KMH;

namespace {
// The constant exists for its initialiser, which registers Reset with the engine before the
// settings are needed; its value is not read.
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { DrivingSettings::Reset(); });

// Shared gate of the three float setters: NaN, infinities and negatives are logged and refused.
// Zero passes, and as a button sensitivity it means the input never rises.
bool Acceptable(float v, const char* what) {
  if (std::isfinite(v) && v >= 0.0f) return true;
  engine::log().Warning(std::string("DrivingSettings: ignored ") + what + " " + std::to_string(v));
  return false;
}
}  // namespace

TT_REGISTER_STATIC(DrivingSettings, t) {
  t.field("mobileController", &DrivingSettings::mobileController)
      .field("UIButtonSensitivity", &DrivingSettings::UIButtonSensitivity)
      .field("UIButtonGravity", &DrivingSettings::UIButtonGravity)
      .field("gyroSensitivity", &DrivingSettings::gyroSensitivity)
      .field("useAutomaticGear", &DrivingSettings::useAutomaticGear)
      .field("units", &DrivingSettings::units)
      .op("SetMobileController", &DrivingSettings::SetMobileController)
      .op("Reset", &DrivingSettings::Reset);
}

bool DrivingSettings::SetMobileController(int index) {
  // The upper bound is the value of Joystick, the last mode. A new mode needs it raised, or its
  // number is refused here.
  if (index < 0 || index > 3) return false;
  mobileController = static_cast<MobileController>(index);
  return true;
}

void DrivingSettings::SetButtonSensitivity(float perSecond) {
  if (Acceptable(perSecond, "button sensitivity")) UIButtonSensitivity = perSecond;
}

void DrivingSettings::SetButtonGravity(float perSecond) {
  if (Acceptable(perSecond, "button gravity")) UIButtonGravity = perSecond;
}

void DrivingSettings::SetGyroSensitivity(float multiplier) {
  if (Acceptable(multiplier, "tilt sensitivity")) gyroSensitivity = multiplier;
}

// The sign is kept, so a negative speed stays negative in either unit.
float DrivingSettings::SpeedInUnits(float kmh) { return units == Units::MPH ? kmh * 0.621371f : kmh; }

// The view points at a string literal, so callers may keep it.
std::string_view DrivingSettings::UnitName() { return units == Units::MPH ? "MPH" : "KMH"; }

void DrivingSettings::Reset() {
  mobileController = MobileController::TouchScreen;
  UIButtonSensitivity = kDefaultButtonSensitivity;
  UIButtonGravity = kDefaultButtonGravity;
  gyroSensitivity = kDefaultGyroSensitivity;
  useAutomaticGear = true;
  units = Units::KMH;
}

}  // namespace vehicle
