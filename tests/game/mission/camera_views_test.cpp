// The mission's views as a player meets them: reversing into the first spot swings the camera
// to the high rear view, with guide lines where the rear wheels will run, and keeps the spot
// clear of the on-screen controls; C and the camera button cycle the views.

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/RectTransform.h"
#include "engine/core/RenderComponents.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "game/mission/CameraDirector.h"
#include "game/mission/ReverseGuide.h"
#include "packages/vehicle/ControlButton.h"
#include "packages/vehicle/TouchStick.h"
#include "packages/vehicle/VehicleController.h"
#include "scenes/mission/LevelLayouts.h"
#include "tests/game/mission/MissionFixture.h"
#include "tests/game/mission/ScreenProjection.h"

namespace game::mission_test {
namespace {

using View = CameraDirector::View;

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class CameraViewsTest : public MissionTest {
 protected:
  CameraDirector& director() { return *g().drv_Cam->GetComponent<CameraDirector>(); }
  ReverseGuide& guide() { return *E().scenes().FindObjectOfType<ReverseGuide>(true); }
  engine::GameObject& spot() { return *g().FirstParkingObj[static_cast<std::size_t>(g().currentLevel - 1)]; }
  vehicle::VehicleController& motion() { return *selected().GetComponent<vehicle::VehicleController>(); }
  void Key(engine::KeyCode k, bool down) { engine::Input::Of(E()).QueueKey(k, down); }
  float ToSpot() {
    glm::vec3 d = spot().transform().position() - selected().transform().position();
    d.y = 0;
    return glm::length(d);
  }

  /// Level `level` with truck `truckIndex`, the trucks set down `ahead` metres in front of the
  /// first spot and facing its way, as a player lines up to back into it.
  void LineUp(int level, int truckIndex, float ahead) {
    Boot(level, truckIndex);
    const engine::Transform& s = g().FirstParkingObj[static_cast<std::size_t>(level - 1)]->transform();
    glm::vec3 facing = s.forward();
    facing.y = 0;
    facing = glm::normalize(facing);
    g().vehicleParent->transform().set_position(s.position() * glm::vec3(1, 0, 1) + facing * ahead);
    g().vehicleParent->transform().set_rotation(s.rotation());
    StartDriving();
    Seconds(1);
  }

  /// The canvas rectangles of the driving controls that show now.
  std::vector<std::pair<std::string, engine::Rect>> Controls() {
    std::vector<std::pair<std::string, engine::Rect>> out;
    auto add = [&](engine::GameObject& o) {
      if (!o.activeInHierarchy()) return;
      if (auto* rt = o.GetComponent<engine::RectTransform>()) out.emplace_back(o.name, rt->worldRect());
    };
    for (auto* b : E().scenes().FindObjectsOfType<vehicle::ControlButton>()) add(b->gameObject());
    for (auto* s : E().scenes().FindObjectsOfType<vehicle::TouchStick>()) add(s->gameObject());
    return out;
  }
};

class ReverseParkTest : public CameraViewsTest, public ::testing::WithParamInterface<int> {};

// Backing up into the first spot of level 1 (holding S, as on a keyboard): the camera swings
// to the high rear view without a cut, the guide lines show, and a few metres out the whole
// spot is on screen and under none of the pedals and steering buttons.
TEST_P(ReverseParkTest, ReversingShowsTheSpotClearOfTheControls) {
  LineUp(1, GetParam(), 15.0f);
  EXPECT_EQ(director().view(), View::Chase);
  EXPECT_FALSE(guide().shown());
  engine::Transform& cam = g().drv_Cam->transform();
  Key(engine::KeyCode::S, true);
  glm::vec3 last = cam.position();
  float biggestStep = 0.0f;
  int frames = 0;
  // The truck's middle a few metres from the spot's: its rear is just reaching the spot.
  for (; frames < 30 * kFps && ToSpot() > 5.0f; ++frames) {
    Frames(1);
    biggestStep = std::max(biggestStep, glm::distance(cam.position(), last));
    last = cam.position();
  }
  ASSERT_LE(ToSpot(), 5.0f) << "the truck never backed up to the spot";
  EXPECT_GT(frames, 2 * kFps);  // long enough for the swing
  EXPECT_LT(motion().speed(), 0.0f);
  EXPECT_EQ(director().view(), View::HighRear);
  EXPECT_TRUE(guide().shown());
  EXPECT_LT(biggestStep, 0.5f) << "the camera cut instead of swinging";

  const ScreenProjection view(*g().drv_Cam->GetComponent<engine::Camera>());
  const engine::Transform& s = spot().transform();
  std::vector<glm::vec3> corners;
  const glm::vec3 size = scenes::mission::LevelLayouts()[0].spotSize;
  for (float x : {-0.5f, 0.5f}) {
    for (float z : {-0.5f, 0.5f}) corners.push_back(s.TransformPoint(glm::vec3(x, 0, z) * size));  // its footprint
  }
  for (const glm::vec3& c : corners) {
    const auto p = view.ToCanvas(c);
    EXPECT_TRUE(view.OnCanvas(c, 10.0f)) << "a corner of the spot off screen: " << (p ? p->x : -1.0f) << "," << (p ? p->y : -1.0f) << " speed " << motion().speed() << " frames " << frames;
  }
  const engine::Rect onScreen = Bounds(view, corners);
  const auto controls = Controls();
  ASSERT_GE(controls.size(), 4u);
  for (const auto& [name, rect] : controls) EXPECT_FALSE(Overlap(onScreen, rect)) << "the spot under " << name;
  Key(engine::KeyCode::S, false);
}

INSTANTIATE_TEST_SUITE_P(Garage, ReverseParkTest, ::testing::Values(0, 2));

// The guide lines start at the rear wheels and bend the way the truck will go: with the wheels
// turned right, the rear swings to the right as it backs up.
TEST_F(CameraViewsTest, GuideLinesFollowTheSteering) {
  LineUp(1, 0, 25.0f);
  Key(engine::KeyCode::S, true);
  Seconds(1.0);
  ASSERT_TRUE(guide().shown());
  const engine::Transform& truck = selected().transform();
  engine::Transform& left = *guide().lines[0]->transform().GetChild(0);
  engine::Transform& rightEnd = *guide().lines[1]->transform().GetChild(guide().lines[1]->transform().childCount() - 1);
  const glm::vec3 nearLeft = truck.InverseTransformPoint(left.position());
  EXPECT_NEAR(nearLeft.x, -guide().halfTrack, 0.15f);
  EXPECT_LT(nearLeft.z, guide().rearAxle + 0.1f);
  const float straight = truck.InverseTransformPoint(rightEnd.position()).x;
  EXPECT_NEAR(straight, guide().halfTrack, 0.2f);
  Key(engine::KeyCode::D, true);
  Seconds(0.5);
  const float turned = truck.InverseTransformPoint(rightEnd.position()).x;
  EXPECT_GT(turned, straight + 0.5f);
  Key(engine::KeyCode::D, false);
  Key(engine::KeyCode::S, false);
  // Driving off forwards turns the view back and hides the lines.
  Key(engine::KeyCode::W, true);
  Seconds(3.0);
  EXPECT_GT(motion().speed(), 1.0f);
  EXPECT_EQ(director().view(), View::Chase);
  EXPECT_FALSE(guide().shown());
  Key(engine::KeyCode::W, false);
}

struct PathCase {
  const char* name;
  float steer;
};

class WheelPathTest : public ::testing::TestWithParam<PathCase> {};

// Each rear wheel runs on its own circle about the turning centre, which lies level with the
// rear axle on the side the wheels are turned to; going straight it runs straight back.
TEST_P(WheelPathTest, EachWheelKeepsItsDistanceFromTheTurningCentre) {
  const float steer = GetParam().steer, wheelBase = 4.3f, halfTrack = 1.15f, rearAxle = -2.2f;
  const glm::vec3 at{10, 0, 5}, heading{0, 0, 1};  // facing +z: its right is +x
  for (float side : {-1.0f, 1.0f}) {
    const auto path = ReverseGuide::WheelPath(at, heading, steer, side, rearAxle, halfTrack, wheelBase, 7.0f, 10);
    ASSERT_EQ(path.size(), 11u);
    EXPECT_NEAR(glm::distance(path[0], at + glm::vec3(side * halfTrack, 0, rearAxle)), 0.0f, 1e-4f);
    if (steer == 0.0f) {
      for (const glm::vec3& p : path) EXPECT_NEAR(p.x, at.x + side * halfTrack, 1e-4f);
      EXPECT_NEAR(path.back().z, at.z + rearAxle - 7.0f, 1e-3f);
      continue;
    }
    const float radius = wheelBase / std::tan(glm::radians(steer));  // signed: + to the right
    const glm::vec3 centre = at + glm::vec3(radius, 0, rearAxle);
    const float want = std::fabs(radius - side * halfTrack);
    for (const glm::vec3& p : path) EXPECT_NEAR(glm::distance(p, centre), want, 0.02f);
    // Backing up, the rear goes back and towards the turn's side.
    EXPECT_LT(path.back().z, path.front().z - 5.0f);
    EXPECT_GT((path.back().x - path.front().x) * steer, 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Steering, WheelPathTest,
                         ::testing::Values(PathCase{"Straight", 0.0f}, PathCase{"Right", 25.0f},
                                           PathCase{"Left", -25.0f}),
                         [](const ::testing::TestParamInfo<PathCase>& p) { return p.param.name; });

// C cycles automatic, high rear, side and overview, and back; the camera button does the
// same for a finger; each held view puts the camera somewhere else.
TEST_F(CameraViewsTest, CAndTheCameraButtonCycleTheViews) {
  LineUp(1, 0, 30.0f);
  const View expected[] = {View::HighRear, View::Side, View::Overview, View::Chase};
  engine::Transform& cam = g().drv_Cam->transform();
  std::vector<glm::vec3> poses{cam.position()};
  for (const View v : expected) {
    Key(engine::KeyCode::C, true);
    Frames(1);
    Key(engine::KeyCode::C, false);
    Seconds(3);
    EXPECT_EQ(director().view(), v);
    if (v == View::Chase) {
      EXPECT_LT(glm::distance(cam.position(), poses.front()), 0.5f) << "back behind the truck";
      continue;
    }
    for (const glm::vec3& p : poses) EXPECT_GT(glm::distance(cam.position(), p), 3.0f);
    poses.push_back(cam.position());
  }
  EXPECT_EQ(director().choice(), CameraDirector::Choice::Automatic);
  engine::GameObject* button = E().scenes().Find("CameraButton");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->activeInHierarchy());
  button->GetComponent<engine::Button>()->onClick.Invoke();
  Frames(1);
  EXPECT_EQ(director().view(), View::HighRear);
}

// The camera button overlaps no other control a finger can press, while driving and while
// the crane panel shows.
TEST_F(CameraViewsTest, CameraButtonOverlapsNoOtherControl) {
  LineUp(1, 0, 30.0f);
  engine::GameObject& button = *E().scenes().Find("CameraButton");
  for (int phase = 0; phase < 2; ++phase) {
    SCOPED_TRACE(phase == 0 ? "driving" : "crane");
    if (phase == 1) {
      g().TaskSetter();
      Frames(2);
    }
    const engine::Rect mine = button.GetComponent<engine::RectTransform>()->worldRect();
    int others = 0;
    auto check = [&](engine::GameObject& o) {
      if (&o == &button || !o.activeInHierarchy()) return;
      const auto* rt = o.GetComponent<engine::RectTransform>();
      if (!rt) return;
      ++others;
      EXPECT_FALSE(Overlap(mine, rt->worldRect())) << "the camera button over " << o.name;
    };
    for (auto* s : E().scenes().FindObjectsOfType<engine::Selectable>()) check(s->gameObject());
    for (auto* b : E().scenes().FindObjectsOfType<vehicle::ControlButton>()) check(b->gameObject());
    for (auto* t : E().scenes().FindObjectsOfType<vehicle::TouchStick>()) check(t->gameObject());
    EXPECT_GE(others, phase == 0 ? 5 : 3);
  }
}

}  // namespace
}  // namespace game::mission_test
