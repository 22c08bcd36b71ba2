/*
 * Merges touch, keyboard, game controller and tilt input into one smoothed set of controls, and
 * writes speed, gear and revs to the gauges. Update samples the raw input through HeldControls and
 * eases the stored controls towards it, so ReadControls hands out the result of the last Update
 * rather than polling again. DrivingSettings is read afresh on each Update, so a mode or
 * sensitivity changed elsewhere takes effect without a notification.
 */
#include "packages/vehicle/DashboardDisplay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "packages/vehicle/DrivingSettings.h"

namespace vehicle {

TT_REGISTER(DashboardDisplay, engine::Behaviour, t) {
  t.field("displayType", &DashboardDisplay::displayType)
      .field("controlsPanel", &DashboardDisplay::controlsPanel)
      .field("speedText", &DashboardDisplay::speedText)
      .field("gearText", &DashboardDisplay::gearText)
      .field("revsBar", &DashboardDisplay::revsBar)
      .field("maxRpm", &DashboardDisplay::maxRpm)
      .field("manualGearControls", &DashboardDisplay::manualGearControls)
      .field("buttons", &DashboardDisplay::buttons)
      .field("steeringWheel", &DashboardDisplay::steeringWheel)
      .field("joystick", &DashboardDisplay::joystick)
      .field("steerArrows", &DashboardDisplay::steerArrows)
      .op("GearUp", &DashboardDisplay::GearUp)
      .op("GearDown", &DashboardDisplay::GearDown)
      .op("SetDisplayType", &DashboardDisplay::SetDisplayType);
}

void DashboardDisplay::Awake() {
  if (controlsPanel) controlsPanel->SetActive(displayType == DisplayType::Full);
  ShowModeControls();
}

// Runs from Awake and again on each Update, which is how a change of mode reaches the screen. A
// mode whose wheel or joystick reference is empty counts as not chosen, so the arrows stay up as
// the fallback.
void DashboardDisplay::ShowModeControls() {
  using Mode = DrivingSettings::MobileController;
  const bool wheel = DrivingSettings::mobileController == Mode::SteeringWheel && steeringWheel;
  const bool stick = DrivingSettings::mobileController == Mode::Joystick && joystick;
  auto show = [](engine::GameObject* o, bool on) {
    // This is polled per frame, so SetActive is called just on a real change.
    if (o && o->activeSelf() != on) o->SetActive(on);
  };
  if (steeringWheel) show(&steeringWheel->gameObject(), wheel);
  if (joystick) show(&joystick->gameObject(), stick);
  for (const auto& arrow : steerArrows) show(arrow.Get(), !wheel && !stick);
}

// The smoothed controls are not cleared here: ReadControls already returns zeros while off, and
// the next Update resets them.
void DashboardDisplay::SetDisplayType(DisplayType type) {
  displayType = type;
  if (controlsPanel) controlsPanel->SetActive(type == DisplayType::Full);
}

namespace {
/// Moves `v` towards `target`, rising at `rise` and falling at `fall` units per second.
float Ease(float v, float target, float rise, float fall, float dt) {
  // Rising means moving further from zero on the same side. Steering from 0.5 to -1 therefore
  // first drops at `fall`, and switches to `rise` once it is below zero.
  const bool away = std::fabs(target) > std::fabs(v) && (target >= 0) == (v >= 0);
  const float step = (away ? rise : fall) * dt;
  if (v < target) return std::min(v + step, target);
  return std::max(v - step, target);
}
}  // namespace

Controls DashboardDisplay::ReadControls() const {
  if (displayType != DisplayType::Full || !gameObject().activeInHierarchy()) return Controls{};
  return smoothed_;
}

void DashboardDisplay::OnDisable() { smoothed_ = Controls{}; }

void DashboardDisplay::Update() {
  ShowModeControls();
  // The wanted state is the opposite of useAutomaticGear, so equality means the panel is out of
  // date.
  if (manualGearControls && manualGearControls->activeSelf() == DrivingSettings::useAutomaticGear) {
    manualGearControls->SetActive(!DrivingSettings::useAutomaticGear);
  }
  if (displayType != DisplayType::Full) {
    // Clearing here makes the pedals start from zero when the display is turned on again.
    smoothed_ = Controls{};
    return;
  }
  const Controls target = HeldControls();
  // Unscaled time keeps the pedals easing at the same real rate whatever the game's time scale.
  const float dt = engine::Engine::current().time().unscaledDeltaTime();
  // With the defaults of 3 and 5, a pedal takes about 0.33 s to reach full and 0.2 s to fall back.
  const float rise = DrivingSettings::UIButtonSensitivity, fall = DrivingSettings::UIButtonGravity;
  smoothed_.throttle = Ease(smoothed_.throttle, target.throttle, rise, fall, dt);
  smoothed_.brake = Ease(smoothed_.brake, target.brake, rise, fall, dt);
  smoothed_.steer = Ease(smoothed_.steer, target.steer, rise, fall, dt);
  // The handbrake skips the easing and follows the input at once.
  smoothed_.handbrake = target.handbrake;
  // Tilt replaces the eased steering completely, so arrows, keys and pad do not steer in this
  // mode; the pedals keep their eased values.
  if (DrivingSettings::mobileController == DrivingSettings::MobileController::Gyro) {
    const float tilt = engine::Input::Of(engine::Engine::current()).acceleration.x * DrivingSettings::gyroSensitivity;
    smoothed_.steer = std::clamp(tilt, -1.0f, 1.0f);
  }
}

Controls DashboardDisplay::HeldControls() const {
  Controls c;
  if (displayType != DisplayType::Full || !gameObject().activeInHierarchy()) return c;
  for (const auto& ref : buttons) {
    const ControlButton* b = ref.Get();
    if (!b || !b->held()) continue;
    switch (b->axis) {
      case ControlButton::Axis::Throttle:
        c.throttle = 1.0f;
        break;
      case ControlButton::Axis::Brake:
        c.brake = 1.0f;
        break;
      // Steering sources add up, so left and right held together cancel out.
      case ControlButton::Axis::SteerLeft:
        c.steer -= 1.0f;
        break;
      case ControlButton::Axis::SteerRight:
        c.steer += 1.0f;
        break;
      case ControlButton::Axis::Handbrake:
        c.handbrake = 1.0f;
        break;
    }
  }
  if (const TouchStick* w = steeringWheel.Get(); w && w->held()) c.steer += w->value().x;
  if (const TouchStick* j = joystick.Get(); j && j->held()) {
    const glm::vec2 v = j->value();
    c.steer += v.x;
    // The stick's y splits into two pedals: 0.6 gives throttle 0.6 and brake 0. Taking the larger
    // value lets the strongest source win instead of summing.
    c.throttle = std::max(c.throttle, std::max(v.y, 0.0f));
    c.brake = std::max(c.brake, std::max(-v.y, 0.0f));
  }
  using engine::KeyCode;
  const engine::Input& in = engine::Input::Of(engine::Engine::current());
  if (in.GetKey(KeyCode::UpArrow) || in.GetKey(KeyCode::W)) c.throttle = 1.0f;
  if (in.GetKey(KeyCode::DownArrow) || in.GetKey(KeyCode::S)) c.brake = 1.0f;
  if (in.GetKey(KeyCode::LeftArrow) || in.GetKey(KeyCode::A)) c.steer -= 1.0f;
  if (in.GetKey(KeyCode::RightArrow) || in.GetKey(KeyCode::D)) c.steer += 1.0f;
  if (in.GetKey(KeyCode::Space)) c.handbrake = 1.0f;
  const engine::Gamepad& pad = in.gamepad();
  if (pad.connected) {
    c.throttle = std::max(c.throttle, pad.triggerR);
    c.brake = std::max(c.brake, pad.triggerL);
    c.steer += pad.leftX;
    if (pad.buttonA) c.handbrake = 1.0f;
  }
  // The steering sum can leave its range, for example -2 with the left button and the left key
  // both held, and is cut back to -1 here.
  return Clamped(c);
}

void DashboardDisplay::ShowSpeed(float kmh) {
  if (!speedText) return;
  // Conversion comes before rounding: 100 km/h in MPH is 62.14 and shows as "62 MPH".
  speedText->text = std::to_string(static_cast<int>(std::lround(DrivingSettings::SpeedInUnits(kmh)))) + " " +
                    std::string(DrivingSettings::UnitName());
}

void DashboardDisplay::ShowGear(int gear) {
  if (!gearText) return;
  gearText->text = gear < 0 ? std::string("R") : std::to_string(gear);
}

void DashboardDisplay::ShowRevs(float rpm) {
  if (!revsBar) return;
  // A maxRpm of zero or below, or revs that are not finite, show an empty bar; 1500 of 3000 fills
  // half.
  revsBar->fillAmount = maxRpm > 0.0f && std::isfinite(rpm) ? std::clamp(rpm / maxRpm, 0.0f, 1.0f) : 0.0f;
}

}  // namespace vehicle
