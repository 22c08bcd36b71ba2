#pragma once
// DrivingSettings: the vehicle package's global driving settings, read by every truck, its
// on-screen controls and its dashboard. They are process-wide: what the menus set stays in
// force across scene loads until it is set again, and an in-process restart of the app puts
// back the defaults below. Main thread only.

#include <string_view>

#include "engine/core/Reflection.h"

namespace vehicle {

class DrivingSettings {
  TT_STATIC_TYPE(DrivingSettings)
 public:
  /// How the player steers on a phone.
  enum class MobileController {
    TouchScreen = 0,    // on-screen pedal and steering buttons
    Gyro = 1,           // tilting the device steers
    SteeringWheel = 2,  // an on-screen steering wheel
    Joystick = 3,       // an on-screen joystick
  };
  /// The dashboard's speed unit.
  enum class Units { KMH = 0, MPH = 1 };

  static MobileController mobileController;
  /// How fast an on-screen button's input rises towards 1 while held, in units per second.
  static float UIButtonSensitivity;
  /// How fast an on-screen control's input falls back to 0 when released, in units per second.
  static float UIButtonGravity;
  /// Steering per g of device tilt (a multiplier of the tilt reading).
  static float gyroSensitivity;
  /// True: the gearbox shifts by itself; false: the player shifts with the manual controls.
  static bool useAutomaticGear;
  static Units units;

  static constexpr float kDefaultButtonSensitivity = 3.0f;
  static constexpr float kDefaultButtonGravity = 5.0f;
  static constexpr float kDefaultGyroSensitivity = 2.0f;

  /// The mode numbered `index` (0 buttons, 1 tilt, 2 steering wheel, 3 joystick). False, with
  /// the mode left unchanged, for any other number.
  static bool SetMobileController(int index);
  /// Sets the three sensitivities; a value that is not finite or is below 0 is refused with a
  /// warning and leaves that setting unchanged.
  static void SetButtonSensitivity(float perSecond);
  static void SetButtonGravity(float perSecond);
  static void SetGyroSensitivity(float multiplier);

  /// km/h -> the dashboard's unit.
  static float SpeedInUnits(float kmh);
  /// "KMH" or "MPH".
  static std::string_view UnitName();

  /// Puts every setting back to its default.
  static void Reset();
};

}  // namespace vehicle
