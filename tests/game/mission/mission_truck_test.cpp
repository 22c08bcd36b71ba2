// The five trucks in the mission scene with the physics world the app installs: each stands on
// the ground at the level's start and stays there with no input, and the dashboard's pedal
// drives the selected one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/AppHost.h"
#include "engine/core/PhysicsComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/mission/OrderManager.h"
#include "game/mission/gamePlayScript.h"
#include "game/mission/vehicleManagerScript.h"
#include "game/shell/PrefKeys.h"
#include "packages/vehicle/BulletMotion.h"
#include "packages/vehicle/DashboardDisplay.h"
#include "packages/vehicle/VehicleController.h"

namespace vehicletest {
namespace {

// The parameter is the truck's index, which goes into the SelectedCar pref and into the expected
// object name. Members are built before the constructor body, so the host already exists when the
// statics are reset, but no scene has been started yet.
class MissionTruck : public ::testing::TestWithParam<int> {
 protected:
  MissionTruck() { engine::ResetStatics(); }

  // Prefs go in before Start because the scene takes its level and truck from them. The call is
  // then skipped and the objective dialogue confirmed, with a frame after each step so the scene
  // can act on it. Truck queries depend on this having run.
  void Boot(int level, int truck) {
    host.prefs().SetInt(game::keys::CurrentLevel, level);
    host.prefs().SetInt(game::keys::SelectedCar, truck);
    host.prefs().SetInt(game::keys::tutorial, 1);
    ASSERT_TRUE(host.Start(std::string("GamePlay")));
    host.Frame();
    host.engine().scenes().FindObjectOfType<game::OrderManager>(true)->SkipCall();
    host.Frame();
    game::gamePlayScript::instance->OKObjectiveDialouge();
    host.Frame();
  }
  // Half a frame is added before the cast so a product just below a whole number doesn't lose a
  // frame: 2.0 s gives 120.5, cut to 120 frames. The 60 must match the fps option below.
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) host.Frame();
  }
  engine::GameObject& selected() { return *game::vehicleManagerScript::selectedCar; }

  app::AppHost host{[] {
    app::AppOptions o;
    o.fps = 60;
    return o;
  }()};
};

TEST_P(MissionTruck, StandsOnTheGroundAndStaysPutWithoutInput) {
  Boot(1, GetParam());
  ASSERT_NE(engine::PhysicsWorld::Of(host.engine()), nullptr);
  engine::GameObject& truck = selected();
  ASSERT_EQ(truck.name, "playerCars_" + std::to_string(GetParam()));
  auto* rb = truck.GetComponent<engine::Rigidbody>();
  ASSERT_FALSE(rb->isKinematic);  // driving: the body is live
  // The first two seconds let the suspension settle. Drift is then measured over the next eight,
  // so the initial drop doesn't count.
  Seconds(2.0);
  const glm::vec3 settled = truck.transform().position();
  Seconds(8.0);
  const glm::vec3 later = truck.transform().position();
  EXPECT_NEAR(later.y, 0.0f, 0.2f);
  EXPECT_LT(glm::length(later - settled), 0.05f);
  // An up vector with y above 0.999 allows a tilt of about 2.5 degrees.
  EXPECT_GT(truck.transform().up().y, 0.999f);
  auto* drive = truck.GetComponent<vehicle::VehicleController>();
  // The cast is unchecked and relies on the app installing the Bullet motion model.
  auto& model = static_cast<vehicle::BulletMotion&>(drive->motionModel());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(model.wheelOnGround(i)) << "wheel " << i;
}

TEST_P(MissionTruck, TheDashboardsPedalDrivesTheSelectedTruck) {
  Boot(1, GetParam());
  engine::GameObject& truck = selected();
  Seconds(1.0);
  auto* drive = truck.GetComponent<vehicle::VehicleController>();
  vehicle::ControlButton* gas = nullptr;
  for (auto& b : drive->dashboard->buttons) {
    if (b && b->axis == vehicle::ControlButton::Axis::Throttle) gas = b.Get();
  }
  ASSERT_NE(gas, nullptr);
  // Start and heading are taken before the pedal goes down, so the dot product counts progress
  // along the original heading. Sideways or backward movement can't satisfy it.
  const glm::vec3 start = truck.transform().position();
  const glm::vec3 ahead = truck.transform().forward();
  gas->OnPointerDown({});
  Seconds(2.0);
  gas->OnPointerUp({});
  EXPECT_GT(glm::dot(truck.transform().position() - start, ahead), 2.0f);
  EXPECT_GT(drive->speed(), 2.0f);
}

// Range excludes its end, so the indices are 0 to 4.
INSTANTIATE_TEST_SUITE_P(EachTruck, MissionTruck, ::testing::Range(0, 5));

}  // namespace
}  // namespace vehicletest
