#pragma once
// DashboardDisplay: the driving interface of the vehicle package: the on-screen pedals and
// steering arrows with the speedometer; in the steering wheel and joystick modes an on-screen
// wheel or joystick takes the arrows' place. Its display type full shows them and lets them (and
// the keyboard, a game controller or the device's tilt) drive; off hides them and the vehicle
// gets no controls. It follows the global DrivingSettings: button sensitivity and gravity,
// tilt steering, and the speed unit.

#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "packages/vehicle/ControlButton.h"
#include "packages/vehicle/Controls.h"
#include "packages/vehicle/TouchStick.h"

namespace vehicle {

class DashboardDisplay : public engine::Behaviour {
  TT_TYPE(DashboardDisplay)
 public:
  enum class DisplayType { Full, Off };

  /// The shown type; change it with SetDisplayType.
  DisplayType displayType = DisplayType::Full;
  /// The panel of controls and gauges, shown while the type is full (set in the scene).
  engine::Ref<engine::GameObject> controlsPanel;
  /// The speedometer's text (set in the scene; may be empty).
  engine::Ref<engine::Text> speedText;
  /// The gear indicator's text ("R", "1", "2", ...; set in the scene, may be empty).
  engine::Ref<engine::Text> gearText;
  /// The rev counter's bar, filled by rpm / maxRpm (set in the scene, may be empty).
  engine::Ref<engine::Image> revsBar;
  /// Revs at which the rev counter is full.
  float maxRpm = 3000.0f;
  /// The manual gear controls (up and down buttons), shown only while the gearbox is manual
  /// (set in the scene; may be empty).
  engine::Ref<engine::GameObject> manualGearControls;
  /// The on-screen controls that drive (set in the scene).
  std::vector<engine::Ref<ControlButton>> buttons;
  /// The on-screen steering wheel, shown only in the steering wheel mode (set in the scene;
  /// may be empty).
  engine::Ref<TouchStick> steeringWheel;
  /// The on-screen joystick, shown only in the joystick mode (set in the scene; may be empty).
  engine::Ref<TouchStick> joystick;
  /// The steering arrows, hidden while the wheel or the joystick steers (set in the scene).
  std::vector<engine::Ref<engine::GameObject>> steerArrows;

  /// Shows (full) or hides (off) the controls panel. Main thread only.
  void SetDisplayType(DisplayType type);
  /// The controls as of this frame: the on-screen buttons (rising and falling at the button
  /// sensitivity and gravity of DrivingSettings), the arrow keys or WASD, Space for the
  /// handbrake, a game controller, the tilt in tilt mode, and the wheel or the joystick in
  /// their modes. All zero while off or while the
  /// dashboard's object is inactive.
  Controls ReadControls() const;
  /// What the driver holds at this moment, before smoothing.
  Controls HeldControls() const;
  /// Writes `kmh`, in the unit of DrivingSettings and rounded, into the speedometer.
  void ShowSpeed(float kmh);
  /// The manual gear controls' operations: one gear up or down for the vehicle this dashboard
  /// drives (taken by it on its next frame).
  void GearUp() { ++pendingShift_; }
  void GearDown() { --pendingShift_; }
  /// The gear changes asked for since the last call (+ up, - down), and forgets them.
  int TakeShift() { return std::exchange(pendingShift_, 0); }
  /// Writes the gear (-1 reverse shows "R") into the gear indicator.
  void ShowGear(int gear);
  /// Fills the rev counter with `rpm` / maxRpm.
  void ShowRevs(float rpm);

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  /// Shows the wheel, the joystick or the arrows as the control mode asks.
  void ShowModeControls();

  Controls smoothed_;
  int pendingShift_ = 0;
};

}  // namespace vehicle
