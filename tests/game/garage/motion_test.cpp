// The menus' motion behaviours: the gliding camera, the showroom orbit, the wheel spinner and
// the scrolling texture.

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/RenderComponents.h"
#include "engine/input/Input.h"
#include "game/garage/CamLerp.h"
#include "game/garage/CamRotate.h"
#include "game/garage/TyreRotate.h"
#include "game/garage/offsetScript.h"
#include "tests/support/MenusFixture.h"

namespace game::menus_test {
namespace {

// Puts each motion behaviour on a small hand-built scene, steps frames and compares positions,
// angles or offsets with values worked out by hand. CamLerp glides between the children of a
// parent object, with num naming the target stop and t running from 0 to 1. CamRotate circles a
// vehicle root and takes touch drags, and SlerpVectors is tested as a plain function. The
// behaviours differ in their clock: the glide and the scrolling texture stand still at time scale
// 0, while the wheel turns by a fixed amount per frame.
class CamLerpTest : public SceneTest {
 protected:
  /// A camera gliding between `stops` stop points on a line along x, 10 apart.
  CamLerp& Make(int stops) {
    // The qualifier is needed because Make(int) in this class hides the inherited Make that
    // creates objects.
    engine::GameObject& parent = SceneTest::Make("Stops");
    for (int i = 0; i < stops; ++i) {
      engine::GameObject& s = SceneTest::Make("Stop_" + std::to_string(i), &parent);
      // Stop i stands at x = 10 * (i + 1) and is turned by 90 * i degrees, so stop 1 is at (20, 2,
      // 0) facing 90 degrees. The differing angles let a test check rotation as well as position.
      s.transform().set_localPosition({10.0f * static_cast<float>(i + 1), 2.0f, 0.0f});
      s.transform().set_localEulerAngles({0, 90.0f * static_cast<float>(i), 0});
      s.SetActive(true);
    }
    parent.SetActive(true);
    engine::GameObject& cam = SceneTest::Make("Camera");
    // Off the line of stops, so the first glide has a real distance to cover whichever stop is its
    // target.
    cam.transform().set_localPosition({0, 2, -10});
    auto& lerp = cam.AddComponent<CamLerp>();
    // Set before the camera is activated, so the component has its stops by the time it runs.
    lerp.parent = &parent.transform();
    cam.SetActive(true);
    return lerp;
  }
};

TEST_F(CamLerpTest, NextAndPreviousCycleThroughFiveStops) {
  CamLerp& c = Make(5);
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) {
    c.OnNext();
    seen.push_back(c.num);
  }
  // The index moves with each press and does not wait for a glide to finish: after 4 comes 0.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 0, 1}));
  c.num = 0;
  c.OnPrevious();
  EXPECT_EQ(c.num, 4);
  c.OnPrevious();
  EXPECT_EQ(c.num, 3);
}

// With three stops the index goes 1, 2, 2. It neither wraps to 0 nor asks for a child that does
// not exist.
TEST_F(CamLerpTest, WithFewerStopsNextStaysOnTheLast) {
  CamLerp& c = Make(3);
  c.OnNext();
  c.OnNext();
  c.OnNext();
  EXPECT_EQ(c.num, 2);
}

TEST_F(CamLerpTest, GlideLandsExactlyWhenTReachesOne) {
  CamLerp& c = Make(5);
  c.OnNext();  // towards stop 1 at (20, 2, 0)
  const glm::vec3 target{20, 2, 0};
  Frames(30);
  EXPECT_GT(glm::length(c.transform().position() - target), 1.0f) << "still on the way at 0.5 s";
  Frames(90);
  // 120 frames are 2 s, and t grows by 0.2 a second, which gives 0.4. The 180 frames that follow
  // bring it to 5 s and t = 1.
  EXPECT_NEAR(c.t, 0.4f, 1e-3f);
  Frames(180);  // 5 s
  EXPECT_NEAR(c.t, 1.0f, 1e-3f);
  EXPECT_NEAR(glm::length(c.transform().position() - target), 0.0f, 1e-4f);
  const glm::quat want = engine::Transform::Euler({0, 90, 0});
  // A quaternion and its negative describe the same rotation, so the absolute value of the dot
  // product is compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(c.transform().rotation(), want)), 1.0f, 1e-4f);
  Frames(30);
  EXPECT_NEAR(glm::length(c.transform().position() - target), 0.0f, 1e-3f) << "and stays";
}

TEST_F(CamLerpTest, PressingNextAgainRestartsFromWhereTheCameraIs) {
  CamLerp& c = Make(5);
  c.OnNext();
  Frames(60);
  // Taken before the second press. A glide that restarted from stop 1 instead of from here would
  // jump by far more than 0.2 in its first frame.
  const glm::vec3 midway = c.transform().position();
  c.OnNext();
  EXPECT_FLOAT_EQ(c.t, 0.0f);
  Frames(1);
  EXPECT_LT(glm::length(c.transform().position() - midway), 0.2f);
  EXPECT_EQ(c.num, 2);
}

TEST_F(CamLerpTest, StandsStillWhileTheGameIsPaused) {
  CamLerp& c = Make(5);
  c.OnNext();
  // Paused after the press, so a glide is pending. The position is compared exactly because no
  // frame may move the camera at all.
  engine.time().set_timeScale(0.0f);
  const glm::vec3 p = c.transform().position();
  Frames(30);
  EXPECT_FLOAT_EQ(c.t, 0.0f);
  EXPECT_EQ(c.transform().position(), p);
}

TEST_F(CamLerpTest, GetNextPositionUsesNumUntilTheLastStop) {
  CamLerp& c = Make(5);
  c.num = 2;
  // Any value other than 0 serves here, to show that the call resets t.
  c.t = 0.7f;
  EXPECT_EQ(c.GetNextPosition(), c.parent->GetChild(2));
  EXPECT_FLOAT_EQ(c.t, 0.0f);
  // At the last stop the call returns child 0 and sets num to 0. Before that it returns child num
  // and leaves num as it is.
  c.num = 4;
  EXPECT_EQ(c.GetNextPosition(), c.parent->GetChild(0));
  EXPECT_EQ(c.num, 0);
}

// Two vectors, a fraction and the vector expected between them.
struct SlerpCase {
  glm::vec3 a, b;
  float t;
  glm::vec3 expected;
};
// Names the failing case by its fraction. GoogleTest looks for it in the namespace of SlerpCase.
void PrintTo(const SlerpCase& c, std::ostream* os) { *os << "t " << c.t; }
class SlerpVectorsCase : public ::testing::TestWithParam<SlerpCase> {};

TEST_P(SlerpVectorsCase, TurnsByTheFractionAndScalesLinearly) {
  const SlerpCase& c = GetParam();
  const glm::vec3 got = SlerpVectors(c.a, c.b, c.t);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.expected[k], 1e-4f) << k;
}

// In the first case the direction turns halfway from x to z, and the length goes halfway from 1 to
// 3, which is 2. Parallel vectors change in length alone: 2 + 0.25 * 2 = 2.5. A zero vector has no
// direction to turn from, and the expected result is the straight midpoint.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlerpVectorsCase,
    ::testing::Values(SlerpCase{{1, 0, 0}, {0, 0, 3}, 0.5f, glm::vec3(std::sqrt(0.5f), 0, std::sqrt(0.5f)) * 2.0f},
                      SlerpCase{{2, 0, 0}, {4, 0, 0}, 0.25f, {2.5f, 0, 0}},
                      SlerpCase{{1, 0, 0}, {0, 1, 0}, 2.0f, {0, 1, 0}},   // clamped to 1
                      SlerpCase{{1, 0, 0}, {0, 1, 0}, -1.0f, {1, 0, 0}},  // clamped to 0
                      SlerpCase{{0, 0, 0}, {0, 4, 0}, 0.5f, {0, 2, 0}}));

class CamRotateTest : public SceneTest {
 protected:
  // The vehicle stays at the origin and the camera starts 10 away along x at height 2, which fixes
  // the orbit's radius and height. The root is assigned before the camera is activated.
  CamRotateTest() {
    engine::GameObject& root = Make("Vehicle");
    root.SetActive(true);
    engine::GameObject& cam = Make("Camera");
    cam.tag = "MainCamera";
    cam.transform().set_localPosition({10, 2, 0});
    camera = &cam.AddComponent<engine::Camera>();
    orbit = &cam.AddComponent<CamRotate>();
    orbit->vehicleRoot = &root.transform();
    cam.SetActive(true);
  }
  /// The camera's bearing around the vehicle in degrees.
  float Bearing() const {
    // 0 degrees lies on +z and 90 on +x, so the starting place (10, 2, 0) reads 90. The result
    // jumps from 180 to -180, so differences are meaningful only while the orbit stays clear of
    // that seam.
    const glm::vec3 p = orbit->transform().position();
    return glm::degrees(std::atan2(p.x, p.z));
  }
  engine::Camera* camera = nullptr;
  CamRotate* orbit = nullptr;
};

TEST_F(CamRotateTest, IdleOrbitIsSteadyAndTheViewSettlesAtSixty) {
  // Starts away from 60 so that the settling can be seen.
  camera->fieldOfView = 50.0f;
  Frames(600);
  EXPECT_NEAR(orbit->x, 0.1f, 1e-4f);
  EXPECT_NEAR(camera->fieldOfView, 60.0f, 0.01f);
  const float before = Bearing();
  Frames(10);
  float step = Bearing() - before;
  // Ten frames at 0.1 degrees each.
  EXPECT_NEAR(step, 1.0f, 1e-2f) << "0.1 degrees per frame";
  // Measured from the point on the vehicle's axis at the camera's height, so this is the radius
  // alone.
  EXPECT_NEAR(glm::length(orbit->transform().position() - glm::vec3(0, 2, 0)), 10.0f, 1e-3f);
}

TEST_F(CamRotateTest, ADragSteersTheOrbitAndAStillFingerHoldsIt) {
  Frames(120);
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Began, {600, 300});
  Frames(1);
  float x = 600;
  // Ninety moves of 5 to the left, one per frame, take the finger from 600 to 150. A single large
  // move would not test the gradual build-up.
  for (int i = 0; i < 90; ++i) {
    x -= 5;
    engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Moved, {x, 300});
    Frames(1);
  }
  EXPECT_LT(orbit->x, -9.0f) << "a left drag reverses the orbit, up to -2 x speed";
  EXPECT_LT(camera->fieldOfView, 60.0f);
  const float held = orbit->x, fov = camera->fieldOfView;
  // No touch events are queued here, and the finger still counts as down. Speed and view must keep
  // their exact values and not drift back to idle.
  Frames(10);  // the finger stays still
  EXPECT_FLOAT_EQ(orbit->x, held);
  EXPECT_FLOAT_EQ(camera->fieldOfView, fov);
  // Lifted where the last move ended, so the release adds no movement. The 300 frames then let the
  // orbit ease back to its idle speed.
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Ended, {x, 300});
  Frames(300);
  EXPECT_NEAR(orbit->x, 0.1f, 1e-3f);
}

TEST(TyreRotateTest, TurnsPerFrameEvenWhilePaused) {
  // Uses a bare engine with an empty scene, so the test can choose the length of each frame
  // itself.
  engine::Engine e;
  e.scenes().Register("Test", [](engine::Scene&) {});
  e.scenes().LoadImmediately("Test");
  engine::GameObject& wheel = e.scenes().activeScene()->CreateObject("Wheel");
  wheel.AddComponent<TyreRotate>().speed = 4;
  e.time().set_timeScale(0.0f);
  for (int i = 0; i < 10; ++i) e.Frame(1.0 / 60.0);
  // Speed 4 over ten frames gives 40 degrees although the time scale is 0. The angle stays below
  // 90, beyond which an x angle read back from a rotation can come out differently.
  EXPECT_NEAR(wheel.transform().localEulerAngles().x, 40.0f, 1e-2f);
  wheel.GetComponent<TyreRotate>()->set_enabled(false);
  // Disabling the component is what stops the wheel, so one more frame leaves it at 40.
  e.Frame(1.0 / 60.0);
  EXPECT_NEAR(wheel.transform().localEulerAngles().x, 40.0f, 1e-2f);
}

TEST_F(SceneTest, OffsetScriptScrollsWithScaledTime) {
  engine::GameObject& road = Make("Road");
  road.AddComponent<engine::MeshRenderer>();
  auto& scroll = road.AddComponent<offsetScript>();
  road.SetActive(true);
  Frames(120);
  // The offset follows the engine's total scaled time, at -0.5 per second: a clock at 2 s gives
  // -1. Comparing with the clock itself avoids assuming where it started.
  const float at = static_cast<float>(engine.time().time());
  EXPECT_FLOAT_EQ(scroll.mainTextureOffset.x, at * -0.5f);
  EXPECT_FLOAT_EQ(scroll.mainTextureOffset.y, 0.0f);
  engine.time().set_timeScale(0.0f);
  const float frozen = scroll.mainTextureOffset.x;
  Frames(30);
  EXPECT_FLOAT_EQ(scroll.mainTextureOffset.x, frozen);
}

}  // namespace
}  // namespace game::menus_test
