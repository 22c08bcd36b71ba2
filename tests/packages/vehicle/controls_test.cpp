// The dashboard's controls driving the truck in each phone control mode, the button and tilt
// sensitivities, the gauges, and the chase camera with a vehicle's camera settings.
#include <cmath>
#include <string>

#include "engine/ui/Graphic.h"
#include "packages/vehicle/CameraConfig.h"
#include "packages/vehicle/ChaseCamera.h"
#include "packages/vehicle/DashboardDisplay.h"
#include "tests/packages/vehicle/truck_fixture.h"

namespace vehicletest {
namespace {

using Mode = vehicle::DrivingSettings::MobileController;
using Axis = vehicle::ControlButton::Axis;

class DashboardTest : public TruckTest {
 protected:
  DashboardTest() {
    engine::GameObject& root = scene().CreateObject("Dashboard");
    dash = &root.AddComponent<vehicle::DashboardDisplay>();
    for (Axis a : {Axis::Throttle, Axis::Brake, Axis::SteerLeft, Axis::SteerRight, Axis::Handbrake}) {
      engine::GameObject& b = scene().CreateObject("Button", &root.transform());
      auto& button = b.AddComponent<vehicle::ControlButton>();
      button.axis = a;
      dash->buttons.emplace_back(&button);
    }
  }
  vehicle::ControlButton& Button(Axis a) { return *dash->buttons[static_cast<std::size_t>(a)]; }
  void Press(Axis a) { Button(a).OnPointerDown({}); }
  void Release(Axis a) { Button(a).OnPointerUp({}); }
  /// Whole frames of 1/60 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60.0);
  }

  vehicle::DashboardDisplay* dash = nullptr;
};

class ControlMode : public DashboardTest, public ::testing::WithParamInterface<Mode> {};

TEST_P(ControlMode, TheOnScreenControlsDriveAndSteer) {
  vehicle::DrivingSettings::SetMobileController(static_cast<int>(GetParam()));
  auto& truck = MakeTruck();
  truck.readDashboard = true;
  truck.dashboard = dash;
  Run(1.0f);
  Press(Axis::Throttle);
  if (GetParam() == Mode::Gyro) {
    engine.input().acceleration.x = 0.5f;  // tilted to the right
    Press(Axis::SteerLeft);                // the steering buttons do nothing in tilt mode
  } else {
    Press(Axis::SteerRight);
  }
  Run(3.0f);
  const glm::vec3 f = truck.transform().forward();
  EXPECT_GT(truck.transform().position().z, 2.0f);
  EXPECT_GT(std::atan2(f.x, f.z), 0.2f);  // turned right
  EXPECT_GT(truck.speed(), 1.0f);

  // Off: the controls stop driving; the truck coasts down.
  dash->SetDisplayType(vehicle::DashboardDisplay::DisplayType::Off);
  const float moving = truck.speed();
  Run(4.0f);
  EXPECT_EQ(truck.input.throttle, 0.0f);
  EXPECT_LT(truck.speed(), moving - 2.0f);
}

std::string ModeName(const ::testing::TestParamInfo<Mode>& info) {
  static const char* const kNames[] = {"TouchScreen", "Gyro", "SteeringWheel", "Joystick"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Each, ControlMode,
                         ::testing::Values(Mode::TouchScreen, Mode::Gyro, Mode::SteeringWheel, Mode::Joystick),
                         ModeName);

TEST_F(DashboardTest, ButtonsRiseAtTheSensitivityAndFallAtTheGravity) {
  vehicle::DrivingSettings::SetButtonSensitivity(2.0f);
  vehicle::DrivingSettings::SetButtonGravity(4.0f);
  Press(Axis::Throttle);
  Frames(12);  // 0.2 s
  EXPECT_NEAR(dash->ReadControls().throttle, 0.4f, 1e-3f);
  Release(Axis::Throttle);
  Frames(3);  // 0.05 s
  EXPECT_NEAR(dash->ReadControls().throttle, 0.2f, 1e-3f);
  Frames(30);
  EXPECT_EQ(dash->ReadControls().throttle, 0.0f);
}

TEST_F(DashboardTest, TiltSteersByTheTiltSensitivity) {
  vehicle::DrivingSettings::SetMobileController(static_cast<int>(Mode::Gyro));
  engine.input().acceleration.x = -0.2f;
  vehicle::DrivingSettings::SetGyroSensitivity(2.0f);
  Frames(1);
  EXPECT_NEAR(dash->ReadControls().steer, -0.4f, 1e-4f);
  vehicle::DrivingSettings::SetGyroSensitivity(4.0f);
  Frames(1);
  EXPECT_NEAR(dash->ReadControls().steer, -0.8f, 1e-4f);
  engine.input().acceleration.x = 1.0f;
  Frames(1);
  EXPECT_EQ(dash->ReadControls().steer, 1.0f);
}

TEST_F(DashboardTest, KeysAndGearButtonsShiftTheManualGearbox) {
  vehicle::DrivingSettings::useAutomaticGear = false;
  engine::Text& gear = scene().CreateObject("gearText").AddComponent<engine::Text>();
  engine::Image& revs = scene().CreateObject("revsBar").AddComponent<engine::Image>();
  dash->gearText = &gear;
  dash->revsBar = &revs;
  auto& truck = MakeTruck();
  truck.readDashboard = true;
  truck.dashboard = dash;
  Run(1.0f);
  dash->GearUp();
  Frames(1);
  EXPECT_EQ(truck.gear(), 2);
  engine.input().QueueKey(engine::KeyCode::Q, true);
  Frames(1);
  engine.input().QueueKey(engine::KeyCode::Q, false);
  Frames(1);
  EXPECT_EQ(truck.gear(), 1);
  EXPECT_EQ(gear.text, "1");
  EXPECT_NEAR(revs.fillAmount, motion(truck).tuning().idleRpm / dash->maxRpm, 1e-3f);
  Press(Axis::Brake);
  Run(2.0f);
  EXPECT_EQ(gear.text, "R");
}

TEST_F(TruckTest, ChaseCameraTakesTheVehiclesSettingsAndEasesAfterIt) {
  auto& truck = MakeTruck();
  auto& config = truck.gameObject().AddComponent<vehicle::CameraConfig>();
  config.distance = 12.0f;
  config.height = 5.0f;
  auto& cam = scene().CreateObject("Camera").AddComponent<vehicle::ChaseCamera>();
  cam.SetTarget(&truck.gameObject());
  config.SetCameraSettings();
  Run(1.0f);
  const glm::vec3 t = truck.transform().position();
  const glm::vec3 c = cam.transform().position();
  EXPECT_NEAR(c.x, t.x, 1e-3f);
  EXPECT_NEAR(c.y, t.y + 5.0f, 0.05f);
  EXPECT_NEAR(c.z, t.z - 12.0f, 0.05f);
  truck.input = Throttle();
  Run(3.0f);
  const glm::vec3 goal = truck.transform().position() - glm::vec3(0, 0, 12) + glm::vec3(0, 5, 0);
  const float lag = glm::length(cam.transform().position() - goal);
  EXPECT_GT(lag, 0.05f);   // it follows smoothly, not rigidly
  EXPECT_LT(lag, truck.speed() / cam.followSpeed + 1.0f);  // but keeps up
  EXPECT_GT(cam.transform().position().z, c.z + 3.0f);
}

}  // namespace
}  // namespace vehicletest
