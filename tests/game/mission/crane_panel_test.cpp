// The crane panel as a player works it: its prompts follow the crane's own state, so that a
// player who does what they say hooks the car with either kind of crane; the dummy car of
// every truck appears with the panel; and the crane view keeps the cars away from the camera.

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"
#include "game/garage/CranePanel.h"
#include "game/garage/NewToeTruckHandler.h"
#include "game/garage/ToeTruckHandleControl.h"
#include "packages/vehicle/ChaseCamera.h"
#include "tests/game/mission/MissionFixture.h"

namespace game::mission_test {
namespace {

class CranePanelTest : public MissionTest {
 protected:
  /// Level `level` with truck `truckIndex`: driving, then parked in the first spot until the
  /// crane panel shows, as the parking check does it.
  void ReachTheCrane(int level, int truckIndex) {
    Boot(level, truckIndex);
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
  c.HandleMain->transform().localRotation = engine::Transform::Euler({-81.5f, 0, 0});  // unlocks, too short
  Frames(1);
  EXPECT_GT(panel().armReach->fillAmount, 0.8f);
  EXPECT_LT(panel().armReach->fillAmount, 0.9f);
  EXPECT_EQ(panel().armReach->color, panel().fillingColor);
  c.HandleMain->transform().localRotation = engine::Transform::Euler({-97.5f, 0, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(panel().armReach->fillAmount, 1.0f);
  EXPECT_EQ(panel().armReach->color, panel().fullColor);
  EXPECT_EQ(panel().hintText->text, CranePanel::kHintHook);
  c.SubHandleSlide->transform().localPosition.y = 34.0f;
  Frames(1);
  EXPECT_NEAR(panel().hookReach->fillAmount, 0.5f, 1e-4f);
  // Folding the arm back short of the catch makes ARM the lever to hold again.
  c.HandleMain->transform().localRotation = engine::Transform::Euler({-90, 0, 0});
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

class EachCraneKind : public CranePanelTest, public ::testing::WithParamInterface<int> {};

// Through the whole crane phase the camera stays well clear of both cars (the one on the hook
// and the level's own) and keeps the truck in front of it.
TEST_P(EachCraneKind, CraneViewKeepsTheCarsAwayFromTheCamera) {
  ReachTheCrane(2, GetParam());
  engine::Transform& cam = g().drv_Cam->transform();
  engine::GameObject& levelCar = *g().ConnectVehiclesObj[1];
  engine::Slider& arm = lever("RotateSlider");
  engine::Slider& hook = lever("MoveSlider");
  float nearest = 1e9f;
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
  }
  EXPECT_TRUE(Hooked());
  EXPECT_GT(nearest, 8.0f);
}

INSTANTIATE_TEST_SUITE_P(DirectAndAnimated, EachCraneKind, ::testing::Values(0, 2));

}  // namespace
}  // namespace game::mission_test
