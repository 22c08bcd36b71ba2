// What a driven truck leaves behind: exhaust at idle, dust on speed, skid marks under hard
// braking that fade and are capped, and sparks from the hit path.
#include <algorithm>

#include "packages/vehicle/TruckEffects.h"
#include "tests/packages/vehicle/truck_fixture.h"

namespace vehicletest {
namespace {

using vehicle::TruckEffects;

/// Dust and exhaust share a set; they differ in colour (dust is warm, exhaust grey).
int DustCount(const TruckEffects& fx) {
  // Reads fx.smoke() without a null check, so the set has to exist before this is called. A grey
  // puff has nearly equal red and blue, and the 0.1 margin keeps it out of the count.
  return static_cast<int>(std::count_if(fx.smoke()->billboards.begin(), fx.smoke()->billboards.end(),
                                        [](const engine::Billboard& b) { return b.color.r > b.color.b + 0.1f; }));
}

class TruckEffectsTest : public TruckTest {
 protected:
  TruckEffects& Effects(vehicle::VehicleController& truck) { return truck.gameObject().AddComponent<TruckEffects>(); }
};

// Three seconds of idling are enough to fill the cap of 5, so the exact count shows both that
// smoke is produced and that the cap holds.
TEST_F(TruckEffectsTest, IdleTruckSmokesAtItsTailpipeWithinTheCapAndTheSmokeClearsWhenItStops) {
  auto& truck = MakeTruck();
  TruckEffects& fx = Effects(truck);
  fx.maxSprites = 5;
  Run(3.0f);
  ASSERT_NE(fx.smoke(), nullptr);
  EXPECT_EQ(fx.smoke()->billboards.size(), 5u);
  EXPECT_EQ(DustCount(fx), 0);
  // The exhaust position is local to the truck and has to be converted to world space to compare
  // with the sprites.
  const glm::vec3 pipe = truck.transform().TransformPoint(fx.exhaust);
  for (const engine::Billboard& b : fx.smoke()->billboards) {
    EXPECT_LT(glm::length(b.position - pipe), 3.0f);
    EXPECT_GT(b.color.a, 0.0f);
  }
  // Only the controller is disabled. The effects component stays on, so the sprites already out
  // can age and disappear.
  truck.set_enabled(false);
  Run(2.0f);
  EXPECT_TRUE(fx.smoke()->billboards.empty());
}

TEST_F(TruckEffectsTest, DustRisesBehindTheRearWheelsOnlyAboveItsSpeed) {
  auto& truck = MakeTruck();
  TruckEffects& fx = Effects(truck);
  Run(1.0f);
  Drive(truck, Throttle(0.25f), 1.5f);
  // Guards the premise: if the truck were faster than dustSpeed here, the zero count below would
  // test nothing.
  ASSERT_LT(truck.speed(), fx.dustSpeed);
  EXPECT_EQ(DustCount(fx), 0);
  Drive(truck, Throttle(), 5.0f);
  ASSERT_GT(truck.speed(), fx.dustSpeed + 3.0f);
  EXPECT_GT(DustCount(fx), 5);
  // Behind the rear axle, not in front of the truck.
  for (const engine::Billboard& b : fx.smoke()->billboards) {
    // Measured in the truck's own space, where positive z is forward. Exhaust puffs are in the
    // same set and must pass too.
    EXPECT_LT(truck.transform().InverseTransformPoint(b.position).z, 0.5f);
  }
}

TEST_F(TruckEffectsTest, HardBrakingAtSpeedMarksTheRoadAndTheMarksFadeAway) {
  auto& truck = MakeTruck();
  TruckEffects& fx = Effects(truck);
  Run(1.0f);
  Drive(truck, Throttle(), 4.0f);
  ASSERT_GT(truck.speed(), 8.0f);
  EXPECT_TRUE(fx.skids()->strips.empty());  // rolling on the throttle leaves no marks
  // Where braking starts. The marks may begin up to 3 m behind it, since the rear tyres trail the
  // truck's origin.
  const float braking = truck.transform().position().z;
  Drive(truck, Brake(), 0.8f);
  ASSERT_FALSE(fx.skids()->strips.empty());
  for (const engine::GroundStrip& s : fx.skids()->strips) {
    EXPECT_GE(s.from.z, braking - 3.0f);
    EXPECT_NEAR(s.from.y, 0.0f, 0.2f);  // on the ground
    // Marks up to 0.8 s old are still at full strength, so fading does not begin at once.
    EXPECT_FLOAT_EQ(s.alpha, 1.0f);
  }
  // Strips are stored oldest first, so front() is the one that must have begun to fade.
  Drive(truck, {}, fx.skidLifetime * 0.8f);
  ASSERT_FALSE(fx.skids()->strips.empty());
  EXPECT_LT(fx.skids()->strips.front().alpha, 1.0f);
  // Together with the coasting this makes 1.1 lifetimes since the brake was released, so even the
  // newest braking mark has expired.
  Run(fx.skidLifetime * 0.3f);
  EXPECT_TRUE(fx.skids()->strips.empty());
}

TEST_F(TruckEffectsTest, SkidMarksAreCappedOldestFirst) {
  auto& truck = MakeTruck();
  TruckEffects& fx = Effects(truck);
  fx.maxSkids = 6;
  Run(1.0f);
  Drive(truck, Throttle(), 4.0f);
  Drive(truck, Brake(), 1.0f);
  ASSERT_EQ(fx.skids()->strips.size(), 6u);
  // The newest are kept: the last strip ends where the truck's tyres are now.
  const float lastZ = fx.skids()->strips.back().to.z;
  // Contacts are local to the truck too. Had the cap refused new strips instead of dropping old
  // ones, the last strip would lie far behind the tyre.
  EXPECT_NEAR(lastZ, truck.transform().TransformPoint(fx.contacts[2]).z, 1.0f);
}

// One hit: the tag of the object struck, the relative speed along z, and whether sparks are
// expected.
struct HitCase {
  const char* tag;
  float speed;
  bool sparks;
};
class SparkTest : public TruckEffectsTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(SparkTest, AHitOnAnObstacleThrowsSparksFromTheContactPoint) {
  auto& truck = MakeTruck();
  TruckEffects& fx = Effects(truck);
  // The hit component sits on the Body child while the effects are on the truck itself, so the
  // link between them is set by hand.
  engine::GameObject& body = truck.transform().Find("Body")->gameObject();
  auto& hits = body.AddComponent<vehicle::ImpactSparks>();
  hits.effects = &fx;
  Run(0.5f);
  engine::GameObject& wall = scene().CreateObject("Wall");
  wall.tag = GetParam().tag;
  // The collision is built by hand and passed straight to the handler, so the result does not
  // depend on the physics step.
  engine::Collision c;
  c.gameObject = &wall;
  c.point = {0.5f, 1.0f, 3.4f};
  c.relativeVelocity = {0, 0, GetParam().speed};
  hits.OnCollisionEnter(c);
  // Checked for every case: the spark set has to exist even when the hit throws nothing.
  ASSERT_NE(fx.sparks(), nullptr);
  EXPECT_EQ(fx.sparks()->glow, true);
  if (!GetParam().sparks) {
    EXPECT_TRUE(fx.sparks()->billboards.empty());
    return;
  }
  ASSERT_GE(fx.sparks()->billboards.size(), 6u);
  // No frame has run since the hit, so each spark is still at the contact point; 0.1 s later each
  // must have flown off.
  for (const engine::Billboard& b : fx.sparks()->billboards) EXPECT_LT(glm::length(b.position - c.point), 1e-4f);
  Run(0.1f);
  for (const engine::Billboard& b : fx.sparks()->billboards) EXPECT_GT(glm::length(b.position - c.point), 0.05f);
  Run(1.0f);  // a short burst
  EXPECT_TRUE(fx.sparks()->billboards.empty());
}

// The second case changes only the speed and the third only the tag, so each condition is shown to
// be needed by itself.
INSTANTIATE_TEST_SUITE_P(Hits, SparkTest,
                         ::testing::Values(HitCase{"Hardle", 8.0f, true}, HitCase{"Hardle", 0.5f, false},
                                           HitCase{"Untagged", 8.0f, false}));

TEST_F(TruckEffectsTest, HarderHitsThrowMoreSparks) {
  auto& truck = MakeTruck();
  TruckEffects& fx = Effects(truck);
  Run(0.5f);
  fx.Sparks({0, 1, 3}, 2.0f);
  const std::size_t soft = fx.sparks()->billboards.size();
  // Emptied so that the second count holds the hard hit's sparks alone.
  fx.sparks()->billboards.clear();
  Run(0.02f);
  fx.Sparks({0, 1, 3}, 10.0f);
  EXPECT_GT(fx.sparks()->billboards.size(), soft);
}

}  // namespace
}  // namespace vehicletest
