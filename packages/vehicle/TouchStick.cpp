/*
 * Turns a finger's drag into a wheel angle or a knob offset, and that into a normalised control
 * value. A press starts the hold, drags update the state through Follow, and release or disabling
 * clears it through Recentre; both paths end in Show, which redraws the knob from the state.
 */
#include "packages/vehicle/TouchStick.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/RectTransform.h"

namespace vehicle {

TT_REGISTER(TouchStick, engine::Behaviour, t) {
  t.field("kind", &TouchStick::kind)
      .field("maxAngle", &TouchStick::maxAngle)
      .field("radius", &TouchStick::radius)
      .field("knob", &TouchStick::knob);
}

namespace {
/// The bearing of `d` in degrees, counter-clockwise from +x (canvas y is up).
float Bearing(glm::vec2 d) { return glm::degrees(std::atan2(d.y, d.x)); }
}  // namespace

glm::vec2 TouchStick::Middle() const {
  const auto* rt = dynamic_cast<const engine::RectTransform*>(&transform());
  // Without a RectTransform the canvas origin serves as the centre.
  return rt ? rt->worldRect().center() : glm::vec2(0.0f);
}

glm::vec2 TouchStick::value() const {
  if (!held()) return glm::vec2(0.0f);
  if (kind == Kind::Wheel) {
    // With maxAngle 120, a turn of 60 degrees gives 0.5.
    return {maxAngle > 0.0f ? std::clamp(angle_ / maxAngle, -1.0f, 1.0f) : 0.0f, 0.0f};
  }
  if (radius <= 0.0f) return glm::vec2(0.0f);
  return glm::clamp(offset_ / radius, glm::vec2(-1.0f), glm::vec2(1.0f));
}

void TouchStick::OnPointerDown(const engine::PointerEvent& e) {
  if (!isActiveAndEnabled()) return;
  held_ = true;
  // Remembering where the wheel was gripped makes it turn from there rather than jump to the
  // finger. A joystick does jump.
  grabAngle_ = Bearing(e.position - Middle());
  if (kind == Kind::Joystick) Follow(e.position);
}

void TouchStick::OnDrag(const engine::PointerEvent& e) {
  if (!held()) return;
  Follow(e.position);
}

void TouchStick::OnPointerUp(const engine::PointerEvent&) { Recentre(); }

void TouchStick::OnDisable() { Recentre(); }

void TouchStick::Follow(glm::vec2 p) {
  const glm::vec2 d = p - Middle();
  if (kind == Kind::Wheel) {
    // A finger on the centre has no bearing: keep the wheel where it is.
    if (glm::length(d) < 1.0f) return;
    const float bearing = Bearing(d);
    float turn = grabAngle_ - bearing;  // clockwise is positive
    // Bearings wrap at 180 degrees. From 170 to -170 the raw difference is 340, corrected to -20,
    // a short counter-clockwise turn.
    if (turn > 180.0f) turn -= 360.0f;
    if (turn < -180.0f) turn += 360.0f;
    // Updated even when the angle is at its limit, so turning back responds at once. maxAngle must
    // not be negative, as std::clamp needs ordered bounds.
    grabAngle_ = bearing;
    angle_ = std::clamp(angle_ + turn, -maxAngle, maxAngle);
  } else {
    const float len = glm::length(d);
    // Beyond the pad the knob keeps its direction: (108, 144) with radius 90 becomes (54, 72).
    offset_ = len > radius && len > 0.0f ? d * (radius / len) : d;
  }
  Show();
}

void TouchStick::Recentre() {
  held_ = false;
  angle_ = 0.0f;
  offset_ = glm::vec2(0.0f);
  Show();
}

void TouchStick::Show() {
  engine::GameObject* k = knob.Get();
  if (!k) return;
  auto* rt = dynamic_cast<engine::RectTransform*>(&k->transform());
  if (kind == Kind::Wheel) {
    k->transform().set_localRotation(engine::Transform::Euler({0, 0, -angle_}));
    const float a = glm::radians(angle_);
    // Sine and cosine are swapped because the angle runs clockwise from the top: 0 gives (0,
    // radius), 90 gives (radius, 0).
    if (rt) rt->anchoredPosition = radius * glm::vec2(std::sin(a), std::cos(a));
  } else if (rt) {
    rt->anchoredPosition = offset_;
  }
}

}  // namespace vehicle
