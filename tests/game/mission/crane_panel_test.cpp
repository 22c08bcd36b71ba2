// The crane panel as a player works it: its prompts follow the crane's own state, so that a
// player who does what they say hooks the car with either kind of crane; the dummy car of
// every truck appears with the panel; and the crane view frames the truck's rear, the hook and
// the cars from far enough off.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/RectTransform.h"
#include "engine/core/RenderComponents.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/garage/CraneAnimation.h"
#include "game/garage/CraneFeedback.h"
#include "game/garage/CraneMotion.h"
#include "game/garage/CranePanel.h"
#include "game/garage/NewToeTruckHandler.h"
#include "game/garage/ToeTruckHandleControl.h"
#include "game/settings/CraneSounds.h"
#include "packages/vehicle/ChaseCamera.h"
#include "tests/game/mission/MissionFixture.h"
#include "tests/game/mission/ScreenProjection.h"

namespace game::mission_test {
namespace {

class CranePanelTest : public MissionTest {
 protected:
  /// Level `level` with truck `truckIndex`: driving, then parked in the first spot until the
  /// crane panel shows, as the parking check does it.
  void ReachTheCrane(int level, int truckIndex, bool inTheSpot = false) {
    Boot(level, truckIndex);
    if (inTheSpot) {  // the trucks start where the player parks, in front of the car
      const engine::Transform& spot = g().FirstParkingObj[static_cast<std::size_t>(level - 1)]->transform();
      g().vehicleParent->transform().set_position(spot.position() * glm::vec3(1, 0, 1));
      g().vehicleParent->transform().set_rotation(spot.rotation());
    }
    StartDriving();
    Seconds(2);
    g().TaskSetter();
    Frames(1);
    ASSERT_TRUE(g().TowTruckBackControl->activeInHierarchy());
  }
  CranePanel& panel() { return *g().TowTruckBackControl->GetComponent<CranePanel>(); }
  engine::Slider& lever(const char* name) { return *E().scenes().Find(name)->GetComponent<engine::Slider>(); }
  bool Lit(const engine::Text& prompt) { return prompt.color == panel().litColor; }
  bool Hooked() { return g().FinalParkingObj[static_cast<std::size_t>(g().currentLevel - 1)]->activeSelf(); }
  /// The dummy cars of the selected truck's handler.
  const std::vector<engine::Ref<engine::GameObject>>& DummyCars() {
    if (auto* d = selected().GetComponent<ToeTruckHandleControl>()) return d->DummyCars;
    return selected().GetComponent<NewToeTruckHandler>()->DummyCars;
  }
};

struct CraneCase {
  int truck;
  int level;
};

class PromptsTest : public CranePanelTest, public ::testing::WithParamInterface<CraneCase> {};

// Each frame the player holds up the lever whose prompt is lit and lets go of the other;
// the HOOK prompt never lights before the hook can catch, and the car ends up hooked.
TEST_P(PromptsTest, APlayerWhoFollowsThePromptsHooksTheCar) {
  ReachTheCrane(GetParam().level, GetParam().truck);
  engine::Slider& arm = lever("RotateSlider");
  engine::Slider& hook = lever("MoveSlider");
  bool sawKeepSwinging = false;
  const int limit = 150 * kFps;
  int frame = 0;
  for (; frame < limit && !Hooked(); ++frame) {
    const CranePanel::Reading r = CranePanel::ReadCrane();
    const bool armLit = Lit(*panel().armPrompt), hookLit = Lit(*panel().hookPrompt);
    ASSERT_FALSE(armLit && hookLit) << "one lever at a time";
    ASSERT_TRUE(armLit || hookLit) << "always a lever to hold";
    if (hookLit) {
      ASSERT_TRUE(r.armFar) << "HOOK lit while the hook could not catch";
    }
    if (r.unlocked && !r.armFar) {
      sawKeepSwinging = true;
      EXPECT_EQ(panel().hintText->text, CranePanel::kHintKeepSwinging);
      EXPECT_EQ(panel().hookBadge->text, CranePanel::kBadgeUnlocked);
    }
    if (r.armFar) {
      EXPECT_EQ(panel().hookBadge->text, CranePanel::kBadgeCanCatch);
    }
    arm.set_value(armLit ? 1.0f : 0.5f);
    if (hook.interactable) hook.set_value(hookLit ? 1.0f : 0.5f);
    Frames(1);
  }
  EXPECT_TRUE(Hooked()) << "not hooked after " << frame / kFps << " s";
  // The direct crane unlocks HOOK well before the hook can catch; the animated one at once.
  EXPECT_EQ(sawKeepSwinging, GetParam().truck < 2);
}

INSTANTIATE_TEST_SUITE_P(EachCrane, PromptsTest, ::testing::Values(CraneCase{0, 2}, CraneCase{2, 2}),
                         [](const ::testing::TestParamInfo<CraneCase>& p) {
                           return "Truck" + std::to_string(p.param.truck);
                         });

TEST_F(CranePanelTest, BarsFillTowardsTheCatchAndTurnGreenThere) {
  ReachTheCrane(1, 0);
  auto& c = *selected().GetComponent<ToeTruckHandleControl>();
  EXPECT_FLOAT_EQ(panel().armReach->fillAmount, 0.0f);
  EXPECT_EQ(panel().hintText->text, CranePanel::kHintSwing);
  c.HandleMain->transform().set_localRotation(engine::Transform::Euler({-81.5f, 0, 0}));  // unlocks, too short
  Frames(1);
  EXPECT_GT(panel().armReach->fillAmount, 0.8f);
  EXPECT_LT(panel().armReach->fillAmount, 0.9f);
  EXPECT_EQ(panel().armReach->color, panel().fillingColor);
  EXPECT_EQ(panel().armReachText->text, CranePanel::ReachFigure(panel().armReach->fillAmount));
  EXPECT_EQ(panel().armReachText->text.size(), 3u);  // "8x%"
  EXPECT_EQ(panel().armReachText->text[0], '8');
  c.HandleMain->transform().set_localRotation(engine::Transform::Euler({-97.5f, 0, 0}));
  Frames(1);
  EXPECT_FLOAT_EQ(panel().armReach->fillAmount, 1.0f);
  EXPECT_EQ(panel().armReach->color, panel().fullColor);
  EXPECT_EQ(panel().armReachText->text, "100%");
  EXPECT_EQ(panel().hintText->text, CranePanel::kHintHook);
  {
    glm::vec3 p = c.SubHandleSlide->transform().localPosition();
    p.y = 34.0f;
    c.SubHandleSlide->transform().set_localPosition(p);
  }
  Frames(1);
  EXPECT_NEAR(panel().hookReach->fillAmount, 0.5f, 1e-4f);
  EXPECT_EQ(panel().hookReachText->text, "50%");
  // Folding the arm back short of the catch makes ARM the lever to hold again.
  c.HandleMain->transform().set_localRotation(engine::Transform::Euler({-90, 0, 0}));
  Frames(1);
  EXPECT_TRUE(Lit(*panel().armPrompt));
  EXPECT_FALSE(Lit(*panel().hookPrompt));
  EXPECT_EQ(panel().hintText->text, CranePanel::kHintKeepSwinging);
}

class EachTruck : public CranePanelTest, public ::testing::WithParamInterface<int> {};

// Trucks 2 to 4 run the animated crane: its dummy car, like that of trucks 0 and 1, shows only
// once the crane panel does.
TEST_P(EachTruck, DummyCarWaitsForTheCranePanel) {
  Boot(4, GetParam());  // level 4 waits with a YellowCompact: entry 0
  StartDriving();
  Seconds(3);
  for (const auto& car : DummyCars()) EXPECT_FALSE(car->activeInHierarchy());
  g().TaskSetter();
  Frames(1);
  EXPECT_TRUE(DummyCars()[0]->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Garage, EachTruck, ::testing::Range(0, 5));

class EachCraneKind : public CranePanelTest, public ::testing::WithParamInterface<int> {
 protected:
  /// The hook: the slide that carries the dummy car, of either kind of crane.
  engine::Transform& Hook() {
    if (auto* d = selected().GetComponent<ToeTruckHandleControl>()) return d->SubHandleSlide->transform();
    return selected().GetComponent<CraneAnimation>()->slide->transform();
  }
  /// The corners of a car's box, 1.8 m wide, from z0 to z1 and y0 to y1 in the car's frame.
  static std::vector<glm::vec3> Corners(const engine::Transform& car, float z0, float z1, float y0, float y1) {
    std::vector<glm::vec3> out;
    for (float x : {-0.9f, 0.9f}) {
      for (float y : {y0, y1}) {
        for (float z : {z0, z1}) out.push_back(car.TransformPoint({x, y, z}));
      }
    }
    return out;
  }
};

// Through the whole crane phase the camera stays well clear of both cars (the one on the hook
// and the level's own), looks from behind the truck and off its side, keeps the truck's rear,
// the hook and both cars on screen, and stands far enough off that neither car fills the view:
// on every truck of the garage.
TEST_P(EachCraneKind, CraneViewKeepsTheCarsAwayFromTheCamera) {
  ReachTheCrane(2, GetParam(), true);
  engine::Transform& cam = g().drv_Cam->transform();
  const engine::Camera& lens = *g().drv_Cam->GetComponent<engine::Camera>();
  engine::GameObject& levelCar = *g().ConnectVehiclesObj[1];
  engine::Slider& arm = lever("RotateSlider");
  engine::Slider& hook = lever("MoveSlider");
  float nearest = 1e9f;
  int looked = 0;
  for (int second = 0; second < 120 && !Hooked(); ++second) {
    const CranePanel::Reading r = CranePanel::ReadCrane();
    arm.set_value(r.armFar ? 0.5f : 1.0f);
    if (hook.interactable) hook.set_value(r.armFar ? 1.0f : 0.5f);
    Seconds(1);
    if (second < 2 || Hooked()) continue;                        // the camera swings over to the crane view
    const engine::Transform& car = DummyCars()[1]->transform();  // level 2: a WhiteSedan
    for (const glm::vec3 p :
         {car.TransformPoint({0, 0, 0}), car.TransformPoint({0, 0, -4.6f}), levelCar.transform().position()}) {
      nearest = std::min(nearest, glm::distance(cam.position(), p));
    }
    const glm::vec3 toTruck = selected().transform().position() - cam.position();
    EXPECT_GT(glm::dot(glm::normalize(toTruck), cam.forward()), 0.8f) << "truck out of sight";

    const ScreenProjection view(lens);
    const engine::Transform& truck = selected().transform();
    SCOPED_TRACE("second " + std::to_string(second));
    ASSERT_LT(glm::distance(levelCar.transform().position(), selected().transform().position()), 12.0f);
    // From behind the truck's rear and off one side: the hook, the car and the rear face it.
    const glm::vec3 from = truck.InverseTransformPoint(cam.position());
    EXPECT_LT(from.z, -3.3f) << "the camera is not behind the truck";
    EXPECT_GT(std::fabs(from.x), 5.0f) << "the camera is not off the truck's side";
    EXPECT_TRUE(view.OnCanvas(truck.TransformPoint({-1.15f, 1.0f, -3.3f}), 20)) << "the truck's rear, left";
    EXPECT_TRUE(view.OnCanvas(truck.TransformPoint({1.15f, 1.0f, -3.3f}), 20)) << "the truck's rear, right";
    EXPECT_TRUE(view.OnCanvas(Hook().position(), 20)) << "the hook";
    const auto hooked = Corners(car, 0.0f, -4.6f, -0.15f, 1.1f);
    const auto waiting = Corners(levelCar.transform(), 2.3f, -2.3f, 0.0f, 1.65f);
    for (const glm::vec3& p : hooked) EXPECT_TRUE(view.OnCanvas(p, 0)) << "the car on the hook";
    EXPECT_TRUE(view.OnCanvas(levelCar.transform().position(), 20)) << "the level's car";
    for (const auto& box : {hooked, waiting}) {
      const engine::Rect size = Bounds(view, box);
      EXPECT_LT(size.width, kCanvas.x * 0.45f);
      EXPECT_LT(size.height, kCanvas.y * 0.45f);
    }
    ++looked;
  }
  EXPECT_TRUE(Hooked());
  EXPECT_GT(looked, 5);
  EXPECT_GT(nearest, 8.0f);
}

INSTANTIATE_TEST_SUITE_P(Garage, EachCraneKind, ::testing::Range(0, 5));

struct TwoHandsCase {
  const char* name;
  bool touchArm;  // a finger on ARM and the Up arrow on HOOK; else W on ARM and a finger on HOOK
};

class TwoLeversTest : public CranePanelTest, public ::testing::WithParamInterface<TwoHandsCase> {
 protected:
  void Key(engine::KeyCode k, bool down) { engine::Input::Of(E()).QueueKey(k, down); }
  /// A finger down near the top of `lever`, which holds it up.
  void TouchTop(engine::Slider& lever) {
    const engine::Rect& r = lever.gameObject().GetComponent<engine::RectTransform>()->worldRect();
    const glm::vec2 at = engine::UiSystem::Of(E()).CanvasToScreen({r.x + r.width * 0.5f, r.y + r.height - 8.0f});
    engine::Input::Of(E()).QueueTouch(engine::TouchPhase::Began, at);
    finger_ = at;
  }
  void Lift() { engine::Input::Of(E()).QueueTouch(engine::TouchPhase::Ended, finger_); }
  glm::vec2 finger_{0.0f};
};

// One lever held by a finger and the other by a key move the crane's two parts in the same
// frames; letting go of the key centres its lever and leaves the finger's as it is.
TEST_P(TwoLeversTest, AFingerAndAKeyHoldTheTwoLeversAtOnce) {
  ReachTheCrane(2, 0);
  auto& crane = *selected().GetComponent<ToeTruckHandleControl>();
  engine::Slider& arm = lever("RotateSlider");
  engine::Slider& hook = lever("MoveSlider");
  const bool touchArm = GetParam().touchArm;
  if (touchArm) {
    TouchTop(arm);
  } else {
    Key(engine::KeyCode::W, true);
  }
  Frames(1);
  EXPECT_GT(arm.value(), crane::kLeverHigh);
  for (int f = 0; f < 60 * kFps && !hook.interactable; ++f) Frames(1);
  ASSERT_TRUE(hook.interactable) << "HOOK never unlocked";
  if (touchArm) {
    Key(engine::KeyCode::UpArrow, true);
  } else {
    TouchTop(hook);
  }
  Frames(1);
  EXPECT_GT(arm.value(), crane::kLeverHigh);
  EXPECT_GT(hook.value(), crane::kLeverHigh);
  int bothMoved = 0;
  for (int f = 0; f < kFps && !Hooked(); ++f) {
    const float angle = crane.HandleMain->transform().localRotation().x;
    const float slide = crane.SubHandleSlide->transform().localPosition().y;
    Frames(1);
    if (Hooked()) break;
    if (crane.HandleMain->transform().localRotation().x < angle &&
        crane.SubHandleSlide->transform().localPosition().y > slide)
      ++bothMoved;
  }
  EXPECT_GT(bothMoved, kFps / 2) << "the arm and the hook did not move together";
  if (!Hooked()) {
    Key(touchArm ? engine::KeyCode::UpArrow : engine::KeyCode::W, false);
    Frames(2);
    engine::Slider& keyed = touchArm ? hook : arm;
    engine::Slider& held = touchArm ? arm : hook;
    EXPECT_FLOAT_EQ(keyed.value(), crane::kLeverRest);
    EXPECT_GT(held.value(), crane::kLeverHigh);
  }
  Lift();
  Frames(1);
}

INSTANTIATE_TEST_SUITE_P(EitherHand, TwoLeversTest,
                         ::testing::Values(TwoHandsCase{"FingerOnArm", true}, TwoHandsCase{"FingerOnHook", false}),
                         [](const ::testing::TestParamInfo<TwoHandsCase>& p) { return p.param.name; });

class HookFeedbackTest : public CranePanelTest, public ::testing::WithParamInterface<int> {};

// The moment the hook catches, the clunk plays and the flash shows, once; not before, and not
// again while the truck tows the car away. Once the hook can catch, the HOOK lever's face
// turns green and its badge reads READY.
TEST_P(HookFeedbackTest, ClunkAndFlashOnceAtTheHook) {
  ReachTheCrane(2, GetParam());
  CraneFeedback& feedback = *E().scenes().FindObjectOfType<CraneFeedback>(true);
  engine::Slider& arm = lever("RotateSlider");
  engine::Slider& hook = lever("MoveSlider");
  bool sawReady = false;
  int frame = 0;
  for (; frame < 150 * kFps && !Hooked(); ++frame) {
    ASSERT_EQ(feedback.hooks(), 0);
    ASSERT_FALSE(feedback.flash->activeInHierarchy());
    ASSERT_EQ(feedback.clunk->playCount(), 0);
    const CranePanel::Reading r = CranePanel::ReadCrane();
    if (r.armFar) {
      sawReady = true;
      EXPECT_EQ(panel().hookFace->color, panel().readyColor);
      EXPECT_EQ(panel().hookBadge->text, CranePanel::kBadgeCanCatch);
    } else {
      EXPECT_EQ(panel().hookFace->color, panel().faceColor);
    }
    arm.set_value(r.armFar ? 0.5f : 1.0f);
    if (hook.interactable) hook.set_value(r.armFar ? 1.0f : 0.5f);
    Frames(1);
  }
  ASSERT_TRUE(Hooked());
  EXPECT_TRUE(sawReady);
  EXPECT_EQ(feedback.hooks(), 1);
  EXPECT_EQ(feedback.clunk->playCount(), 1);
  EXPECT_EQ(feedback.clunk->clip, audio::HookClunk);
  EXPECT_TRUE(feedback.flash->activeInHierarchy());
  EXPECT_GT(feedback.flashImage->color.a, 0.3f);
  Seconds(feedback.flashTime + 0.2f);
  EXPECT_FALSE(feedback.flash->activeInHierarchy());
  Seconds(3);
  EXPECT_EQ(feedback.hooks(), 1);
  EXPECT_EQ(feedback.clunk->playCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(DirectAndAnimated, HookFeedbackTest, ::testing::Values(0, 2));

}  // namespace
}  // namespace game::mission_test
