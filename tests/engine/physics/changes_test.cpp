// The world reads a collider again only when something it is built from changed: its own
// fields, its object's layer, the transforms of the object and its parents, a Rigidbody joining
// above it. Each change made by game code between two steps must reach Bullet at the next step,
// and again each later time it is made.

#include <functional>
#include <optional>
#include <ostream>

#include <glm/gtc/quaternion.hpp>

#include "tests/engine/physics/physics_fixture.h"

namespace physicstest {
namespace {

using engine::GameObject;
using engine::RaycastHit;
using engine::Rigidbody;

/// A static 1 m box "Post" at (2, 0, 0), child of "Base" (at the origin), child of "Root" (at
/// the origin); "Other" stands empty at (0, 0, -6).
class Changes : public PhysicsTest {
 public:
  Changes()
      : root(Make("Root")),
        base(Make("Base", {0, 0, 0}, &root)),
        post(Make("Post", {2, 0, 0}, &base)),
        other(Make("Other", {0, 0, -6})),
        box(post.AddComponent<engine::BoxCollider>()) {}

  /// Whether a ray straight down onto `at` hits the post, among the layers of `mask`.
  bool Sees(const glm::vec3& at, std::uint32_t mask = engine::kAllLayers) {
    RaycastHit hit;
    return world.Raycast(at + glm::vec3(0, 10, 0), {0, -1, 0}, hit, 20.0f, mask) && hit.collider == &box;
  }

  GameObject& root;
  GameObject& base;
  GameObject& post;
  GameObject& other;
  engine::BoxCollider& box;
};

struct ChangeCase {
  const char* name;
  std::function<void(Changes&, bool on)> apply;  // makes the change (on) or takes it back
  std::optional<glm::vec3> onlyWithIt;           // the ray sees the post here only with the change
  std::optional<glm::vec3> onlyWithout;          // ... and here only without it
  std::uint32_t mask = engine::kAllLayers;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangeReachesBullet : public Changes, public ::testing::WithParamInterface<ChangeCase> {
 protected:
  void Expect(bool on, const char* when) {
    const ChangeCase& c = GetParam();
    if (c.onlyWithIt) {
      EXPECT_EQ(Sees(*c.onlyWithIt, c.mask), on) << when;
    }
    if (c.onlyWithout) {
      EXPECT_EQ(Sees(*c.onlyWithout, c.mask), !on) << when;
    }
  }
};

TEST_P(ChangeReachesBullet, AtTheNextStepEachTimeItIsMade) {
  Steps(3);
  Expect(false, "before");
  const char* when[] = {"made", "taken back", "made again", "taken back again"};
  for (int i = 0; i < 4; ++i) {
    const bool on = i % 2 == 0;
    GetParam().apply(*this, on);
    Steps(1);
    Expect(on, when[i]);
    Steps(2);  // and it stays so while nothing changes
    Expect(on, when[i]);
  }
}

const float kQuarterTurn = glm::radians(90.0f);

INSTANTIATE_TEST_SUITE_P(
    Kinds, ChangeReachesBullet,
    ::testing::Values(
        ChangeCase{"MovedByScript",
                   [](Changes& f, bool on) {
                     f.post.transform().set_localPosition(on ? glm::vec3(5, 0, 0) : glm::vec3(2, 0, 0));
                   },
                   glm::vec3(5, 0, 0), glm::vec3(2, 0, 0)},
        ChangeCase{"TurnedByScript",  // an eighth about its own centre: a corner comes out
                   [](Changes& f, bool on) {
                     f.post.transform().set_localRotation(
                         glm::angleAxis(on ? kQuarterTurn / 2 : 0.0f, glm::vec3(0, 1, 0)));
                   },
                   glm::vec3(2, 0, 0.65f), glm::vec3(2.45f, 0, 0.45f)},
        ChangeCase{"ParentMoved",
                   [](Changes& f, bool on) {
                     f.base.transform().set_localPosition(on ? glm::vec3(0, 0, 5) : glm::vec3(0.0f));
                   },
                   glm::vec3(2, 0, 5), glm::vec3(2, 0, 0)},
        ChangeCase{"ParentTurned",
                   [](Changes& f, bool on) {
                     f.base.transform().set_localRotation(glm::angleAxis(on ? kQuarterTurn : 0.0f, glm::vec3(0, 1, 0)));
                   },
                   glm::vec3(0, 0, -2), glm::vec3(2, 0, 0)},
        ChangeCase{
            "GrandparentScaled",
            [](Changes& f, bool on) { f.root.transform().set_localScale(on ? glm::vec3(3, 1, 3) : glm::vec3(1.0f)); },
            glm::vec3(6, 0, 1.2f), glm::vec3(2, 0, 0)},
        ChangeCase{"Resized", [](Changes& f, bool on) { f.box.set_size(on ? glm::vec3(5, 1, 1) : glm::vec3(1.0f)); },
                   glm::vec3(4, 0, 0), std::nullopt},
        ChangeCase{"CentreMoved",
                   [](Changes& f, bool on) { f.box.set_center(on ? glm::vec3(0, 0, 3) : glm::vec3(0.0f)); },
                   glm::vec3(2, 0, 3), glm::vec3(2, 0, 0)},
        ChangeCase{
            "Reparented",
            [](Changes& f, bool on) { f.post.transform().SetParent(&(on ? f.other : f.base).transform(), false); },
            glm::vec3(2, 0, -6), glm::vec3(2, 0, 0)},
        ChangeCase{"Disabled", [](Changes& f, bool on) { f.box.set_enabled(!on); }, std::nullopt, glm::vec3(2, 0, 0)},
        ChangeCase{"ParentDeactivated", [](Changes& f, bool on) { f.base.SetActive(!on); }, std::nullopt,
                   glm::vec3(2, 0, 0)},
        ChangeCase{"LayerChanged", [](Changes& f, bool on) { f.post.set_layer(on ? 5 : 0); }, std::nullopt,
                   glm::vec3(2, 0, 0), ~(1u << 5)},
        ChangeCase{"MadeATrigger", [](Changes& f, bool on) { f.box.set_isTrigger(on); }, std::nullopt,
                   glm::vec3(2, 0, 0)}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Changes, ARigidbodyAddedToAParentTakesTheCollidersIntoItsBody) {
  Steps(3);
  auto& body = root.AddComponent<Rigidbody>();
  body.useGravity = false;
  body.velocity = {0, 0, 10};
  Steps(10);  // 2 m
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({2, 10, 2}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, &box);
  EXPECT_EQ(hit.rigidbody, &body);
  EXPECT_FALSE(Sees({2, 0, 0}));
}

TEST_F(Changes, ABodysChildColliderMovedByScriptMovesInTheBody) {
  auto& body = base.AddComponent<Rigidbody>();
  body.isKinematic = true;
  Steps(3);
  for (float z : {3.0f, -3.0f, 0.0f}) {
    post.transform().set_localPosition({2, 0, z});
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({2, 10, z}, {0, -1, 0}, hit)) << z;
    EXPECT_EQ(hit.collider, &box);
    EXPECT_EQ(hit.rigidbody, &body);
  }
}

TEST_F(Changes, ABodyScaledByScriptAfterTheWorldMovedItScalesItsColliders) {
  // The world writes the drifting body's pose back every step; a scale set by game code between
  // two steps still reaches its collider, each time.
  auto& body = post.AddComponent<Rigidbody>();
  body.useGravity = false;
  Steps(3);
  for (float scale : {4.0f, 1.0f, 4.0f}) {
    body.velocity = {0, 0, 0.5f};
    Steps(2);
    post.transform().set_localScale(glm::vec3(scale));
    Steps(1);
    const float z = post.transform().position().z;
    EXPECT_EQ(Sees({3.5f, 0, z}), scale > 1.0f) << scale;
    EXPECT_TRUE(Sees({2, 0, z})) << scale;
  }
}

TEST_F(Changes, ADynamicBodyMovedUnderAParentThatIsMovedFollowsIt) {
  // A body below a parent: the parent moved by game code carries it (a teleport).
  auto& body = post.AddComponent<Rigidbody>();
  body.useGravity = false;
  Steps(3);
  base.transform().set_localPosition({0, 0, 7});
  Steps(1);
  EXPECT_NEAR(post.transform().position().z, 7.0f, 1e-4f);
  EXPECT_TRUE(Sees({2, 0, 7}));
}

TEST_F(Changes, AReplacedMeshIsTheNewGeometry) {
  auto plate = [](float x) {
    auto m = std::make_shared<engine::TriangleMesh>();
    m->vertices = {{x - 1, 0, -1}, {x + 1, 0, -1}, {x + 1, 0, 1}, {x - 1, 0, 1}};
    m->indices = {0, 2, 1, 0, 3, 2};
    return m;
  };
  GameObject& floor = Make("Floor", {0, -3, 0});
  auto& mesh = floor.AddComponent<engine::MeshCollider>();
  mesh.set_mesh(plate(10));
  Steps(2);
  for (float x : {20.0f, 10.0f}) {
    mesh.set_mesh(plate(x));
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({x, 10, 0}, {0, -1, 0}, hit)) << x;
    EXPECT_EQ(hit.collider, &mesh);
    EXPECT_FALSE(world.Raycast({30 - x, 10, 0}, {0, -1, 0}, hit)) << x;
  }
}

TEST_F(Changes, AColliderDestroyedWithItsObjectLeavesTheWorld) {
  // Destroyed in the same frame as its object, the collider gets no OnDisable: the world
  // drops it all the same.
  GameObject& lid = Make("Lid", {0, 2, 0});
  lid.AddComponent<engine::BoxCollider>().set_size({4, 0.2f, 4});
  Ground();
  GameObject& ball = Ball("Ball", {0, 4, 0});
  Steps(40);
  ASSERT_GT(ball.transform().position().y, 2.0f);  // resting on the lid
  engine::Destroy(lid.GetComponent<engine::BoxCollider>());
  engine::Destroy(&lid);
  Steps(60);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);  // fell to the ground
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 10, 1.5f}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Ground");
}

}  // namespace
}  // namespace physicstest
