// The crane handlers: levers with their dead zones, the move lever's unlock, the hook
// completion, the dummy car choice, the arc of the slide and the visual follower.

#include <cmath>
#include <cstring>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/PhysicsComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/garage/CraneAnimation.h"
#include "game/garage/CraneMotion.h"
#include "game/garage/NewToeTruckHandler.h"
#include "game/garage/ToeTruckHandleControl.h"
#include "game/garage/TowTruckSecondController.h"
#include "packages/vehicle/ChaseCamera.h"
#include "tests/game/mission/MissionFixture.h"

namespace game::mission_test {
namespace {

// Checks the tow crane from its interpolation maths up to a car hooked in a running mission. The
// first tests call the constants and the free functions alone; the rest boot a level, enter the
// crane phase, set lever values, step frames and read back the result. ToeTruckHandleControl turns
// and slides transforms, while NewToeTruckHandler drives the animator parameters crane_pivot and
// crane_in. With both, the arm has to come round before the move lever unlocks, and completion
// activates the level's final parking object and disables the handler. Tests that start a host of
// their own reset the static state first.
TEST(CraneConstants, SlidePositionsAreTheSinglePrecisionValues) {
  EXPECT_EQ(ToeTruckHandleControl::kStartPos.x, 9.00593281f);
  EXPECT_EQ(ToeTruckHandleControl::kStartPos.z, -4.93603515625f);
  // 4.93603515625 is 4 + 1917/2048, which a float holds exactly, so widening the constant to
  // double must give the literal with no rounding error.
  EXPECT_EQ(static_cast<double>(ToeTruckHandleControl::kStartPos.z), -4.93603515625);
  EXPECT_EQ(ToeTruckHandleControl::kEndPos.y, 70.0f);
  EXPECT_EQ(TowTruckSecondController::kEndPos.y, 74.0f);
}

TEST(CraneMotion, VectorSlerpFollowsAnArc) {
  const glm::vec3 a{1, 0, 0}, b{0, 2, 0};
  const glm::vec3 mid = crane::SlerpVector(a, b, 0.5f);
  // Direction and length are interpolated separately: lengths 1 and 2 give 1.5 halfway, so mid is
  // about (1.06, 1.06, 0).
  EXPECT_NEAR(glm::length(mid), 1.5f, 1e-5f);
  EXPECT_NEAR(mid.x, mid.y, 1e-5f);  // halfway round: 45 degrees
  EXPECT_NEAR(mid.z, 0.0f, 1e-6f);
  const glm::vec3 chord = (a + b) * 0.5f;
  // The straight blend would be (0.5, 1, 0), about 0.56 away from mid, so a plain lerp fails here.
  EXPECT_GT(glm::length(mid - chord), 0.1f);
  // t is clamped to 0..1.
  EXPECT_NEAR(glm::distance(crane::SlerpVector(a, b, 2.0f), b), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(crane::SlerpVector(a, b, -1.0f), a), 0.0f, 1e-5f);
  // Parallel vectors only change length; opposite ones still turn.
  EXPECT_NEAR(glm::distance(crane::SlerpVector(a, a * 3.0f, 0.5f), glm::vec3(2, 0, 0)), 0.0f, 1e-5f);
  // A linear blend of opposite vectors would shrink to zero halfway; turning keeps length 1 and,
  // after 90 degrees, leaves x at 0.
  EXPECT_NEAR(glm::length(crane::SlerpVector(a, -a, 0.5f)), 1.0f, 1e-5f);
  EXPECT_NEAR(crane::SlerpVector(a, -a, 0.5f).x, 0.0f, 1e-5f);
}

TEST(CraneMotion, QuaternionInterpolationsTakeTheShorterArcAndClamp) {
  const glm::quat from = engine::Transform::Euler({0, 0, 0});
  const glm::quat to = engine::Transform::Euler({-100, 0, 0});
  const glm::quat half = crane::Slerp(from, to, 0.5f);
  // A quaternion stores half the angle: halfway to -100 degrees is -50, so x is sin(-25 degrees),
  // about -0.423.
  EXPECT_NEAR(half.x, std::sin(glm::radians(-25.0f)), 1e-5f);
  // -to is the same rotation as to, but its dot product with from is negative (about -0.64).
  // Without a sign flip the blend would go the long way round. The result may come out with either
  // sign, hence the fabs around the dot products.
  const glm::quat flipped = crane::Slerp(from, -to, 0.5f);
  EXPECT_NEAR(std::fabs(glm::dot(flipped, half)), 1.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(glm::dot(crane::Slerp(from, to, 3.0f), to)), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::length(crane::Nlerp(from, to, 0.3f)), 1.0f, 1e-5f);
}

// Fixture for tests in the crane phase. The accessors dereference what they look up without a
// check, so direct() and the helpers built on it need a truck with ToeTruckHandleControl (index 0
// here), and animated() one with NewToeTruckHandler (index 2).
class CraneTest : public MissionTest {
 protected:
  /// Starts level `level` with truck `truckIndex` and goes straight to the crane phase.
  void CranePhase(int level, int truckIndex) {
    // The order matters: the level has to be booted and driving before TaskSetter can switch to
    // the crane, and the frame after it lets the handler start up before a test reads its fields.
    Boot(level, truckIndex);
    StartDriving();
    g().TaskSetter();
    Frames(1);
  }
  ToeTruckHandleControl& direct() { return *selected().GetComponent<ToeTruckHandleControl>(); }
  NewToeTruckHandler& animated() { return *selected().GetComponent<NewToeTruckHandler>(); }
  engine::Transform& arm() { return direct().HandleMain->transform(); }
  engine::Transform& slide() { return direct().SubHandleSlide->transform(); }
  engine::Slider& rotate() { return *direct().RotateSlider; }
  engine::Slider& move() { return *direct().MoveSlider; }
  engine::Animator& animator() { return *selected().GetComponent<engine::Animator>(); }
  // Completion is read from the mission, not from the handler's own flags. Levels count from 1 and
  // the array from 0.
  bool Hooked() { return g().FinalParkingObj[static_cast<std::size_t>(g().currentLevel - 1)]->activeSelf(); }
};

TEST_F(CraneTest, StartUpSetsTheEndsAndTheSpeeds) {
  CranePhase(1, 0);
  auto& c = direct();
  EXPECT_NEAR(std::fabs(glm::dot(c.StartRot, glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
  // The end is -100 degrees about x, so x is sin(-50 degrees), about -0.766. Arm checks below
  // compare this x component, not an angle: more negative means further round.
  EXPECT_NEAR(c.EndRot.x, std::sin(glm::radians(-50.0f)), 1e-5f);
  EXPECT_NEAR(c.EndRot.w, std::cos(glm::radians(-50.0f)), 1e-5f);
  EXPECT_EQ(c.StartPos, ToeTruckHandleControl::kStartPos);
  EXPECT_EQ(c.EndPos, ToeTruckHandleControl::kEndPos);
  EXPECT_FLOAT_EQ(c.SpeedRotate, 0.1f);
  EXPECT_FLOAT_EQ(c.SpeedMove, 0.2f);
  EXPECT_FALSE(c.HandOneTimeCAll);
  EXPECT_FALSE(c.calledonce);
  EXPECT_FALSE(move().interactable);
}

TEST_F(CraneTest, LeversInsideTheDeadZoneMoveNothing) {
  CranePhase(1, 0);
  // 0.4 and 0.6 are the edges of the dead zone and still belong to it; 0.61 below is the first
  // value tried that turns the arm.
  for (float v : {0.4f, 0.5f, 0.6f}) {
    rotate().set_value(v);
    move().set_value(v);
    const glm::quat q = arm().localRotation();
    const glm::vec3 p = slide().localPosition();
    Seconds(2);
    EXPECT_EQ(arm().localRotation(), q) << v;
    EXPECT_EQ(slide().localPosition(), p) << v;
  }
  rotate().set_value(0.61f);
  Seconds(1);
  EXPECT_LT(arm().localRotation().x, -0.001f);
}

TEST_F(CraneTest, MoveLeverUnlocksOnceTheArmIsFarEnoughRound) {
  CranePhase(1, 0);
  engine::GameObject& ready = move().transform().GetChild(3)->gameObject();
  EXPECT_FALSE(ready.activeSelf());
  rotate().set_value(1.0f);
  while (arm().localRotation().x >= -0.64f) Frames(1);
  // The arm has just passed x = -0.64, about 80 degrees, and the lever is still locked. The unlock
  // comes at -0.65, about 81 degrees.
  EXPECT_FALSE(move().interactable);
  while (arm().localRotation().x >= -0.65f) Frames(1);
  // One more frame leaves room for a handler that tests the angle before it turns the arm.
  Frames(1);
  EXPECT_TRUE(move().interactable);
  EXPECT_TRUE(ready.activeSelf());
  EXPECT_TRUE(direct().HandOneTimeCAll);
  // Turning the arm back does not lock the lever again.
  rotate().set_value(0.0f);
  Seconds(10);
  // Confirms that the arm really came back over the threshold; otherwise the next check would
  // prove nothing about the lock.
  EXPECT_GT(arm().localRotation().x, -0.65f);
  EXPECT_TRUE(move().interactable);
}

TEST_F(CraneTest, HookNeedsBothTheArmAndTheSlideInTheSameFrame) {
  CranePhase(1, 0);
  direct().HandOneTimeCAll = true;  // no unlock step in the way
  // -99 degrees gives x of about -0.760, just past the -0.75 that hooking needs, so in the first
  // frames only the slide at 60 holds the hook back.
  arm().set_localRotation(engine::Transform::Euler({-99, 0, 0}));
  slide().set_localPosition({9.005933f, 60, -4.936035f});
  Frames(3);
  EXPECT_FALSE(Hooked());
  // 68.5 is enough: the slide doesn't have to reach its end at 70.
  slide().set_localPosition({9.005933f, 68.5f, -4.936035f});
  Frames(1);
  EXPECT_TRUE(Hooked());
  EXPECT_TRUE(direct().calledonce);
  // Completion switches the handler off, so later frames no longer run it.
  EXPECT_FALSE(direct().enabled());
  EXPECT_TRUE(direct().JointerObj->activeSelf());
  EXPECT_TRUE(direct().Arrow->activeSelf());
  EXPECT_FALSE(direct().DummyJointerObj->activeSelf());
  // The body has to be dynamic again for physics to move the truck with its load.
  EXPECT_FALSE(selected().GetComponent<engine::Rigidbody>()->isKinematic);
  auto* cam = g().drv_Cam->GetComponent<vehicle::ChaseCamera>();
  EXPECT_FLOAT_EQ(cam->distance, 12.0f);
  EXPECT_FLOAT_EQ(cam->height, 5.0f);
}

TEST_F(CraneTest, ArmNearTheEndWithoutTheSlideDoesNotHook) {
  CranePhase(1, 0);
  arm().set_localRotation(engine::Transform::Euler({-96, 0, 0}));  // x about -0.743: short of -0.75
  // 69.5 is further out than the 68.5 that hooks above, which leaves the arm's angle as the one
  // unmet condition.
  slide().set_localPosition({9.005933f, 69.5f, -4.936035f});
  Frames(2);
  EXPECT_FALSE(Hooked());
}

TEST_F(CraneTest, HookCompletesExactlyOnce) {
  CranePhase(1, 0);
  arm().set_localRotation(engine::Transform::Euler({-99, 0, 0}));
  slide().set_localPosition({9.005933f, 69, -4.936035f});
  // HandOneTimeCAll is still false at this point, yet a single frame completes the hook.
  Frames(1);
  ASSERT_TRUE(Hooked());
  // Were the handler to run again with both conditions still true, nothing would repeat.
  g().FinalParkingObj[0]->SetActive(false);
  // The first hook disabled the handler, so it must be enabled by hand to run again; calledonce is
  // still true from that hook.
  direct().set_enabled(true);
  Frames(2);
  EXPECT_FALSE(Hooked());
}

TEST_F(CraneTest, SlideRunsOutAlongAnArc) {
  CranePhase(1, 0);
  direct().HandOneTimeCAll = true;
  move().set_value(1.0f);
  Seconds(3);
  const glm::vec3 p = slide().localPosition(), a = ToeTruckHandleControl::kStartPos, b = ToeTruckHandleControl::kEndPos;
  ASSERT_GT(p.y, 1.0f);
  // The slide has to be caught midway: at either end it would lie on the straight line and the arc
  // check below would fail.
  EXPECT_LT(p.y, 68.0f);
  // Off the straight line from the start to the end, and the length between theirs.
  const glm::vec3 onLine = a + (b - a) * (glm::dot(p - a, b - a) / glm::dot(b - a, b - a));
  // onLine is the foot of the perpendicular from p to the line through both ends, so this distance
  // measures how far the path bulges.
  EXPECT_GT(glm::distance(p, onLine), 0.5f);
  EXPECT_GT(glm::length(p), glm::length(a));
  EXPECT_LT(glm::length(p), glm::length(b));
}

TEST_F(CraneTest, PausedCraneDoesNotMove) {
  CranePhase(1, 0);
  rotate().set_value(1.0f);
  g().PauseButtonClicked();
  const glm::quat q = arm().localRotation();
  Seconds(2);
  EXPECT_EQ(arm().localRotation(), q);
}

TEST_F(CraneTest, ReleaseCentresBothLevers) {
  CranePhase(1, 0);
  rotate().set_value(0.9f);
  move().set_value(0.1f);
  int notified = 0;
  // Added after both levers were set, so the count covers the release alone.
  rotate().onValueChanged.AddListener([&](float) { ++notified; });
  // Letting go of the rotate lever centres the move lever as well, though that one gets no pointer
  // event.
  engine::UiSystem::Of(E()).PointerUp(rotate().gameObject(), {0, 0});
  EXPECT_FLOAT_EQ(rotate().value(), 0.5f);
  EXPECT_FLOAT_EQ(move().value(), 0.5f);
  EXPECT_EQ(notified, 1);
}

TEST_F(CraneTest, DummyCarFollowsTheLevelsCarName) {
  struct Case {
    int level;
    const char* rename;  // nullptr keeps the level's own car
    int shown;           // -1: none
  };
  // The level's own cars show dummies 0, 1 and 2. A name without a dummy shows none, since no
  // index equals -1.
  const Case cases[] = {{1, nullptr, 0}, {2, nullptr, 1}, {3, nullptr, 2}, {1, "BlueVan", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // Each case starts a new host in the same process, so the statics of the one before, such as
    // gamePlayScript::instance, must be cleared first.
    engine::ResetStatics();
    app::AppHost fresh(Options());
    fresh.prefs().SetInt(keys::CurrentLevel, c.level);
    fresh.prefs().SetInt(keys::tutorial, 1);
    ASSERT_TRUE(fresh.Start(std::string("GamePlay")));
    fresh.Frame();
    gamePlayScript& m = *gamePlayScript::instance;
    // The rename has to come before TaskSetter, as the dummy is chosen when the crane starts.
    if (c.rename) m.ConnectVehiclesObj[static_cast<std::size_t>(c.level - 1)]->name = c.rename;
    m.TaskSetter();
    fresh.Frame();
    auto& crane = *vehicleManagerScript::selectedCar->GetComponent<ToeTruckHandleControl>();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(crane.DummyCars[static_cast<std::size_t>(i)]->activeSelf(), i == c.shown) << i;
  }
}

TEST_F(CraneTest, AnimatedCraneParametersAreUnclamped) {
  CranePhase(4, 2);
  auto& c = animated();
  engine::Slider& lever = *c.RotateSlider;
  lever.set_value(1.0f);
  // At full lever crane_pivot grows by about 0.1 a second: 0.99 after 9.9 seconds, 1.01 after
  // 10.1, and the lever unlocks at 1.
  Seconds(9.9);
  EXPECT_FALSE(c.MoveSlider->interactable);
  Seconds(0.2);
  EXPECT_GE(animator().GetFloat("crane_pivot"), 1.0f);
  EXPECT_TRUE(c.MoveSlider->interactable);
  EXPECT_TRUE(c.MoveSlider->transform().GetChild(3)->gameObject().activeSelf());
  Seconds(5);
  EXPECT_NEAR(animator().GetFloat("crane_pivot"), 1.5f, 0.02f);
  EXPECT_FLOAT_EQ(c.TruckRotateValue, animator().GetFloat("crane_pivot"));
  lever.set_value(0.0f);
  // From about 1.51, 4.8 seconds back leaves 1.03 and another 0.4 leaves 0.99. Had the value been
  // held at 1, it would already be near 0.5 here.
  Seconds(4.8);
  EXPECT_GE(animator().GetFloat("crane_pivot"), 1.0f);
  Seconds(0.4);
  EXPECT_LT(animator().GetFloat("crane_pivot"), 1.0f);
  EXPECT_FALSE(Hooked());
}

TEST_F(CraneTest, AnimatedCraneHooksWhenBothParametersAreFull) {
  CranePhase(4, 2);
  auto& c = animated();
  // Written straight to the animator: the handler carries on from the values there, so crane_in
  // needs just 0.05 more to hook.
  animator().SetFloat("crane_pivot", 1.0f);
  animator().SetFloat("crane_in", 0.95f);
  Frames(2);
  EXPECT_FALSE(Hooked());
  c.MoveSlider->set_value(1.0f);
  Seconds(0.6);
  EXPECT_TRUE(Hooked());
  EXPECT_TRUE(c.calledonce);
  EXPECT_FALSE(c.enabled());
  EXPECT_TRUE(c.JointerObj->activeSelf());
  EXPECT_TRUE(c.DummyCars[0]->activeInHierarchy());  // level 4 waits with a YellowCompact
}

TEST_F(CraneTest, LaterTrucksCanHookToo) {
  for (int truckIndex : {3, 4}) {
    SCOPED_TRACE("truck " + std::to_string(truckIndex));
    engine::ResetStatics();
    app::AppHost fresh(Options());
    // The level and the truck are read from the preferences at start, so both are set before
    // Start.
    fresh.prefs().SetInt(keys::CurrentLevel, 5);
    fresh.prefs().SetInt(keys::SelectedCar, truckIndex);
    ASSERT_TRUE(fresh.Start(std::string("GamePlay")));
    fresh.Frame();
    // The crane phase follows the hand-over to the driving view, which shows the crane panel's
    // canvas; the panel starts the animated crane when it shows.
    fresh.engine().scenes().FindObjectOfType<OrderManager>(true)->SkipCall();
    gamePlayScript::instance->OKObjectiveDialouge();
    fresh.Frame();
    gamePlayScript::instance->TaskSetter();
    auto& crane = *vehicleManagerScript::selectedCar->GetComponent<NewToeTruckHandler>();
    crane.RotateSlider->set_value(1.0f);
    // 11 * 60 frames are 11 seconds at 60 frames a second, a margin over the ten or so that
    // crane_pivot takes to reach 1. The move lever comes second because it is locked until then.
    for (int i = 0; i < 11 * 60; ++i) fresh.Frame();
    crane.MoveSlider->set_value(1.0f);
    for (int i = 0; i < 11 * 60; ++i) fresh.Frame();
    EXPECT_TRUE(gamePlayScript::instance->FinalParkingObj[4]->activeSelf());
    EXPECT_FALSE(crane.enabled());
  }
}

/// The dummy car rides on the hook slide of each kind of crane.
struct RideCase {
  int level;
  int truck;  // 0: ToeTruckHandleControl, 2: NewToeTruckHandler
};

// Hides the difference between the two cranes behind common accessors, so one test body drives
// both.
class DummyCarRideTest : public CraneTest, public ::testing::WithParamInterface<RideCase> {
 protected:
  bool animatedCrane() const { return GetParam().truck >= 2; }
  engine::Transform& hookSlide() {
    if (animatedCrane()) return selected().GetComponent<CraneAnimation>()->slide->transform();
    return slide();
  }
  engine::GameObject& car() {
    return animatedCrane() ? *animated().DummyCars[0] : *direct().DummyCars[0];  // both levels: YellowCompact
  }
  engine::Slider& rotateLever() { return animatedCrane() ? *animated().RotateSlider : rotate(); }
  engine::Slider& moveLever() { return animatedCrane() ? *animated().MoveSlider : move(); }
  // Takes a world point into the truck's own space, where the truck's movement drops out. The w of
  // 1 makes the matrix apply its translation too.
  glm::vec3 OnTruck(glm::vec3 world) { return glm::vec3(selected().transform().worldToLocalMatrix() * glm::vec4(world, 1)); }
};

TEST_P(DummyCarRideTest, SlideCarriesTheChosenCarAndTheHookedCarHangsBehind) {
  CranePhase(GetParam().level, GetParam().truck);
  ASSERT_TRUE(car().activeInHierarchy());  // chosen at start-up, on show from then on
  EXPECT_EQ(car().transform().parent(), &hookSlide());

  // With the arm still upright, running the slide out lifts the car by the slide's own rise.
  if (!animatedCrane()) direct().HandOneTimeCAll = true;  // the lever unlocked, the arm left as it is
  const glm::vec3 car0 = OnTruck(car().transform().position()), slide0 = OnTruck(hookSlide().position());
  moveLever().set_value(1.0f);
  Seconds(2);
  // Centring the lever stops the slide, so the car and the slide are compared at rest.
  moveLever().set_value(0.5f);
  const glm::vec3 lift = OnTruck(car().transform().position()) - car0;
  EXPECT_GT(lift.y, 0.2f);
  // Equal displacement as vectors, not just equal height, shows that the car moves rigidly with
  // the slide.
  EXPECT_NEAR(glm::distance(lift, OnTruck(hookSlide().position()) - slide0), 0.0f, 1e-3f);
  if (animatedCrane()) {
    // Rewinds the slide for the full sequence below. The animated crane is set back through its
    // parameter, the other through its transform and its unlock flag, so the lever must be earned
    // again.
    animator().SetFloat("crane_in", 0.0f);
  } else {
    slide().set_localPosition(ToeTruckHandleControl::kStartPos);
    direct().HandOneTimeCAll = false;
  }
  Frames(1);

  // The real sequence: the arm turned round, then the slide run out until the car is hooked.
  rotateLever().set_value(1.0f);
  // For the transform-driven crane an unlocked lever isn't enough: it frees at x = -0.65, but
  // hooking needs -0.75, so the arm turns on to -0.76. The limit of 3600 frames makes a stuck
  // crane fail the assertion after the loop instead of hanging the test.
  for (int i = 0; i < 60 * 60 && !(moveLever().interactable && (animatedCrane() || arm().localRotation().x < -0.76f));
       ++i) {
    Frames(1);
  }
  rotateLever().set_value(0.5f);
  ASSERT_TRUE(moveLever().interactable);
  const glm::vec3 before = car().transform().position();
  moveLever().set_value(1.0f);
  for (int i = 0; i < 60 * 60 && !Hooked(); ++i) Frames(1);
  ASSERT_TRUE(Hooked());
  EXPECT_GT(glm::distance(car().transform().position(), before), 1.0f);  // carried out with the slide

  // Hooked: the car hangs behind the truck, nose up at the hook, and goes where the truck goes.
  const glm::vec3 hung = OnTruck(car().transform().position());
  EXPECT_NEAR(hung.x, 0.0f, 0.1f);  // the slide's arc ends a little off its end point
  EXPECT_NEAR(hung.y, 0.95f, 0.3f);
  EXPECT_NEAR(hung.z, -4.9f, 0.3f);
  EXPECT_TRUE(car().activeInHierarchy());
  // The truck is moved directly by its transform; the car's place in truck space must stay the
  // same if it is really attached.
  selected().transform().set_localPosition(selected().transform().localPosition() + glm::vec3(20, 0, 5));
  Seconds(1);
  EXPECT_NEAR(glm::distance(OnTruck(car().transform().position()), hung), 0.0f, 1e-3f);
}

// The generated names end in truck0 and truck2, after the truck index.
INSTANTIATE_TEST_SUITE_P(BothCranes, DummyCarRideTest, ::testing::Values(RideCase{1, 0}, RideCase{4, 2}),
                         [](const auto& p) { return "truck" + std::to_string(p.param.truck); });

TEST_F(CraneTest, VisualFollowerMovesOnlyWhileItsObjectIsActive) {
  CranePhase(1, 1);
  // The true argument lets the search find the follower even on an inactive object.
  auto& follower = *selected().GetComponentInChildren<TowTruckSecondController>(true);
  engine::Transform& secondArm = follower.HandleRotatorObj->transform();
  // 0.55 lies inside the handler's 0.4 to 0.6 dead zone, so movement here is the follower's own.
  follower.RotateSlider->set_value(0.55f);  // no dead zone for the follower
  Seconds(1);
  EXPECT_LT(secondArm.localRotation().x, -0.001f);

  follower.gameObject().SetActive(false);
  const glm::quat q = secondArm.localRotation();
  // Called by hand because the engine wouldn't update an inactive object; the follower has to
  // check for itself.
  follower.Update();
  EXPECT_EQ(secondArm.localRotation(), q);
  // The lever reset obeys the same condition: ignored while inactive, it centres the lever once
  // the object is active again.
  follower.SliderValueReset2();
  EXPECT_FLOAT_EQ(follower.RotateSlider->value(), 0.55f);
  follower.gameObject().SetActive(true);
  follower.SliderValueReset2();
  EXPECT_FLOAT_EQ(follower.RotateSlider->value(), 0.5f);
}

}  // namespace
}  // namespace game::mission_test
