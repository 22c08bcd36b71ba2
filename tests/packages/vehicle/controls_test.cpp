// The dashboard's controls driving the truck in each phone control mode, the button and tilt
// sensitivities, the gauges, the chase camera with a vehicle's camera settings, and its shake.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/input/Input.h"
#include "packages/vehicle/CameraConfig.h"
#include "packages/vehicle/CameraShake.h"
#include "packages/vehicle/ChaseCamera.h"
#include "packages/vehicle/DashboardDisplay.h"
#include "packages/vehicle/TouchStick.h"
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
    engine::Input::Of(engine).acceleration.x = 0.5f;  // tilted to the right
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

/// A finger path on a touch stick centred on the origin, and where it leaves the stick.
struct StickPath {
  const char* what;
  vehicle::TouchStick::Kind kind;
  std::vector<glm::vec2> path;  // the first point lands, the rest are drags
  glm::vec2 expected;           // value() at the end
};

TEST_F(DashboardTest, TouchSticksFollowTheFinger) {
  using Kind = vehicle::TouchStick::Kind;
  const StickPath cases[] = {
      {"quarter turn clockwise", Kind::Wheel, {{100, 0}, {71, -71}, {0, -100}}, {0.75f, 0}},
      {"quarter turn anticlockwise", Kind::Wheel, {{100, 0}, {0, 100}}, {-0.75f, 0}},
      // Round past the left side, where the bearing wraps from 180 to -180 degrees.
      {"across the wrap", Kind::Wheel, {{0, 100}, {-71, 71}, {-100, 1}, {-100, -1}}, {-0.75f, 0}},
      {"held at full lock", Kind::Wheel, {{100, 0}, {0, -100}, {-100, 0}, {0, 100}}, {1.0f, 0}},
      {"finger on the centre", Kind::Wheel, {{100, 0}, {0, 0}}, {0, 0}},
      {"half right, half up", Kind::Joystick, {{0, 0}, {45, 45}}, {0.5f, 0.5f}},
      {"beyond the pad", Kind::Joystick, {{0, 0}, {0, -900}}, {0, -1.0f}},
      {"diagonal stays in the circle", Kind::Joystick, {{900, 900}}, {0.70710678f, 0.70710678f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::GameObject& o = scene().CreateObject("Stick");
    auto& stick = o.AddComponent<vehicle::TouchStick>();
    stick.kind = c.kind;
    stick.OnPointerDown({c.path.front()});
    for (std::size_t i = 1; i < c.path.size(); ++i) stick.OnDrag({c.path[i]});
    EXPECT_NEAR(stick.value().x, c.expected.x, 0.01f);
    EXPECT_NEAR(stick.value().y, c.expected.y, 0.01f);
    stick.OnPointerUp({});
    EXPECT_EQ(stick.value(), glm::vec2(0.0f));
    stick.OnDrag({c.path.back()});  // a drag without a finger down moves nothing
    EXPECT_EQ(stick.value(), glm::vec2(0.0f));
  }
}

TEST_F(DashboardTest, DisabledTouchStickLetsGo) {
  engine::GameObject& o = scene().CreateObject("Stick");
  auto& stick = o.AddComponent<vehicle::TouchStick>();
  stick.kind = vehicle::TouchStick::Kind::Joystick;
  stick.OnPointerDown({{0, 90}});
  ASSERT_EQ(stick.value(), glm::vec2(0, 1));
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_FALSE(stick.held());
  EXPECT_EQ(stick.value(), glm::vec2(0.0f));
}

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
  engine::Input::Of(engine).acceleration.x = -0.2f;
  vehicle::DrivingSettings::SetGyroSensitivity(2.0f);
  Frames(1);
  EXPECT_NEAR(dash->ReadControls().steer, -0.4f, 1e-4f);
  vehicle::DrivingSettings::SetGyroSensitivity(4.0f);
  Frames(1);
  EXPECT_NEAR(dash->ReadControls().steer, -0.8f, 1e-4f);
  engine::Input::Of(engine).acceleration.x = 1.0f;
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
  engine::Input::Of(engine).QueueKey(engine::KeyCode::Q, true);
  Frames(1);
  engine::Input::Of(engine).QueueKey(engine::KeyCode::Q, false);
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

// The camera's pose swings round its target by `orbitAngle` and looks `lookAhead` metres along
// the target's heading.
TEST_F(TruckTest, ChaseCameraOrbitsItsTargetAndLooksAlongItsHeading) {
  auto& truck = MakeTruck({}, {5, 0, 0});
  truck.transform().set_localEulerAngles({0, 90, 0});  // heading +x
  auto& cam = scene().CreateObject("Camera").AddComponent<vehicle::ChaseCamera>();
  cam.distance = 10.0f;
  cam.height = 4.0f;
  cam.followSpeed = 0.0f;  // snaps
  cam.SetTarget(&truck.gameObject());
  const glm::vec3 ahead = truck.transform().forward(), right = truck.transform().right();
  struct Case {
    float orbit;
    glm::vec3 offset;  // from the truck, on the ground plane
  };
  const Case cases[] = {{0, -ahead * 10.0f}, {90, right * 10.0f}, {180, ahead * 10.0f}, {270, -right * 10.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orbit);
    cam.orbitAngle = c.orbit;
    cam.lookAhead = -3.0f;
    Run(kDt);
    const glm::vec3 t = truck.transform().position();
    const glm::vec3 want = t + c.offset + glm::vec3(0, 4, 0);
    EXPECT_LT(glm::distance(cam.transform().position(), want), 1e-3f);
    const glm::vec3 look = t - ahead * 3.0f + glm::vec3(0, cam.lookHeight, 0);
    EXPECT_GT(glm::dot(cam.transform().forward(), glm::normalize(look - cam.transform().position())), 0.9999f);
  }
}

// A shaken chase camera against a twin that is not: the shake is only an offset added after
// the chase camera's pose, dying away within its duration, and the easing never drifts from it.
TEST_F(TruckTest, CameraShakeAddsADecayingOffsetOnTopOfTheChasePose) {
  auto& truck = MakeTruck();
  auto& plain = scene().CreateObject("Plain").AddComponent<vehicle::ChaseCamera>();
  engine::GameObject& shaken = scene().CreateObject("Shaken");
  auto& chase = shaken.AddComponent<vehicle::ChaseCamera>();
  auto& shake = shaken.AddComponent<vehicle::CameraShake>();
  plain.SetTarget(&truck.gameObject());
  chase.SetTarget(&truck.gameObject());
  Run(1.0f);
  truck.input = Throttle();  // an easing camera, moving
  Run(0.5f);
  EXPECT_EQ(shaken.transform().position(), plain.transform().position());

  shake.Kick(1.0f);
  float first = 0.0f, last = 0.0f, biggest = 0.0f;
  int frames = 0;
  while (shake.shaking() && frames < 200) {
    engine.Frame(1.0 / 60.0);
    ++frames;
    const glm::vec3 off = shaken.transform().position() - plain.transform().position();
    EXPECT_LT(glm::length(off - shake.offset()), 1e-4f) << "frame " << frames;
    const float sway = glm::length(shake.offset());
    if (frames <= 6) first = std::max(first, sway);
    if (shake.shaking()) last = sway;
    biggest = std::max(biggest, sway);
  }
  EXPECT_NEAR(frames * (1.0f / 60.0f), shake.duration, 0.05f);
  EXPECT_GT(first, 0.3f * shake.amplitude);
  EXPECT_LE(biggest, shake.amplitude * 1.17f);
  EXPECT_LT(last, 0.05f * shake.amplitude);
  Run(0.5f);
  EXPECT_LT(glm::distance(shaken.transform().position(), plain.transform().position()), 1e-4f);

  // A weak kick during a strong shake is lost in it (the shake ends when the strong one does);
  // a stronger one restarts it; nonsense is ignored.
  shake.Kick(0.8f);
  Run(0.1f);
  shake.Kick(0.1f);
  shake.Kick(NAN);
  shake.Kick(-1.0f);
  Run(shake.duration - 0.1f + 0.04f);
  EXPECT_FALSE(shake.shaking());
  shake.Kick(0.3f);
  Run(0.3f);
  shake.Kick(1.0f);
  Run(0.3f);
  EXPECT_TRUE(shake.shaking());
  Run(0.3f);
  EXPECT_FALSE(shake.shaking());
}

// A change of view swings the camera round its target at the swing speed: it never cuts, and
// it goes round the truck, not through it.
TEST_F(TruckTest, ChaseCameraSwingsRoundItsTargetToANewView) {
  auto& truck = MakeTruck();
  auto& cam = scene().CreateObject("Camera").AddComponent<vehicle::ChaseCamera>();
  cam.SetTarget(&truck.gameObject());
  Run(1.0f);
  cam.orbitAngle = 180.0f;
  cam.height = 10.0f;
  glm::vec3 last = cam.transform().position();
  float biggest = 0.0f, nearest = 1e9f;
  for (int i = 0; i < 240; ++i) {
    Run(kDt);
    const glm::vec3 p = cam.transform().position();
    biggest = std::max(biggest, glm::distance(p, last));
    nearest = std::min(nearest, glm::distance(p, truck.transform().position()));
    last = p;
  }
  EXPECT_LT(biggest, 0.6f);  // the pose moves some 18 m in all: a cut would be one jump
  EXPECT_GT(nearest, cam.distance * 0.8f);
  EXPECT_NEAR(cam.view().orbitAngle, 180.0f, 1.0f);
  const glm::vec3 ahead = truck.transform().position() + truck.transform().forward() * cam.distance;
  EXPECT_LT(glm::distance(glm::vec2(last.x, last.z), glm::vec2(ahead.x, ahead.z)), 0.5f);
}

// The camera keeps its pose as its own state: an offset that an effect adds to the transform
// after the camera (a shake) never drifts into the next frame's pose.
TEST_F(TruckTest, ChaseCameraIgnoresAnOffsetAddedAfterIt) {
  auto& truck = MakeTruck();
  auto& shaken = scene().CreateObject("Shaken").AddComponent<vehicle::ChaseCamera>();
  auto& calm = scene().CreateObject("Calm").AddComponent<vehicle::ChaseCamera>();
  shaken.SetTarget(&truck.gameObject());
  calm.SetTarget(&truck.gameObject());
  truck.input = Throttle();
  for (int i = 0; i < 120; ++i) {
    Run(kDt);
    shaken.transform().set_position(shaken.transform().position() + glm::vec3(0.3f, -0.2f, 0.25f));
  }
  Run(kDt);
  EXPECT_LT(glm::distance(shaken.transform().position(), calm.transform().position()), 1e-4f);
}

}  // namespace
}  // namespace vehicletest
