// The parking check and the two task steps: the first spot hands over to the crane, the
// final spot completes the mission.

#include <gtest/gtest.h>

#include "engine/core/PhysicsComponents.h"
#include "engine/core/Engine.h"
#include "game/garage/NewToeTruckHandler.h"
#include "game/garage/ToeTruckHandleControl.h"
#include "game/mission/TriggerCheck.h"
#include "game/mission/parkingScript.h"
#include "packages/vehicle/DashboardDisplay.h"
#include "tests/game/mission/MissionFixture.h"

namespace game::mission_test {
namespace {

using Display = vehicle::DashboardDisplay::DisplayType;

// Fixture that tests parking without driving: the tests call the trigger callbacks themselves on
// the selected truck's two components. In these tests rear contact fills the bar in the first
// spot, while body contact fills it in the final one.
class ParkingTest : public MissionTest {
 protected:
  // Sets body and rear, which stay null until this has run. They belong to the selected truck, so
  // the lookup has to follow Boot.
  void Drive(int level, int truckIndex = 0) {
    Boot(level, truckIndex);
    StartDriving();
    body = &On<parkingScript>(selected());
    rear = &On<TriggerCheck>(selected());
  }

  // Makes a bare collider whose tag tells the scripts which spot was touched. The truck never has
  // to reach it, since the tests pass it straight to the callbacks.
  engine::Collider& Zone(const char* tag) {
    engine::GameObject& o = E().scenes().activeScene()->CreateObject(std::string("zone:") + tag);
    o.tag = tag;
    return o.AddComponent<engine::Collider>();
  }

  float Bar() const { return body->parkingImg->fillAmount; }
  bool Frozen() { return selected().GetComponent<engine::Rigidbody>()->isKinematic; }
  Display Dashboard() { return g().TowTruckDiveControl->GetComponent<vehicle::DashboardDisplay>()->displayType; }

  parkingScript* body = nullptr;
  TriggerCheck* rear = nullptr;
};

TEST_F(ParkingTest, FullBarInTheFirstSpotHandsOverToTheCrane) {
  Drive(2);
  engine::Collider& spot = Zone("startPosition");
  rear->OnTriggerEnter(spot);
  // The bar gains a hundredth per frame, so 90 frames give 0.9, with two frames of tolerance.
  // Twelve more make 102, past the end, and the bar must stop at exactly 1.
  Frames(90);
  EXPECT_NEAR(Bar(), 0.9f, 0.02f);
  Frames(12);
  EXPECT_FLOAT_EQ(Bar(), 1.0f);
  EXPECT_FALSE(parkingScript::isParking);
  // A full bar ends the parking check at once, but the crane controls wait about another second.
  EXPECT_FALSE(g().TowTruckBackControl->activeSelf());

  Seconds(1.05);
  EXPECT_TRUE(Frozen());
  EXPECT_FLOAT_EQ(Bar(), 0.0f);
  EXPECT_EQ(Dashboard(), Display::Off);
  EXPECT_TRUE(g().TowTruckBackControl->activeSelf());
  // The per-level arrays start at zero, so level 2 uses entry 1.
  EXPECT_FALSE(g().FirstParkingObj[1]->activeSelf());
  EXPECT_FALSE(body->reverseParkingObj->activeSelf());
  EXPECT_TRUE(selected().GetComponent<ToeTruckHandleControl>()->enabled());
}

TEST_F(ParkingTest, LeavingTheFirstSpotEmptiesTheBar) {
  Drive(2);
  engine::Collider& spot = Zone("startPosition");
  rear->OnTriggerEnter(spot);
  // Half a bar is enough to show that leaving resets it. The three seconds afterwards would reveal
  // a fill that carried on or a hand-over still pending.
  Frames(50);
  rear->OnTriggerExit(spot);
  EXPECT_FLOAT_EQ(Bar(), 0.0f);
  Seconds(3);
  EXPECT_FLOAT_EQ(Bar(), 0.0f);
  EXPECT_FALSE(g().TowTruckBackControl->activeSelf());
  EXPECT_FALSE(Frozen());
}

TEST_F(ParkingTest, BodyContactWithTheFirstSpotOnlyHints) {
  Drive(2);
  engine::Collider& spot = Zone("startPosition");
  body->OnTriggerEnter(spot);
  EXPECT_TRUE(body->ReverseText->gameObject().activeSelf());
  EXPECT_EQ(body->ReverseText->text, "Park in reverse");
  // The hint lasts about two seconds: it is still up at 1.9 and gone by 2.1. The bar stays empty
  // because body contact doesn't count as parking in this spot.
  Seconds(1.9);
  EXPECT_TRUE(body->ReverseText->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(Bar(), 0.0f);
  Seconds(0.2);
  EXPECT_FALSE(body->ReverseText->gameObject().activeSelf());
}

TEST_F(ParkingTest, BarFillsPerFrameEvenWhilePaused) {
  Drive(2);
  rear->OnTriggerEnter(Zone("startPosition"));
  g().PauseButtonClicked();
  // The fill goes by frames rather than time, so it reaches a half after 50 frames even while
  // paused. Sixty more take it past full.
  Frames(50);
  EXPECT_NEAR(Bar(), 0.5f, 0.011f);
  Frames(60);
  EXPECT_FLOAT_EQ(Bar(), 1.0f);
  Seconds(3);
  EXPECT_FALSE(g().TowTruckBackControl->activeSelf()) << "the crane waits for game time";
  g().ResumeButtonClicked();
  // The one-second wait for the crane starts to run down once the game resumes.
  Seconds(1.1);
  EXPECT_TRUE(g().TowTruckBackControl->activeSelf());
}

// Truck 2 has no ToeTruckHandleControl, so code for the crane phase has to cope with a null
// lookup. Its crane is run by NewToeTruckHandler instead.
TEST_F(ParkingTest, CranePhaseEnablesNoHandlerOnTruckTwo) {
  Drive(4, 2);
  rear->OnTriggerEnter(Zone("startPosition"));
  Frames(102);
  Seconds(1.1);
  EXPECT_TRUE(g().TowTruckBackControl->activeSelf());
  EXPECT_EQ(selected().GetComponent<ToeTruckHandleControl>(), nullptr);
  // The crane panel starts the animator-driven crane when it shows; the delivery step stops it.
  auto* crane = selected().GetComponent<NewToeTruckHandler>();
  ASSERT_NE(crane, nullptr);
  EXPECT_TRUE(crane->enabled());
  g().ActiveTaskObj();
  EXPECT_FALSE(crane->enabled());
}

TEST_F(ParkingTest, DeliveryStepShowsTheFinalSpotAndHidesTheCarAndFirstSpot) {
  Drive(7);
  // The steps are called in mission order: TaskSetter begins the crane phase, then ActiveTaskObj
  // begins the delivery. Level 7 uses entry 6 of each array.
  g().TaskSetter();
  g().ActiveTaskObj();
  EXPECT_TRUE(g().FinalParkingObj[6]->activeSelf());
  EXPECT_FALSE(g().ConnectVehiclesObj[6]->activeSelf());
  // The first spot is hidden through its parent, so the check reads the parent's own active flag.
  EXPECT_FALSE(g().FirstParkingObj[6]->transform().parent()->gameObject().activeSelf());
  EXPECT_FALSE(selected().GetComponent<ToeTruckHandleControl>()->enabled());
  EXPECT_EQ(Dashboard(), Display::Full);
  EXPECT_FALSE(g().TowTruckBackControl->activeSelf());
}

TEST_F(ParkingTest, FullBarInTheFinalSpotCompletesTheMission) {
  Drive(3);
  body->OnTriggerEnter(Zone("endPosition"));
  EXPECT_TRUE(body->FinalParking);
  // 101 frames fill the bar, yet the outcome isn't stored at that moment. It follows about a tenth
  // of a second later, together with the change to the result scene.
  Frames(101);
  EXPECT_FLOAT_EQ(Bar(), 1.0f);
  EXPECT_NE(prefs().GetString(keys::LevelCompletion), "LevelCompleted");
  Seconds(0.15);
  EXPECT_EQ(prefs().GetString(keys::LevelCompletion), "LevelCompleted");
  EXPECT_EQ(ActiveScene(), "Complete_Failed");
}

TEST_F(ParkingTest, FinalTaskFreezesTheTruckAndHidesTheBar) {
  Drive(3);
  body->OnTriggerEnter(Zone("endPosition"));
  Frames(101);
  // Calling the final step directly skips the short delay, so the truck and bar can be examined
  // before the result scene replaces them.
  body->gameComp();
  EXPECT_TRUE(Frozen());
  EXPECT_FALSE(parkingScript::isParking);
  EXPECT_FALSE(body->parkingImg->gameObject().activeSelf());
  EXPECT_EQ(prefs().GetString(keys::LevelCompletion), "LevelCompleted");
}

TEST_F(ParkingTest, LeavingTheFinalSpotWithinTheLastTenthCompletesNothing) {
  Drive(3);
  engine::Collider& spot = Zone("endPosition");
  body->OnTriggerEnter(spot);
  Frames(101);
  // The bar is already full here, but the completion is still waiting out its tenth of a second.
  // Leaving must cancel it, so no outcome key may exist even half a second later.
  body->OnTriggerExit(spot);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(Bar(), 0.0f);
  EXPECT_FALSE(body->FinalParking);
  EXPECT_FALSE(prefs().HasKey(keys::LevelCompletion));
  EXPECT_EQ(ActiveScene(), "GamePlay");
}

}  // namespace
}  // namespace game::mission_test
