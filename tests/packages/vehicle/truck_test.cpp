// The truck on the raycast vehicle: standing, driving in both gearboxes, the freeze while the
// body is kinematic, the towed load, and the trucks' differences.
#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "tests/packages/vehicle/truck_fixture.h"

namespace vehicletest {
namespace {

using vehicle::Controls;
using vehicle::DrivingSettings;

// Zero is straight along +z, the way MakeTruck faces a truck, and a quarter turn to +x gives about
// 1.57. The result wraps at half a turn, so it suits only turns shorter than that.
float Heading(const vehicle::VehicleController& t) {
  const glm::vec3 f = t.transform().forward();
  return std::atan2(f.x, f.z);  // radians, positive towards +x
}

TEST_F(TruckTest, RestsOnItsWheelsAndStaysPutWithoutInput) {
  auto& truck = MakeTruck();
  Run(3.0f);
  // The reference pose is taken after three seconds, so the drop onto the suspension does not
  // count as drift in the later comparison.
  const glm::vec3 settled = truck.transform().position();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(motion(truck).wheelOnGround(i)) << "wheel " << i;
  EXPECT_NEAR(settled.y, 0.0f, 0.15f);  // the suspension carries it at its ride height
  Run(10.0f);
  const glm::vec3 later = truck.transform().position();
  EXPECT_LT(glm::length(later - settled), 0.02f);
  EXPECT_NEAR(truck.speed(), 0.0f, 0.01f);
  EXPECT_NEAR(truck.transform().up().y, 1.0f, 1e-3f);
}

class Gearbox : public TruckTest, public ::testing::WithParamInterface<bool> {
 protected:
  // SetUp runs after the fixture's constructor, so this choice survives the reset there, and the
  // destructor's reset keeps it from reaching the next test.
  void SetUp() override { DrivingSettings::useAutomaticGear = GetParam(); }
};

TEST_P(Gearbox, ThrottleDrivesForwardAndBrakeAtAStandstillReverses) {
  auto& truck = MakeTruck();
  Run(1.0f);
  Drive(truck, Throttle(), 3.0f);
  EXPECT_GT(truck.transform().position().z, 4.0f);
  EXPECT_GT(truck.speed(), 3.0f);
  EXPECT_GE(truck.gear(), 1);
  EXPECT_GT(truck.rpm(), motion(truck).tuning().idleRpm);

  // The first truck keeps its throttle input and drives on, so the second one gets its own lane 20
  // m to the side.
  auto& other = MakeTruck({}, {20, 0, 0});
  Run(1.0f);
  // From a standstill the brake control alone has to select gear -1 and push the truck back; no
  // gear is shifted by hand, even in the manual run.
  Drive(other, Brake(), 3.0f);
  EXPECT_LT(other.transform().position().z, -2.0f);
  EXPECT_LT(other.speed(), -1.0f);
  EXPECT_EQ(other.gear(), -1);
  EXPECT_NEAR(other.transform().position().x, 20.0f, 0.3f);
}

TEST_P(Gearbox, SteersTheWayItIsAsked) {
  // Both trucks live in the same world, so they start 80 m apart and turn away from each other.
  // Multiplying by steer folds left and right into one check: for steer -1 the start is x = -40,
  // and the truck must end below x = -41.
  for (float steer : {1.0f, -1.0f}) {
    auto& truck = MakeTruck({}, {steer * 40.0f, 0, 0});
    Run(1.0f);
    Drive(truck, Throttle(0.6f, steer), 4.0f);
    EXPECT_GT(Heading(truck) * steer, 0.3f) << "steer " << steer;
    EXPECT_GT((truck.transform().position().x - steer * 40.0f) * steer, 1.0f) << "steer " << steer;
    EXPECT_GT(truck.state().steerAngle * steer, 0.0f);
  }
}

TEST_P(Gearbox, BrakeStopsItQuicklyWithoutRollingBack) {
  auto& truck = MakeTruck();
  Run(1.0f);
  Drive(truck, Throttle(), 5.0f);
  const float before = truck.speed();
  ASSERT_GT(before, 6.0f);
  const float z = truck.transform().position().z;
  // Should the truck never slow down, DriveUntil returns 7 s, which the next check rejects at
  // ordinary speeds. For a start at 8 m/s the time allowed is 8 / 4 = 2 s.
  const float t = DriveUntil(truck, Brake(), 6.0f, [&] { return truck.speed() < 0.5f; });
  EXPECT_LT(t, before / 4.0f);  // better than 4 m/s² on average
  EXPECT_GT(truck.transform().position().z, z);
  // Let go at the stop: the parked truck holds.
  Drive(truck, Controls{}, 3.0f);
  EXPECT_NEAR(truck.speed(), 0.0f, 0.05f);
}

TEST_P(Gearbox, HandbrakeStopsAndHolds) {
  auto& truck = MakeTruck();
  Run(1.0f);
  Drive(truck, Throttle(), 4.0f);
  ASSERT_GT(truck.speed(), 5.0f);
  // The fourth control is the handbrake. Unlike the brake control, holding it at a standstill must
  // not put the truck into reverse, which the gear check below confirms.
  Drive(truck, Controls{0, 0, 0, 1}, 4.0f);
  EXPECT_NEAR(truck.speed(), 0.0f, 0.1f);
  EXPECT_EQ(truck.gear() >= 1, true);
}

// The generator turns the bool into a readable suffix, so a failure names the gearbox it happened
// in.
INSTANTIATE_TEST_SUITE_P(Both, Gearbox, ::testing::Values(true, false), [](const ::testing::TestParamInfo<bool>& p) {
  return std::string(p.param ? "Automatic" : "Manual");
});

TEST_F(TruckTest, AutomaticGearboxShiftsUpAndKeepsToTopSpeed) {
  vehicle::VehicleTuning tuning;
  tuning.topSpeed = 15.0f;
  auto& truck = MakeTruck(tuning);
  Run(1.0f);
  float fastest = 0.0f;
  int highest = 1;
  truck.input = Throttle();
  // 1500 steps of 0.02 s make 30 s of full throttle. Speed and gear are sampled after each step,
  // so a short overshoot counts even if the truck settles later; the peak must lie between 14 and
  // 15.5 m/s.
  for (int i = 0; i < 1500; ++i) {
    Run(kDt);
    fastest = std::max(fastest, truck.speed());
    highest = std::max(highest, truck.gear());
  }
  EXPECT_LE(fastest, tuning.topSpeed + 0.5f);
  EXPECT_GT(fastest, tuning.topSpeed - 1.0f);
  EXPECT_GE(highest, 3);
}

TEST_F(TruckTest, ManualGearboxHoldsItsGearUntilShifted) {
  DrivingSettings::useAutomaticGear = false;
  vehicle::VehicleTuning tuning;
  auto& truck = MakeTruck(tuning);
  Run(1.0f);
  Drive(truck, Throttle(), 12.0f);
  EXPECT_EQ(truck.gear(), 1);
  // First gear runs into the limiter: wheel speed at maxRpm through first gear.
  const float limit =
      tuning.maxRpm / (tuning.gears[0] * tuning.finalDrive) / 60.0f * 2.0f * 3.14159265f * tuning.wheelRadius;
  // The limit is engine turns per minute divided by the total gear ratio, turned into wheel turns
  // per second and multiplied by the wheel's circumference. The truck has to sit close under it,
  // which shows that the limiter, and not a lack of power, holds it back.
  EXPECT_LT(truck.speed(), limit + 0.3f);
  EXPECT_GT(truck.speed(), limit - 1.5f);
  // Shifts act at once: two calls in a row move from first to third with no step run in between.
  truck.GearUp();
  truck.GearUp();
  EXPECT_EQ(truck.gear(), 3);
  Drive(truck, Throttle(), 10.0f);
  EXPECT_GT(truck.speed(), limit + 3.0f);
  truck.GearDown();
  EXPECT_EQ(truck.gear(), 2);
  // The automatic gearbox ignores the manual controls.
  DrivingSettings::useAutomaticGear = true;
  // Only the setting changed, and the gear stays where the manual box left it because no step runs
  // before the check.
  truck.GearUp();
  EXPECT_EQ(truck.gear(), 2);
}

TEST_F(TruckTest, SteeringLockNarrowsWithSpeed) {
  vehicle::VehicleTuning tuning;
  EXPECT_FLOAT_EQ(vehicle::SteerLimit(tuning, 0.0f), tuning.maxSteerAngle);
  // A negative speed of twice the top speed yields the narrowest angle, so the limit depends on
  // the size of the speed, not its sign, and stops narrowing at top speed.
  EXPECT_FLOAT_EQ(vehicle::SteerLimit(tuning, -tuning.topSpeed * 2), tuning.steerAngleAtTop);
  auto& truck = MakeTruck(tuning);
  Run(1.0f);
  Drive(truck, Throttle(1.0f, 1.0f), 0.5f);
  const float slowAngle = truck.state().steerAngle;
  // Half a second is enough for the wheels to swing to the limit for the current speed, so the
  // angle is compared with that limit and not with the full lock.
  EXPECT_NEAR(slowAngle, vehicle::SteerLimit(tuning, truck.speed()), 1.0f);
  EXPECT_GT(slowAngle, tuning.maxSteerAngle - 5.0f);
  // Inputs persist between runs. Without this line the first truck would keep its throttle and
  // right lock, circling on the +x side where the second truck drives.
  truck.input = Brake();
  auto& fast = MakeTruck(tuning, {40, 0, 0});
  Run(1.0f);
  Drive(fast, Throttle(), 10.0f);
  Drive(fast, Throttle(1.0f, 1.0f), 0.5f);
  // After ten seconds of throttle the second truck is expected to be beyond 8 m/s, so the limit at
  // 8 m/s is an upper bound for its angle, with 0.5 of slack.
  EXPECT_LT(fast.state().steerAngle, vehicle::SteerLimit(tuning, 8.0f) + 0.5f);
  EXPECT_LT(fast.state().steerAngle, slowAngle - 5.0f);
}

TEST_F(TruckTest, FrozenWhileKinematicAndUnfrozenCleanly) {
  auto& truck = MakeTruck();
  Run(1.0f);
  Drive(truck, Throttle(), 3.0f);
  auto* rb = truck.gameObject().GetComponent<engine::Rigidbody>();
  rb->isKinematic = true;
  // One step with the flag set comes before the pose and wheel spin are recorded, so the exact
  // comparisons below start from a truck that is already frozen.
  Run(kDt);
  const glm::vec3 at = truck.transform().position();
  const glm::quat facing = truck.transform().rotation();
  const float spin = motion(truck).wheelRotation(2);
  // Full throttle and steering are applied on purpose: a frozen truck must ignore its controls,
  // not merely coast to a stop.
  Drive(truck, Throttle(1.0f, 1.0f), 3.0f);
  EXPECT_EQ(truck.transform().position(), at);
  EXPECT_EQ(truck.transform().rotation(), facing);
  EXPECT_EQ(motion(truck).wheelRotation(2), spin);
  EXPECT_EQ(truck.speed(), 0.0f);
  EXPECT_EQ(truck.rpm(), 0.0f);

  rb->isKinematic = false;
  Drive(truck, Controls{}, 3.0f);
  // The truck was moving when it was frozen, so any velocity kept through the freeze would carry
  // it further than this once it is released.
  EXPECT_LT(glm::length(truck.transform().position() - at), 0.1f);  // no leftover momentum
  EXPECT_NEAR(truck.speed(), 0.0f, 0.05f);
  Drive(truck, Throttle(), 2.0f);
  EXPECT_GT(truck.speed(), 2.0f);  // and it drives again
}

// The controller names its model when it is the raycast vehicle, whichever model it had before.
TEST_F(TruckTest, TheRaycastVehicleIsKnownAsSuchOnlyWhileItDrives) {
  auto& truck = MakeTruck();
  EXPECT_EQ(truck.bulletMotion(), &motion(truck));
  truck.SetMotionModel(std::make_unique<vehicle::KinematicMotion>());
  EXPECT_EQ(truck.bulletMotion(), nullptr);
  truck.SetMotionModel(nullptr);  // no model: the one there stays
  EXPECT_EQ(truck.bulletMotion(), nullptr);
  truck.SetMotionModel(std::make_unique<vehicle::BulletMotion>(vehicle::VehicleTuning{}));
  // motion() casts without a check, so it may be called only while a BulletMotion is installed, as
  // it is again here.
  EXPECT_EQ(truck.bulletMotion(), &motion(truck));
}

TEST_F(TruckTest, HookedCarMakesItSlowerToAccelerate) {
  auto& empty = MakeTruck();
  auto& towing = MakeTruck({}, {30, 0, 0});
  // Activating the load object is all it takes to hook a car. The controller adds towLoadMass to
  // the body during the steps that follow.
  towing.towLoad->SetActive(true);
  Run(1.0f);
  auto* rb = towing.gameObject().GetComponent<engine::Rigidbody>();
  // 3500 is the mass of the default tuning, which MakeTruck gave the body.
  EXPECT_FLOAT_EQ(rb->mass, 3500.0f + towing.towLoadMass);
  empty.input = Throttle();
  towing.input = Throttle();
  Run(4.0f);
  EXPECT_GT(empty.speed(), towing.speed() * 1.15f);
  EXPECT_GT(towing.speed(), 1.0f);
  // Unhooked, the truck is back to its own weight.
  towing.towLoad->SetActive(false);
  // The mass is not restored by SetActive itself but while the simulation runs, so a couple of
  // steps must pass first.
  Run(kDt * 2);
  EXPECT_FLOAT_EQ(rb->mass, 3500.0f);
}

TEST_F(TruckTest, RatingsSetTheTrucksApart) {
  // The garage's bars of the starter truck and of the fastest one.
  const vehicle::VehicleTuning slow = vehicle::TuningFromRatings(0.3f, 0.5f, 0.6f, 0.4f);
  const vehicle::VehicleTuning quick = vehicle::TuningFromRatings(0.8f, 0.9f, 0.6f, 0.6f);
  EXPECT_GT(quick.topSpeed, slow.topSpeed);
  EXPECT_GT(quick.frictionSlip, slow.frictionSlip);
  // Only the third rating differs between the two calls, so it alone widens the steering.
  EXPECT_GT(vehicle::TuningFromRatings(0, 0, 1, 0).maxSteerAngle, vehicle::TuningFromRatings(0, 0, 0, 0).maxSteerAngle);
  // Ratings outside 0 to 1 give the same top speed as the nearer end, and NaN the same as 0: -3
  // and NaN become 0, and 2 becomes 1.
  EXPECT_FLOAT_EQ(vehicle::TuningFromRatings(-3, NAN, 2, 0.5f).topSpeed,
                  vehicle::TuningFromRatings(0, 0, 1, 0.5f).topSpeed);
  auto& a = MakeTruck(slow);
  auto& b = MakeTruck(quick, {30, 0, 0});
  Run(1.0f);
  a.input = Throttle();
  b.input = Throttle();
  Run(5.0f);
  EXPECT_GT(b.transform().position().z, a.transform().position().z + 2.0f);
}

TEST_F(TruckTest, WheelModelsSitOnTheGroundTurnAndRoll) {
  auto& truck = MakeTruck();
  std::array<engine::Transform*, 4> wheels{};
  for (auto& w : wheels) w = &scene().CreateObject("Wheel", &truck.transform()).transform();
  // The motion model writes the poses of these transforms from now on. Indices follow the wheel
  // order, where 0 is a front wheel and 2 a rear one.
  motion(truck).SetWheelVisuals(wheels);
  Run(2.0f);
  const float r = motion(truck).tuning().wheelRadius;
  // The ground is at y = 0, so a wheel that touches it has its centre one radius up.
  for (engine::Transform* w : wheels) EXPECT_NEAR(w->position().y, r, 0.03f);
  Drive(truck, Throttle(0.5f, 1.0f), 0.5f);
  const glm::vec3 front = wheels[0]->localRotation() * glm::vec3(0, 0, 1);
  // Roll is read from the wheel's own up direction, which leans towards +z only during the first
  // half of a turn. A longer or harder drive before this point could bring it round to the other
  // side.
  const glm::vec3 rear = wheels[2]->localRotation() * glm::vec3(0, 1, 0);
  EXPECT_GT(front.x, 0.2f);  // the front wheels point right
  EXPECT_GT(rear.z, 0.0f);   // rolled forwards: the top of the tyre went ahead
  truck.gameObject().GetComponent<engine::Rigidbody>()->isKinematic = true;
  Run(kDt);
  const glm::quat held = wheels[2]->localRotation();
  Drive(truck, Throttle(), 1.0f);
  // Equality is exact because a frozen truck must leave its wheel models untouched, even with the
  // throttle held.
  EXPECT_EQ(wheels[2]->localRotation(), held);
}

// The curve starts at the idle share of peak torque, reaches the peak at peakRpm and falls towards
// torqueAtLimit. At maxRpm it drops straight to zero instead of reaching that last value. NaN
// counts as an engine at zero rpm.
TEST(EngineTorque, RisesToItsPeakAndDiesAtTheLimiter) {
  vehicle::VehicleTuning s;
  EXPECT_FLOAT_EQ(vehicle::EngineTorque(s, 0.0f), s.peakTorque * s.torqueAtIdle);
  EXPECT_FLOAT_EQ(vehicle::EngineTorque(s, s.peakRpm), s.peakTorque);
  EXPECT_LT(vehicle::EngineTorque(s, (s.peakRpm + s.maxRpm) / 2), s.peakTorque);
  EXPECT_GT(vehicle::EngineTorque(s, (s.peakRpm + s.maxRpm) / 2), s.peakTorque * s.torqueAtLimit);
  EXPECT_EQ(vehicle::EngineTorque(s, s.maxRpm), 0.0f);
  EXPECT_FLOAT_EQ(vehicle::EngineTorque(s, NAN), s.peakTorque * s.torqueAtIdle);
}

}  // namespace
}  // namespace vehicletest

namespace vehicletest {
namespace {

constexpr float kKmh = 1.0f / 3.6f;  // m/s per km/h

/// Trucks across the garage's range of grip (the brakes follow grip), each fast enough to reach
/// 70 km/h on the flat; the last brakes in the manual gearbox.
struct BrakeCase {
  // Becomes the suffix of the test's name, so it must be unique and made of characters GoogleTest
  // accepts there.
  const char* name;
  float grip;
  bool automatic;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const BrakeCase& c, std::ostream* os) { *os << c.name; }

class Brakes : public TruckTest, public ::testing::WithParamInterface<BrakeCase> {};

TEST_P(Brakes, StopFromSeventyInAboutThreeSeconds) {
  DrivingSettings::useAutomaticGear = true;  // reach the speed the same way in both
  // Only the fourth rating, grip, varies between cases. Top speed and acceleration are at their
  // maximum so that 70 km/h is within reach.
  auto& truck = MakeTruck(vehicle::TuningFromRatings(1.0f, 1.0f, 0.6f, GetParam().grip));
  Run(1.0f);
  // A truck that never gets there yields 61, which the assertion below catches before the braking
  // is measured.
  const float reach = DriveUntil(truck, Throttle(), 60.0f, [&] { return truck.speed() >= 70.0f * kKmh; });
  ASSERT_LT(reach, 60.0f) << "never reached 70 km/h";
  // The setting is static and may change under a moving truck, so the manual case brakes in the
  // gear the automatic box had reached.
  DrivingSettings::useAutomaticGear = GetParam().automatic;
  // Game seconds from the brake to a standstill (below 0.05 m/s).
  const float stop = DriveUntil(truck, Brake(), 10.0f, [&] { return truck.speed() < 0.05f; });
  // From 70 km/h, about 19.4 m/s, these bounds mean an average deceleration between roughly 5.6
  // and 7.8 m/s².
  EXPECT_GE(stop, 2.5f);
  EXPECT_LE(stop, 3.5f);
  EXPECT_NEAR(truck.transform().position().x, 0.0f, 0.5f);  // it stops straight
}

INSTANTIATE_TEST_SUITE_P(Grips, Brakes,
                         ::testing::Values(BrakeCase{"LeastGrip", 0.0f, true}, BrakeCase{"MiddleGrip", 0.5f, true},
                                           BrakeCase{"MostGrip", 1.0f, true}, BrakeCase{"ManualGears", 0.3f, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TruckTest, ReversesAtAWalkingPace) {
  // The weakest and the strongest engine the garage's bars give.
  for (float pull : {0.0f, 1.0f}) {
    // The first truck is still reversing when the second is made, so the second starts 40 m to the
    // side.
    auto& truck = MakeTruck(vehicle::TuningFromRatings(0.5f, pull, 0.6f, 0.5f), {pull * 40.0f, 0, 0});
    Run(1.0f);
    float fastest = 0.0f;
    truck.input = Brake();
    // 400 steps make 8 s. Speed is negative in reverse, so it is negated before the peak is taken.
    for (int i = 0; i < 400; ++i) {
      Run(kDt);
      fastest = std::max(fastest, -truck.speed());
    }
    EXPECT_EQ(truck.gear(), -1);
    // The peak over the whole run must stay under 8 km/h, while the speed at the end must be at
    // least 6 km/h. Together they show that the truck reaches its reverse pace and holds it
    // without overshooting.
    EXPECT_LE(fastest, 8.0f * kKmh) << "acceleration " << pull;
    EXPECT_GE(-truck.speed(), 6.0f * kKmh) << "acceleration " << pull;
  }
}

}  // namespace
}  // namespace vehicletest
