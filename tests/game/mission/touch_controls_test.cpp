// The mission dashboard's steering wheel and joystick: each shows only in its control mode
// (the steering arrows hide then), and dragging it drives and steers the truck.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "packages/vehicle/DashboardDisplay.h"
#include "packages/vehicle/DrivingSettings.h"
#include "tests/game/mission/MissionFixture.h"

namespace game::mission_test {
namespace {

using Mode = vehicle::DrivingSettings::MobileController;

struct TouchCase {
  const char* name;
  Mode mode;
  const char* widget;  // the control dragged; nullptr: the arrow buttons
  glm::vec2 grab;      // where the finger lands, from the widget's centre
  glm::vec2 drag;      // where it is dragged to, from the centre
  bool throttle;       // the GAS pedal held as well
  bool forward;        // the truck should end up ahead of (true) or behind its start
  bool turnsRight;     // checked only when driving forward
};

class TouchControlsTest : public MissionTest, public ::testing::WithParamInterface<TouchCase> {
 protected:
  engine::GameObject& Named(const char* name) {
    engine::GameObject* o = E().scenes().Find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  glm::vec2 CentreOf(engine::GameObject& o) {
    return dynamic_cast<engine::RectTransform&>(o.transform()).worldRect().center();
  }
  static float Heading(const engine::Transform& t) {
    const glm::vec3 f = t.forward();
    return std::atan2(f.x, f.z);
  }
};

TEST_P(TouchControlsTest, OnlyTheModesControlShowsAndItDrivesTheTruck) {
  const TouchCase& c = GetParam();
  vehicle::DrivingSettings::SetMobileController(static_cast<int>(c.mode));
  Boot(1);
  StartDriving();
  Frames(2);
  EXPECT_EQ(Named("SteeringWheel").activeSelf(), c.mode == Mode::SteeringWheel);
  EXPECT_EQ(Named("Joystick").activeSelf(), c.mode == Mode::Joystick);
  const bool arrows = c.mode == Mode::TouchScreen;
  EXPECT_EQ(Named("SteerLeft").activeSelf(), arrows);
  EXPECT_EQ(Named("SteerRight").activeSelf(), arrows);

  engine::Transform& truck = selected().transform();
  const glm::vec3 start = truck.position(), ahead = truck.forward();
  const float heading = Heading(truck);
  if (c.throttle) engine::UiSystem::Of(E()).PointerDown(Named("Throttle"), CentreOf(Named("Throttle")));
  if (c.widget) {
    engine::GameObject& w = Named(c.widget);
    const glm::vec2 mid = CentreOf(w);
    engine::UiSystem::Of(E()).PointerDown(w, mid + c.grab);
    engine::UiSystem::Of(E()).Drag(w, mid + (c.grab + c.drag) * 0.5f);
    engine::UiSystem::Of(E()).Drag(w, mid + c.drag);
  } else {
    engine::UiSystem::Of(E()).PointerDown(Named("SteerRight"), CentreOf(Named("SteerRight")));
  }
  EXPECT_FALSE(g().ControlHandAnim1->activeSelf());  // the steering hint goes at the first touch
  Seconds(3);
  const float along = glm::dot(truck.position() - start, ahead);
  if (c.forward) {
    EXPECT_GT(along, 2.0f);
    const float turned = Heading(truck) - heading;
    if (c.turnsRight) {
      EXPECT_GT(turned, 0.15f);
    } else {
      EXPECT_LT(turned, -0.15f);
    }
  } else {
    EXPECT_LT(along, -0.5f);
  }

  // Let go: the control centres and no longer drives or steers.
  const auto& dash = *g().TowTruckDiveControl->GetComponent<vehicle::DashboardDisplay>();
  if (c.widget) {
    auto& stick = *Named(c.widget).GetComponent<vehicle::TouchStick>();
    EXPECT_TRUE(stick.held());
    EXPECT_NE(stick.value(), glm::vec2(0.0f));
    EXPECT_FLOAT_EQ(dash.HeldControls().steer, stick.value().x);
    engine::UiSystem::Of(E()).PointerUp(Named(c.widget), CentreOf(Named(c.widget)));
    EXPECT_FALSE(stick.held());
    EXPECT_EQ(stick.value(), glm::vec2(0.0f));
    EXPECT_EQ(stick.angle(), 0.0f);
    auto& knob = dynamic_cast<engine::RectTransform&>(stick.knob->transform());
    EXPECT_EQ(knob.anchoredPosition, c.mode == Mode::SteeringWheel ? glm::vec2(0, stick.radius) : glm::vec2(0.0f));
  }
  engine::UiSystem::Of(E()).PointerUp(Named("Throttle"), {0, 0});
  engine::UiSystem::Of(E()).PointerUp(Named("SteerRight"), {0, 0});
  const vehicle::Controls held = dash.HeldControls();
  EXPECT_EQ(held.steer, 0.0f);
  EXPECT_EQ(held.throttle, 0.0f);
  EXPECT_EQ(held.brake, 0.0f);
}

// The wheel turned clockwise a quarter (from its right edge to its bottom) steers right;
// anticlockwise, left. The joystick up and right drives and steers right; down reverses.
const TouchCase kCases[] = {
    {"Arrows", Mode::TouchScreen, nullptr, {}, {}, true, true, true},
    {"WheelClockwise", Mode::SteeringWheel, "SteeringWheel", {110, 0}, {0, -110}, true, true, true},
    {"WheelAnticlockwise", Mode::SteeringWheel, "SteeringWheel", {110, 0}, {0, 110}, true, true, false},
    {"JoystickUpRight", Mode::Joystick, "Joystick", {0, 20}, {60, 90}, false, true, true},
    {"JoystickUpLeft", Mode::Joystick, "Joystick", {0, 20}, {-60, 90}, false, true, false},
    {"JoystickDown", Mode::Joystick, "Joystick", {0, -20}, {0, -90}, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(EachMode, TouchControlsTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace game::mission_test
