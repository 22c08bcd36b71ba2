// Rigid bodies: gravity, resting contact, kinematic freezing, forces, drag, centre of mass and
// the write-back of poses and velocities.

#include <cmath>
#include <ostream>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include "tests/engine/physics/physics_fixture.h"

namespace physicstest {
namespace {

using engine::ForceMode;
using engine::GameObject;
using engine::Rigidbody;

/// Semi-implicit Euler from rest: the drop after n fixed steps and the speed reached.
float DropAfter(int n) { return PhysicsTest::kG * PhysicsTest::kDt * PhysicsTest::kDt * n * (n + 1) / 2.0f; }
float SpeedAfter(int n) { return PhysicsTest::kG * PhysicsTest::kDt * n; }

using Bodies = PhysicsTest;

TEST_F(Bodies, FallsUnderGravityAtTheExpectedRate) {
  GameObject& ball = Ball("Ball", {0, 100, 0});
  Steps(50);
  EXPECT_NEAR(ball.transform().position().y, 100.0f - DropAfter(50), 1e-3f);
  EXPECT_NEAR(ball.GetComponent<Rigidbody>()->velocity.y, -SpeedAfter(50), 1e-3f);
  EXPECT_NEAR(ball.transform().position().x, 0.0f, 1e-6f);
}

TEST_F(Bodies, BoxComesToRestOnStaticGround) {
  Ground();
  GameObject& box = Make("Box", {0, 3, 0});
  box.AddComponent<engine::BoxCollider>();
  auto& body = box.AddComponent<Rigidbody>();
  Steps(200);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(glm::length(body.velocity), 0.0f, 0.01f);
  EXPECT_NEAR(std::abs(glm::dot(box.transform().rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-4f);
}

TEST_F(Bodies, ABodyAsleepOnTheGroundFollowsWhatWakesIt) {
  // Asleep, the body is not written back while nothing moves it; each way of waking it must
  // still move its transform.
  Ground();
  GameObject& box = Make("Box", {0, 0.6f, 0});
  box.AddComponent<engine::BoxCollider>();
  auto& body = box.AddComponent<Rigidbody>();
  GameObject& pusher = Make("Pusher", {-3, 0.5f, 0});
  pusher.AddComponent<engine::BoxCollider>();
  pusher.AddComponent<Rigidbody>().isKinematic = true;
  auto asleep = [&] { return world.bulletBody(body)->getActivationState() == ISLAND_SLEEPING; };
  auto sleep = [&] {
    for (int i = 0; i < 300 && !asleep(); ++i) Steps(1);
    ASSERT_TRUE(asleep());
    Steps(5);
  };

  sleep();
  const glm::vec3 rested = box.transform().position();
  EXPECT_NEAR(rested.y, 0.5f, 0.02f);
  body.velocity = {3, 0, 0};  // by game code
  Steps(10);
  EXPECT_GT(box.transform().position().x, rested.x + 0.2f);

  sleep();
  box.transform().set_localPosition({10, 0.5f, 0});  // a teleport
  Steps(1);
  EXPECT_NEAR(box.transform().position().x, 10.0f, 0.01f);

  pusher.transform().set_localPosition({8.4f, 0.5f, 0});
  sleep();
  const float before = box.transform().position().x;
  for (int i = 0; i < 20; ++i) {  // pushed by a kinematic body driven into it at 5 m/s
    pusher.transform().set_localPosition(pusher.transform().localPosition() + glm::vec3(0.1f, 0, 0));
    Steps(1);
  }
  EXPECT_GT(box.transform().position().x, before + 1.0f);
  EXPECT_GT(body.velocity.x, 2.0f);
}

TEST_F(Bodies, KinematicBodyDoesNotFallAndFollowsItsTransform) {
  GameObject& lift = Make("Lift", {0, 5, 0});
  lift.AddComponent<engine::BoxCollider>();
  lift.AddComponent<Rigidbody>().isKinematic = true;
  Steps(20);
  EXPECT_EQ(lift.transform().position(), glm::vec3(0, 5, 0));

  lift.transform().set_localPosition({3, 5, 0});
  Steps(1);
  EXPECT_EQ(lift.transform().position(), glm::vec3(3, 5, 0));
  engine::RaycastHit hit;
  ASSERT_TRUE(world.Raycast({3, 20, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Lift");
  EXPECT_NEAR(hit.distance, 14.5f, 1e-3f);
}

TEST_F(Bodies, FreezingStopsTheBodyAndUnfreezingStartsItFromRest) {
  GameObject& ball = Ball("Ball", {0, 100, 0});
  auto& body = *ball.GetComponent<Rigidbody>();
  Steps(10);
  body.isKinematic = true;
  Steps(1);
  const glm::vec3 frozenAt = ball.transform().position();
  EXPECT_EQ(body.velocity, glm::vec3(0.0f));
  Steps(10);
  EXPECT_EQ(ball.transform().position(), frozenAt);

  body.isKinematic = false;
  Steps(5);
  // Nothing of the earlier fall survives: it falls as if dropped at rest.
  EXPECT_NEAR(body.velocity.y, -SpeedAfter(5), 1e-4f);
  EXPECT_NEAR(ball.transform().position().y, frozenAt.y - DropAfter(5), 1e-4f);
}

TEST_F(Bodies, VelocityAndGravityFlagSetByGameCodeTakeEffect) {
  GameObject& ball = Ball("Ball", {0, 10, 0});
  auto& body = *ball.GetComponent<Rigidbody>();
  body.useGravity = false;
  body.velocity = {1, 0, 0};
  Steps(50);
  EXPECT_NEAR(ball.transform().position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(ball.transform().position().y, 10.0f, 1e-6f);

  body.velocity = glm::vec3(0.0f);
  body.useGravity = true;
  Steps(10);
  EXPECT_NEAR(ball.transform().position().y, 10.0f - DropAfter(10), 1e-4f);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  float expectedSpeed;  // after one step, from a 10 N / m/s² / N·s / m/s push on 2 kg
};
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityByTheirUnitsForOneStepOnly) {
  GameObject& ball = Ball("Ball", {0, 10, 0});
  auto& body = *ball.GetComponent<Rigidbody>();
  body.useGravity = false;
  body.mass = 2.0f;
  Steps(1);
  engine::AddForce(body, {10, 0, 0}, GetParam().mode);
  Steps(1);
  EXPECT_NEAR(body.velocity.x, GetParam().expectedSpeed, 1e-4f);
  Steps(3);  // queued forces do not carry over
  EXPECT_NEAR(body.velocity.x, GetParam().expectedSpeed, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10.0f / 2.0f * 0.02f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10.0f * 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10.0f / 2.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(Bodies, TorqueAboutUpTurnsForwardTowardsRight) {
  GameObject& box = Make("Box", {0, 10, 0});
  box.AddComponent<engine::BoxCollider>();
  auto& body = box.AddComponent<Rigidbody>();
  body.useGravity = false;
  Steps(1);
  engine::AddTorque(body, {0, 1, 0}, ForceMode::VelocityChange);
  Steps(1);
  const float spin = 1.0f / (1.0f + 0.05f * kDt);  // default angular drag 0.05
  EXPECT_NEAR(body.angularVelocity.y, spin, 1e-4f);
  // The written rotation is the editor's: a positive turn about +Y brings +Z towards +X.
  const glm::quat expected = glm::angleAxis(spin * kDt, glm::vec3(0, 1, 0));
  EXPECT_NEAR(std::abs(glm::dot(box.transform().rotation(), expected)), 1.0f, 1e-6f);
  EXPECT_GT(box.transform().forward().x, 0.0f);
}

TEST_F(Bodies, ForceAtAPointPushesAndTurnsAboutTheCentreOfMass) {
  GameObject& box = Make("Box", {0, 10, 0});
  box.AddComponent<engine::BoxCollider>();  // 1 m cube, 1 kg: inertia 1/6 kg·m² about each axis
  auto& body = box.AddComponent<Rigidbody>();
  body.useGravity = false;
  Steps(1);
  engine::AddForceAtPosition(body, {0, 0, 1}, {1, 10, 0}, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(body.velocity.z, 1.0f, 1e-4f);
  // r × F = (1, 0, 0) × (0, 0, 1) = (0, -1, 0); ω = 6 rad/s less one step of angular drag.
  EXPECT_NEAR(body.angularVelocity.y, -6.0f / (1.0f + 0.05f * kDt), 1e-3f);
  EXPECT_NEAR(body.angularVelocity.x, 0.0f, 1e-5f);
  // The pushed corner moves with the body and with its turn: v + ω × r.
  const glm::vec3 corner = engine::GetPointVelocity(body, {1, 10, 0});
  EXPECT_NEAR(corner.z, 1.0f + 6.0f, 0.02f);
  EXPECT_NEAR(corner.y, 0.0f, 1e-4f);
}

TEST_F(Bodies, DragDividesTheSpeedEachStep) {
  GameObject& ball = Ball("Ball", {0, 10, 0});
  auto& body = *ball.GetComponent<Rigidbody>();
  body.useGravity = false;
  body.velocity = {10, 0, 0};
  engine::RigidbodySettings s = engine::GetSettings(body);
  s.drag = 1.0f;
  engine::SetSettings(body, s);
  Steps(50);
  EXPECT_NEAR(body.velocity.x, 10.0f / std::pow(1.0f + kDt, 50.0f), 1e-3f);
}

TEST_F(Bodies, CentreOfMassFollowsTheCollidersOrTheSetting) {
  GameObject& body = Make("Body", {0, 10, 0});
  GameObject& side = Make("Side", {2, 0, 0}, &body);
  side.AddComponent<engine::BoxCollider>();
  auto& rb = body.AddComponent<Rigidbody>();
  rb.useGravity = false;
  Steps(1);
  EXPECT_NEAR(glm::distance(engine::WorldCenterOfMass(rb), glm::vec3(2, 10, 0)), 0.0f, 1e-5f);

  engine::RigidbodySettings s;
  s.automaticCenterOfMass = false;
  s.centerOfMass = {0, -1, 0};
  engine::SetSettings(rb, s);
  rb.useGravity = true;
  Steps(10);
  EXPECT_NEAR(glm::distance(engine::WorldCenterOfMass(rb), body.transform().position() + glm::vec3(0, -1, 0)), 0.0f,
              1e-4f);
  // The object's own origin falls like any free body: the offset does not leak into its pose.
  EXPECT_NEAR(body.transform().position().y, 10.0f - DropAfter(10), 1e-4f);
  EXPECT_NEAR(body.transform().position().x, 0.0f, 1e-5f);
}

TEST_F(Bodies, PoseIsWrittenBackInTheWorldUnderATransformedParent) {
  GameObject& holder = Make("Holder", {10, 0, 0});
  holder.transform().set_localRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  holder.transform().set_localScale(glm::vec3(2.0f));
  GameObject& ball = Make("Ball", {0, 50, 0}, &holder);           // world (10, 100, 0)
  ball.AddComponent<engine::SphereCollider>().set_radius(0.25f);  // 0.5 m after the parent's scale
  ball.AddComponent<Rigidbody>();
  Steps(50);
  const glm::vec3 p = ball.transform().position();
  EXPECT_NEAR(p.x, 10.0f, 1e-3f);
  EXPECT_NEAR(p.y, 100.0f - DropAfter(50), 1e-3f);
  EXPECT_NEAR(p.z, 0.0f, 1e-3f);
  EXPECT_NEAR(ball.transform().localPosition().y, (100.0f - DropAfter(50)) / 2.0f, 1e-3f);
}

TEST_F(Bodies, MovingADynamicBodysTransformTeleportsIt) {
  GameObject& ball = Ball("Ball", {0, 100, 0});
  auto& body = *ball.GetComponent<Rigidbody>();
  Steps(10);
  ball.transform().set_localPosition({5, 200, 0});
  body.velocity = glm::vec3(0.0f);
  Steps(3);
  EXPECT_NEAR(ball.transform().position().x, 5.0f, 1e-5f);
  EXPECT_NEAR(ball.transform().position().y, 200.0f - DropAfter(3), 1e-4f);
}

TEST_F(Bodies, ABodyWithoutCollidersIsCarriedByItsParentAndByItsNewParent) {
  // Nothing on the body or its parents is a collider (the force made it a body): the world
  // still hears each move.
  GameObject& holder = Make("Holder", {0, 0, 0});
  GameObject& other = Make("Other", {0, 0, 30});
  GameObject& probe = Make("Probe", {1, 2, 0}, &holder);
  auto& body = probe.AddComponent<Rigidbody>();
  body.useGravity = false;
  engine::AddForce(body, glm::vec3(0.0f));
  Steps(3);
  holder.transform().set_localPosition({10, 0, 0});
  Steps(2);
  EXPECT_NEAR(probe.transform().position().x, 11.0f, 1e-5f);
  probe.transform().SetParent(&other.transform(), false);  // local (1, 2, 0) kept
  Steps(2);
  EXPECT_NEAR(probe.transform().position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(probe.transform().position().z, 30.0f, 1e-5f);
  other.transform().set_localPosition({0, 0, -30});
  Steps(2);
  EXPECT_NEAR(probe.transform().position().z, -30.0f, 1e-5f);
  EXPECT_NEAR(probe.transform().position().y, 2.0f, 1e-5f);
}

TEST_F(Bodies, ABodyPutUnderAFallingBodyIsWrittenBackAfterItsNewParent) {
  // Rider falls beside Twin, from the same height at the same time; put under Carrier (which
  // falls too, and came later) it must still fall as Twin does, not by Carrier's fall on top
  // of its own.
  GameObject& rider = Ball("Rider", {0, 100, 0});
  GameObject& twin = Ball("Twin", {5, 100, 0});
  GameObject& carrier = Ball("Carrier", {-5, 100, 0});
  Steps(5);
  rider.transform().SetParent(&carrier.transform());  // the world pose stays
  Steps(20);
  EXPECT_NEAR(rider.transform().position().y, twin.transform().position().y, 1e-3f);
  EXPECT_NEAR(rider.transform().position().x, 0.0f, 1e-3f);
  EXPECT_NEAR(carrier.transform().position().y, twin.transform().position().y, 1e-3f);
}

TEST_F(Bodies, AddingOrRemovingTheRigidbodyMakesItsCollidersDynamicOrStatic) {
  GameObject& crate = Make("Crate", {0, 50, 0});
  crate.AddComponent<engine::BoxCollider>();
  Steps(5);
  EXPECT_EQ(crate.transform().position().y, 50.0f);  // static until it has a body

  auto& body = crate.AddComponent<Rigidbody>();
  Steps(10);
  EXPECT_NEAR(crate.transform().position().y, 50.0f - DropAfter(10), 1e-4f);

  engine::Destroy(&body);
  Steps(1);  // the body goes at the end of that frame
  const float stoppedAt = crate.transform().position().y;
  Steps(10);
  EXPECT_EQ(crate.transform().position().y, stoppedAt);
  engine::RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 100, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.point.y, stoppedAt + 0.5f, 1e-3f);
}

// A static collider that never moves still notices a Rigidbody that comes or goes above it,
// and being moved under another object's body.
TEST_F(Bodies, AStaticColliderJoinsTheBodyAddedToItsParentOrTheBodyItIsMovedUnder) {
  GameObject& crate = Make("Crate", {0, 50, 0});
  GameObject& lid = Make("Lid", {0, 1, 0}, &crate);
  lid.AddComponent<engine::BoxCollider>();
  Steps(5);
  EXPECT_EQ(crate.transform().position().y, 50.0f);

  auto& body = crate.AddComponent<Rigidbody>();
  Steps(10);
  EXPECT_NEAR(crate.transform().position().y, 50.0f - DropAfter(10), 1e-4f) << "the lid makes the crate's body";
  engine::RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 100, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.rigidbody, &body);

  engine::Destroy(&body);
  Steps(1);
  const float stoppedAt = crate.transform().position().y;
  Steps(5);
  EXPECT_EQ(crate.transform().position().y, stoppedAt);
  ASSERT_TRUE(world.Raycast({0, 100, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.rigidbody, nullptr) << "static again";

  GameObject& cart = Make("Cart", {20, 50, 0});
  auto& cartBody = cart.AddComponent<Rigidbody>();
  cart.AddComponent<engine::SphereCollider>();
  Steps(1);
  lid.transform().SetParent(&cart.transform(), false);
  Steps(1);
  ASSERT_TRUE(world.Raycast({20, 100, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Lid");
  EXPECT_EQ(hit.rigidbody, &cartBody);
}

TEST(PhysicsInstall, CollidersOfALoadedSceneJoinAWorldInstalledLater) {
  engine::Engine e;
  e.scenes().Register("Yard", [](engine::Scene& s) {
    GameObject& ground = s.CreateObject("Ground");
    ground.transform().set_localPosition({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>().set_size({50, 1, 50});
    GameObject& crate = s.CreateObject("Crate");
    crate.transform().set_localPosition({0, 3, 0});
    crate.AddComponent<engine::BoxCollider>();
    crate.AddComponent<Rigidbody>();
  });
  e.scenes().LoadImmediately("Yard");
  engine::PhysicsWorld& w = engine::PhysicsWorld::Install(e);
  EXPECT_EQ(&engine::PhysicsWorld::Install(e), &w);
  EXPECT_EQ(engine::PhysicsWorld::Of(e), &w);
  for (int i = 0; i < 200; ++i) e.Frame(1.0 / 60.0);
  EXPECT_NEAR(e.scenes().Find("Crate")->transform().position().y, 0.5f, 0.02f);
}

TEST_F(Bodies, ANewSceneReplacesTheOldOnesColliders) {
  Listen(Ground());
  Listen(Zone("Spot", {0, 0.5f, 0}, {4, 1, 4}));
  Listen(Ball("Resting", {0, 0.5f, 0}));
  Steps(5);
  ASSERT_FALSE(Take().empty());
  engine.scenes().Register("Empty", [](engine::Scene& s) {
    GameObject& b = s.CreateObject("Faller");
    b.transform().set_localPosition({0, 10, 0});
    b.AddComponent<engine::SphereCollider>();
    b.AddComponent<Rigidbody>();
  });
  engine.scenes().LoadScene("Empty");
  Steps(50);
  EXPECT_THAT(Take(), ::testing::IsEmpty());  // nothing of the old scene hears its teardown
  EXPECT_NEAR(engine.scenes().Find("Faller")->transform().position().y, 10.0f - DropAfter(49), 0.5f);
}

TEST_F(Bodies, MeshColliderBelowARigidbodyIsIgnoredWithAWarning) {
  GameObject& o = Make("Rock", {0, 10, 0});
  auto& mc = o.AddComponent<engine::MeshCollider>();
  auto mesh = std::make_shared<engine::TriangleMesh>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  mesh->indices = {0, 1, 2};
  mc.set_mesh(mesh);
  o.AddComponent<Rigidbody>();
  Steps(1);
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "MeshCollider on 'Rock' is static only"));
  engine::RaycastHit hit;
  EXPECT_FALSE(world.Raycast({0.2f, 20, 0.2f}, {0, -1, 0}, hit));
}

}  // namespace
}  // namespace physicstest
