// Ray casts and overlap tests: the right collider at the right distance, filtered by layer
// and by trigger, on every shape.

#include <functional>
#include <ostream>

#include <glm/gtc/quaternion.hpp>

#include "tests/engine/physics/physics_fixture.h"

namespace physicstest {
namespace {

using engine::GameObject;
using engine::QueryTriggers;
using engine::RaycastHit;

// One ray and what it must report. The direction need not have unit length, but distance is the
// expected length in world units, and normal is the expected surface normal at the hit.
struct RayCase {
  const char* name;
  std::function<void(PhysicsTest&)> build;  // builds the target "T"
  glm::vec3 origin;
  glm::vec3 direction;
  float distance;
  glm::vec3 normal;
};
// GoogleTest finds this overload by its name and signature and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class Rays : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(Rays, HitTheTargetAtItsSurface) {
  // The top face lies at y = -19.5, so a downward ray from y = 10 that misses its target hits
  // Decoy at 29.5 and fails the name check. The sideways case never meets it, and a miss there
  // fails the ASSERT_TRUE on the cast instead.
  GameObject& decoy = Make("Decoy", {0, -20, 0});  // beyond every target, so a miss shows
  decoy.AddComponent<engine::BoxCollider>().set_size({100, 1, 100});
  GetParam().build(*this);
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast(GetParam().origin, GetParam().direction, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "T");
  EXPECT_NEAR(hit.distance, GetParam().distance, 2e-3f);
  EXPECT_NEAR(glm::distance(hit.normal, GetParam().normal), 0.0f, 2e-3f);
  // Recomputes the point from the unit direction, so hit.point and hit.distance must agree with
  // each other whatever the length of the direction passed in.
  const glm::vec3 along = GetParam().origin + glm::normalize(GetParam().direction) * hit.distance;
  EXPECT_NEAR(glm::distance(hit.point, along), 0.0f, 1e-3f);
}

const glm::vec3 kDown{0, -1, 0};
const glm::vec3 kUp{0, 1, 0};

INSTANTIATE_TEST_SUITE_P(
    Shapes, Rays,
    ::testing::Values(RayCase{"Box",
                              [](PhysicsTest& f) {
                                // Half of the size 2 puts the top face at y = 1, and 10 - 1 = 9.
                                f.Make("T").AddComponent<engine::BoxCollider>().set_size({2, 2, 2});
                              },
                              {0, 10, 0},
                              kDown,
                              9.0f,
                              kUp},
                      RayCase{"BoxFromTheSide",
                              [](PhysicsTest& f) {
                                // The near face is at z = 5 - 1 = 4, which is 9 from the origin at
                                // z = -5. The direction has length 3, so a distance counted in
                                // multiples of it would come out as 3 and fail.
                                f.Make("T", {0, 0, 5}).AddComponent<engine::BoxCollider>().set_size({2, 2, 2});
                              },
                              {0, 0, -5},
                              {0, 0, 3},
                              9.0f,
                              {0, 0, -1}},
                      RayCase{"RotatedBox",
                              [](PhysicsTest& f) {
                                GameObject& o = f.Make("T");
                                // Turned a quarter about X, the side of length 4 covers z from -2
                                // to 2 and the top face is at y = 0.5, giving 10 - 0.5 = 9.5. The
                                // ray at z = 1.5 would pass an unturned box, which ends at z =
                                // 0.5, so the case fails if the rotation is ignored.
                                o.transform().set_localRotation(
                                    glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
                                o.AddComponent<engine::BoxCollider>().set_size({1, 4, 1});  // lies along Z once turned
                              },
                              {0, 10, 1.5f},
                              kDown,
                              9.5f,
                              kUp},
                      RayCase{"ScaledBox",
                              [](PhysicsTest& f) {
                                GameObject& o = f.Make("T");
                                // The scale stretches a box of default size to a height of 3, so
                                // its top is at y = 1.5 and the distance is 8.5. Without the scale
                                // it would be 9.5.
                                o.transform().set_localScale({1, 3, 1});
                                o.AddComponent<engine::BoxCollider>();
                              },
                              {0, 10, 0},
                              kDown,
                              8.5f,
                              kUp},
                      RayCase{"SphereWithCentre",
                              [](PhysicsTest& f) {
                                auto& s = f.Make("T").AddComponent<engine::SphereCollider>();
                                // The centre offset of 1 plus the radius of 0.5 puts the top at y
                                // = 1.5, hence 8.5. Ignoring the offset would give 9.5.
                                s.set_center({0, 1, 0});
                                s.set_radius(0.5f);
                              },
                              {0, 10, 0},
                              kDown,
                              8.5f,
                              kUp},
                      RayCase{"CapsuleAlongXOnItsCylinder",
                              [](PhysicsTest& f) {
                                auto& c = f.Make("T").AddComponent<engine::CapsuleCollider>();
                                // The height of 4 includes both caps, so with direction 0 (the X
                                // axis) the straight part covers x from -1.5 to 1.5. The ray at x
                                // = 1.4 is still on it and meets the side at y = 0.5, where the
                                // normal points straight up.
                                c.set_radius(0.5f);
                                c.set_height(4.0f);
                                c.set_direction(0);
                              },
                              {1.4f, 10, 0},
                              kDown,
                              9.5f,
                              kUp},
                      RayCase{"CapsuleAlongXOnItsCap",
                              [](PhysicsTest& f) {
                                auto& c = f.Make("T").AddComponent<engine::CapsuleCollider>();
                                // Same capsule, but x = 1.9 is 0.4 past the cap centre at x = 1.5.
                                // The surface there is at y = sqrt(0.25 - 0.16) = 0.3, so the
                                // distance is 9.7, and the normal is (0.4, 0.3) / 0.5 = (0.8,
                                // 0.6).
                                c.set_radius(0.5f);
                                c.set_height(4.0f);
                                c.set_direction(0);
                              },
                              {1.9f, 10, 0},
                              kDown,
                              9.7f,
                              {0.8f, 0.6f, 0}},
                      RayCase{"MeshGround",
                              [](PhysicsTest& f) {
                                auto mesh = std::make_shared<engine::TriangleMesh>();
                                mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
                                // Both triangles are wound so that the cross product of their
                                // edges points to +Y, the side the ray comes from. The ray at x =
                                // 2, z = 2 lands exactly on the diagonal they share, so a gap
                                // along that edge would let it through to Decoy.
                                mesh->indices = {0, 2, 1, 0, 3, 2};
                                f.Make("T", {0, 1, 0}).AddComponent<engine::MeshCollider>().set_mesh(mesh);
                              },
                              {2, 10, 2},
                              kDown,
                              9.0f,
                              kUp},
                      RayCase{"ChildOfABody",
                              [](PhysicsTest& f) {
                                GameObject& body = f.Make("Body", {0, 0, 0});
                                // The position is relative to the body, which sits at the origin,
                                // so the box top is at y = 2.5 and the distance is 7.5.
                                f.Make("T", {3, 2, 0}, &body).AddComponent<engine::BoxCollider>();
                                body.AddComponent<engine::BoxCollider>();
                                // Kinematic, so gravity does not pull the body and its child down
                                // during the step before the cast.
                                body.AddComponent<engine::Rigidbody>().isKinematic = true;
                              },
                              {3, 10, 0},
                              kDown,
                              7.5f,
                              kUp}),
    [](const auto& tp) { return std::string(tp.param.name); });

using Queries = PhysicsTest;

TEST_F(Queries, RaycastReportsTheBodyOfAChildCollider) {
  GameObject& body = Make("Body", {0, 0, 0});
  // The only collider here sits on the child while the rigidbody sits on the parent, so the hit
  // has to lead from the collider up to the body that owns it.
  Make("Arm", {3, 0, 0}, &body).AddComponent<engine::BoxCollider>();
  auto& rb = body.AddComponent<engine::Rigidbody>();
  rb.isKinematic = true;
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({3, 10, 0}, kDown, hit));
  EXPECT_EQ(hit.rigidbody, &rb);
  // At x = 30 nothing lies below the ray, so the cast must return false.
  ASSERT_TRUE(world.Raycast({30, 10, 0}, kDown, hit) == false);
}

TEST_F(Queries, NearestHitWinsAndRaycastAllSortsByDistance) {
  // Low is made before High, so a result in creation order would fail the checks below. The tops
  // are at y = 0.5 and y = 3.5, giving 9.5 and 6.5 from y = 10.
  Make("Low", {0, 0, 0}).AddComponent<engine::BoxCollider>();
  Make("High", {0, 3, 0}).AddComponent<engine::BoxCollider>();
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 10, 0}, kDown, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "High");
  auto all = world.RaycastAll({0, 10, 0}, kDown);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider->gameObject().name, "High");
  EXPECT_NEAR(all[0].distance, 6.5f, 1e-3f);
  EXPECT_EQ(all[1].collider->gameObject().name, "Low");
  EXPECT_NEAR(all[1].distance, 9.5f, 1e-3f);
  EXPECT_FALSE(world.Raycast({0, 10, 0}, kDown, hit, 6.0f));  // shorter than the nearest
}

TEST_F(Queries, LayerMaskAndTriggerOptionFilterHits) {
  Make("Solid", {0, 0, 0}).AddComponent<engine::BoxCollider>();
  Zone("Zone", {0, 3, 0}, {2, 1, 2});
  GameObject& shelf = Make("Shelf", {0, 6, 0});
  shelf.AddComponent<engine::BoxCollider>();
  // The layer changes after the collider was added, so the filter must work with the layer the
  // object has now.
  shelf.set_layer(5);
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 10, 0}, kDown, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Shelf");
  // The mask has every bit set except bit 5, which takes Shelf out. Zone is then the nearest
  // shape, but it is a trigger, so the ray goes on to Solid.
  ASSERT_TRUE(world.Raycast({0, 10, 0}, kDown, hit, engine::kInfiniteDistance, ~(1u << 5)));
  EXPECT_EQ(hit.collider->gameObject().name, "Solid");  // the trigger is skipped by default
  ASSERT_TRUE(world.Raycast({0, 10, 0}, kDown, hit, engine::kInfiniteDistance, ~(1u << 5), QueryTriggers::Collide));
  EXPECT_EQ(hit.collider->gameObject().name, "Zone");
}

TEST_F(Queries, RayStartingInsideAShapeDoesNotHitIt) {
  // The ray starts at the centre of this box and leaves through its bottom face at y = -1. That
  // crossing must not count, so the first hit is the top of Floor at y = -4.5.
  Make("Box").AddComponent<engine::BoxCollider>().set_size({2, 2, 2});
  Make("Floor", {0, -5, 0}).AddComponent<engine::BoxCollider>().set_size({10, 1, 10});
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 0, 0}, kDown, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Floor");
}

TEST_F(Queries, StaticColliderMovedByItsTransformIsFoundAtItsNewPlace) {
  GameObject& post = Make("Post", {0, 0, 0});
  post.AddComponent<engine::BoxCollider>();
  Steps(1);
  post.transform().set_localPosition({10, 0, 0});
  // No step runs after the move, so this call alone has to carry the new position into the physics
  // world before the casts.
  world.SyncTransforms();
  RaycastHit hit;
  EXPECT_FALSE(world.Raycast({0, 10, 0}, kDown, hit));
  ASSERT_TRUE(world.Raycast({10, 10, 0}, kDown, hit));
  EXPECT_EQ(hit.collider, post.GetComponent<engine::BoxCollider>());
}

TEST_F(Queries, OverlapsListTouchedCollidersInJoinOrder) {
  Make("A", {0, 0, 0}).AddComponent<engine::BoxCollider>();
  Make("Far", {10, 0, 0}).AddComponent<engine::BoxCollider>();
  Zone("Z", {1, 0, 0}, {1, 1, 1});
  Make("B", {-1, 0, 0}).AddComponent<engine::SphereCollider>();
  Steps(1);
  // Turns pointers into names, so that ElementsAre checks the order and a failure prints something
  // readable.
  auto names = [](const std::vector<engine::Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->gameObject().name);
    return out;
  };
  EXPECT_THAT(names(world.OverlapSphere({0, 0, 0}, 1.0f)), ::testing::ElementsAre("A", "B"));
  // Z was made between A and B and appears between them once triggers count, which shows that the
  // order follows creation and not the kind of collider.
  EXPECT_THAT(names(world.OverlapSphere({0, 0, 0}, 1.0f, engine::kAllLayers, QueryTriggers::Collide)),
              ::testing::ElementsAre("A", "Z", "B"));
  EXPECT_THAT(names(world.OverlapBox({10, 0, 0}, {0.6f, 0.6f, 0.6f})), ::testing::ElementsAre("Far"));
  // Z ends at x = 1.5 and Far begins at x = 9.5, so a box around x = 5 touches neither.
  EXPECT_THAT(names(world.OverlapBox({5, 0, 0}, {1, 1, 1})), ::testing::IsEmpty());
}

}  // namespace
}  // namespace physicstest
