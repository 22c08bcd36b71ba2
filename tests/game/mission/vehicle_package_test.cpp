// What the mission relies on from the vehicle package: the truck moves under its controls
// unless its rigid body is kinematic, the dashboard's display types, and the camera
// configuration applied into the active chase camera.

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/PhysicsComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RenderComponents.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "packages/vehicle/CameraConfig.h"
#include "packages/vehicle/ChaseCamera.h"
#include "packages/vehicle/ControlButton.h"
#include "packages/vehicle/DashboardDisplay.h"
#include "packages/vehicle/VehicleController.h"

namespace game::mission_test {
namespace {

// A hand-built scene holds a canvas with a dashboard, its controls panel and one throttle button,
// plus a truck whose controller is given that dashboard. Tests either press the button or switch
// the dashboard off as a source and write the controller's input themselves. They then step the
// engine in sixtieths of a second and check where the truck or the camera has got to. GoogleTest
// makes a new fixture for each test, so a pedal left held or a moved truck does not carry over.
class VehiclePackageTest : public ::testing::Test {
 protected:
  VehiclePackageTest() {
    // The scene is registered with an empty builder and must be loaded before anything else here,
    // because scene() dereferences the active scene.
    engine.scenes().Register("Test", [](engine::Scene&) {});
    engine.scenes().LoadImmediately("Test");
    engine::GameObject& canvas = scene().CreateUIObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& dashObj = scene().CreateUIObject("Dashboard", &canvas.transform());
    panel = &scene().CreateUIObject("Controls", &dashObj.transform());
    dash = &dashObj.AddComponent<vehicle::DashboardDisplay>();
    // The button sits under this panel, the object the display type switches on and off, so one
    // setting governs both what shows and what drives.
    dash->controlsPanel = panel;
    engine::GameObject& gasObj = scene().CreateUIObject("Gas", &panel->transform());
    gas = &gasObj.AddComponent<vehicle::ControlButton>();
    gas->axis = vehicle::ControlButton::Axis::Throttle;
    dash->buttons = {gas};

    engine::GameObject& truckObj = scene().CreateObject("Truck");
    body = &truckObj.AddComponent<engine::Rigidbody>();
    truck = &truckObj.AddComponent<vehicle::VehicleController>();
    truck->dashboard = dash;
  }
  engine::Scene& scene() { return *engine.scenes().activeScene(); }
  // Adding 0.5 rounds to the nearest whole frame instead of cutting down: 0.1 s gives int(6.5),
  // which is 6 frames.
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine.Frame(1.0 / 60.0);
  }
  glm::vec3 At() { return truck->transform().position(); }

  engine::Engine engine;
  engine::GameObject* panel = nullptr;
  vehicle::DashboardDisplay* dash = nullptr;
  vehicle::ControlButton* gas = nullptr;
  engine::Rigidbody* body = nullptr;
  vehicle::VehicleController* truck = nullptr;
};

TEST_F(VehiclePackageTest, HeldThrottleDrivesTheTruckForward) {
  gas->OnPointerDown({});
  Seconds(2);
  EXPECT_GT(At().z, 2.0f);
  // The truck starts at the origin facing +z and nothing steers it, so sideways drift must stay
  // within a tenth of a millimetre.
  EXPECT_NEAR(At().x, 0.0f, 1e-4f);
  EXPECT_GT(truck->speedKmh(), 10.0f);
}

TEST_F(VehiclePackageTest, KinematicBodyFreezesTheTruck) {
  gas->OnPointerDown({});
  Seconds(1);
  // The pedal stays down from here to the end, so the movement after the body is released comes
  // from the same press.
  body->isKinematic = true;
  const glm::vec3 frozen = At();
  Seconds(2);
  // Exact equality is meant: over 120 frames with the throttle held, the position may not change
  // at all.
  EXPECT_EQ(At(), frozen);
  EXPECT_FLOAT_EQ(truck->speed(), 0.0f);
  body->isKinematic = false;
  Seconds(1);
  EXPECT_GT(At().z, frozen.z);
}

TEST_F(VehiclePackageTest, DisplayOffHidesTheControlsAndStopsDriving) {
  dash->SetDisplayType(vehicle::DashboardDisplay::DisplayType::Off);
  EXPECT_FALSE(panel->activeSelf());
  gas->OnPointerDown({});
  Seconds(1);
  EXPECT_NEAR(glm::length(At()), 0.0f, 1e-5f);
  dash->SetDisplayType(vehicle::DashboardDisplay::DisplayType::Full);
  EXPECT_TRUE(panel->activeSelf());
  // Pressed again after the display returns, so the test does not depend on whether the press made
  // while it was off is remembered.
  gas->OnPointerDown({});
  Seconds(1);
  EXPECT_GT(At().z, 0.1f);
}

TEST_F(VehiclePackageTest, ProgramDrivenControlsSteerAndReverse) {
  // With the dashboard not read, the input fields belong to the test; they are set once and not
  // renewed between frames.
  truck->readDashboard = false;
  truck->input.brake = 1.0f;  // at a standstill the brake backs up
  Seconds(1);
  EXPECT_LT(At().z, -0.5f);
  EXPECT_LT(truck->speed(), 0.0f);
}

TEST_F(VehiclePackageTest, PositiveSteeringTurnsRight) {
  truck->readDashboard = false;
  truck->input.throttle = 1.0f;
  truck->input.steer = 1.0f;
  Seconds(1);
  // Forward starts along +z, so on level ground its x is the sine of the turn: 0.2 is about 11.5
  // degrees to the right.
  EXPECT_GT(truck->transform().forward().x, 0.2f);
  EXPECT_GT(At().x, 0.0f);
}

TEST_F(VehiclePackageTest, CameraSettingsGoIntoTheActiveChaseCamera) {
  engine::GameObject& idle = scene().CreateObject("IdleCam");
  auto& idleCam = idle.AddComponent<vehicle::ChaseCamera>();
  idle.SetActive(false);
  engine::GameObject& live = scene().CreateObject("LiveCam");
  auto& liveCam = live.AddComponent<vehicle::ChaseCamera>();
  liveCam.SetTarget(&truck->gameObject());

  auto& config = truck->gameObject().AddComponent<vehicle::CameraConfig>();
  config.distance = 12;
  config.height = 5;
  config.SetCameraSettings();
  EXPECT_FLOAT_EQ(liveCam.distance, 12);
  EXPECT_FLOAT_EQ(liveCam.height, 5);
  // Compared with a newly made camera's default, which shows that the inactive camera was left
  // alone.
  EXPECT_FLOAT_EQ(idleCam.distance, vehicle::ChaseCamera{}.distance);

  // Six frames are enough for the camera to settle behind a truck at rest facing +z: 5 up and 12
  // back give an offset of y 5, z -12.
  Seconds(0.1);
  const glm::vec3 offset = live.transform().position() - At();
  EXPECT_NEAR(offset.y, 5.0f, 1e-3f);
  EXPECT_NEAR(offset.z, -12.0f, 1e-3f);
}

TEST_F(VehiclePackageTest, CameraSettingsWithoutAChaseCameraDoNothing) {
  auto& config = truck->gameObject().AddComponent<vehicle::CameraConfig>();
  config.SetCameraSettings();
  EXPECT_EQ(vehicle::CameraConfig::ActiveChaseCamera(), nullptr);
}

}  // namespace
}  // namespace game::mission_test
