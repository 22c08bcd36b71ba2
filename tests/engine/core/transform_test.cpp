// Transform: hierarchy, world and local poses, Euler angles and LookAt.

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/PhysicsComponents.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::Transform;

// Absolute tolerance per component, wide enough for float rounding through a chain of rotations.
constexpr float kEps = 1e-4f;

// Compares component by component and does not wrap angles: 360 is not near 0 here. The label
// tells apart several checks made in one case.
void ExpectNear(glm::vec3 got, glm::vec3 want, const char* what = "") {
  EXPECT_NEAR(got.x, want.x, kEps) << what;
  EXPECT_NEAR(got.y, want.y, kEps) << what;
  EXPECT_NEAR(got.z, want.z, kEps) << what;
}

using Transforms = EngineTest;

// A local point is scaled, then rotated, then moved. The child's (1, 0, 0) becomes (2, 0, 0), then
// (0, 0, -2), then (10, 0, -2).
TEST_F(Transforms, ChildWorldPoseComposesTheParentsTranslationRotationAndScale) {
  GameObject& p = Make("P");
  GameObject& c = Make("C", &p);
  p.transform().set_localPosition({10, 0, 0});
  p.transform().set_localRotation(Transform::Euler({0, 90, 0}));
  p.transform().set_localScale(glm::vec3(2));
  c.transform().set_localPosition({1, 0, 0});

  ExpectNear(c.transform().position(), {10, 0, -2});  // +X turned 90 degrees about Y points to -Z
  ExpectNear(c.transform().forward(), {1, 0, 0});
  ExpectNear(c.transform().lossyScale(), glm::vec3(2));
  ExpectNear(p.transform().InverseTransformPoint(c.transform().position()), {1, 0, 0});
  ExpectNear(p.transform().TransformPoint({0, 0, 1}), {12, 0, 0});

  // World setters work backwards through the parent. The offset from the parent is (0, 4, 0), the
  // yaw leaves it alone, and dividing by the scale of 2 gives (0, 2, 0).
  c.transform().set_position({10, 4, 0});
  ExpectNear(c.transform().localPosition(), {0, 2, 0});
  // To face the world's way, the child has to undo the parent's yaw of 90, and -90 reads back as
  // 270.
  c.transform().set_rotation(Transform::Euler({0, 0, 0}));
  ExpectNear(c.transform().eulerAngles(), {0, 0, 0});
  ExpectNear(c.transform().localEulerAngles(), {0, 270, 0});
}

// Both ways of reparenting start from the same poses. Keeping the world pose: (1, 2, 3) less (5,
// 0, 0) is (-4, 2, 3), turned back by 180 degrees (4, 2, -3), halved (2, 1, -1.5). Keeping the
// local values: (1, 2, 3) doubled is (2, 4, 6), turned (-2, 4, -6), moved (3, 4, -6).
TEST_F(Transforms, SetParentKeepsTheWorldPoseOrTheLocalValues) {
  for (bool stays : {true, false}) {
    SCOPED_TRACE(stays ? "world position stays" : "local values stay");
    GameObject& p = Make("P");
    p.transform().set_localPosition({5, 0, 0});
    p.transform().set_localRotation(Transform::Euler({0, 180, 0}));
    p.transform().set_localScale(glm::vec3(2));
    GameObject& c = Make("C");
    c.transform().set_localPosition({1, 2, 3});
    c.transform().set_localScale(glm::vec3(4));

    c.transform().SetParent(&p.transform(), stays);
    EXPECT_EQ(c.transform().parent(), &p.transform());
    EXPECT_EQ(p.transform().GetChild(0), &c.transform());
    if (stays) {
      ExpectNear(c.transform().position(), {1, 2, 3});
      ExpectNear(c.transform().forward(), {0, 0, 1});
      ExpectNear(c.transform().lossyScale(), glm::vec3(4));
      ExpectNear(c.transform().localPosition(), {2, 1, -1.5f});
    } else {
      ExpectNear(c.transform().localPosition(), {1, 2, 3});
      ExpectNear(c.transform().position(), {3, 4, -6});
      ExpectNear(c.transform().localScale(), glm::vec3(4));
    }

    // An object without a parent is a root, so the scene's root list has to take it back.
    c.transform().SetParent(nullptr, true);
    EXPECT_EQ(c.transform().parent(), nullptr);
    EXPECT_EQ(p.transform().childCount(), 0);
    EXPECT_NE(std::find(scene().roots().begin(), scene().roots().end(), &c.transform()), scene().roots().end());
    // The child was detached above, so destroying the parent would not take it along. The frame
    // carries out both destructions before the next pass makes its own P and C.
    engine::Destroy(&p);
    engine::Destroy(&c);
    Frames(1);
  }
}

// A parent that is the object itself or one of its descendants would make a walk up the parents
// endless. The refused call leaves the object where it was.
TEST_F(Transforms, SetParentRefusesACycle) {
  GameObject& a = Make("A");
  GameObject& b = Make("B", &a);
  a.transform().SetParent(&b.transform());
  EXPECT_EQ(a.transform().parent(), nullptr);
  a.transform().SetParent(&a.transform());
  EXPECT_EQ(a.transform().parent(), nullptr);
}

// The children go from A, B, C to B, C, A and then to C, B, A, which leaves B in the middle.
TEST_F(Transforms, SiblingOrderCanBeChanged) {
  GameObject& p = Make("P");
  GameObject& a = Make("A", &p);
  GameObject& b = Make("B", &p);
  GameObject& c = Make("C", &p);
  a.transform().SetAsLastSibling();
  EXPECT_EQ(p.transform().GetChild(2), &a.transform());
  c.transform().SetSiblingIndex(0);
  EXPECT_EQ(p.transform().GetChild(0), &c.transform());
  EXPECT_EQ(b.transform().GetSiblingIndex(), 1);

  // Created after P, so the roots start as P, R2. Moving P to the end and back to the front leaves
  // R2 at index 1.
  GameObject& r2 = Make("R2");
  p.transform().SetAsLastSibling();
  EXPECT_EQ(scene().roots().back(), &p.transform()) << "roots reorder too";
  p.transform().SetSiblingIndex(0);
  EXPECT_EQ(scene().roots().front(), &p.transform());
  EXPECT_EQ(r2.transform().GetSiblingIndex(), 1);
}

TEST_F(Transforms, EulerAnglesRotateZThenXThenY) {
  struct Case {
    glm::vec3 degrees;
    glm::vec3 axis;
    glm::vec3 expected;
  };
  // The first three rows fix the sign of each turn and the last three fix the order. For (0, 90,
  // 90), roll takes +Y to -X and yaw takes that to +Z; yaw first would leave +Y alone and end at
  // -X.
  const Case cases[] = {
      {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch: forward goes down
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // yaw: forward goes right
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // roll: right goes up
      {{0, 90, 90}, {0, 1, 0}, {0, 0, 1}},   // roll first, then yaw
      {{90, 90, 0}, {1, 0, 0}, {0, 0, -1}},  // pitch first, then yaw
      {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},   // roll first, then pitch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees.x << "," << c.degrees.y << "," << c.degrees.z);
    ExpectNear(Transform::Euler(c.degrees) * c.axis, c.expected);
  }
}

// The same rotation can be written with other angles: pitch x, yaw y, roll z equals 180 - x, y +
// 180, z + 180. The pitches here lie within 90 degrees of level (350 is -10, 300 is -60), so the
// angles that went in are the ones expected back.
TEST_F(Transforms, EulerAnglesReadBackInZeroTo360) {
  for (glm::vec3 d : {glm::vec3(30, 45, 60), glm::vec3(350, 10, 200), glm::vec3(10, 270, 5), glm::vec3(0, 0, 0),
                      glm::vec3(300, 120, 359)}) {
    SCOPED_TRACE(testing::Message() << d.x << "," << d.y << "," << d.z);
    Transform& t = Make("T").transform();
    t.set_localEulerAngles(d);
    ExpectNear(t.localEulerAngles(), d);
  }
  Transform& t = Make("T").transform();
  t.set_localEulerAngles({-30, -90, 0});
  ExpectNear(t.localEulerAngles(), {330, 270, 0});
}

// The axes keep right = up x forward: for a target on +X, (0, 1, 0) x (1, 0, 0) = (0, 0, -1). In
// the last row the eye looks 45 degrees down, so up tilts forward by the same angle to stay
// perpendicular.
TEST_F(Transforms, LookAtTurnsForwardToTheTargetInALeftHandedFrame) {
  struct Case {
    glm::vec3 target;
    glm::vec3 forward, up, right;
  };
  const Case cases[] = {
      {{0, 0, 10}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
      {{10, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {{0, 0, -10}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},
      {{0, -10, 10}, {0, -0.70710677f, 0.70710677f}, {0, 0.70710677f, 0.70710677f}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y << "," << c.target.z);
    Transform& t = Make("Eye").transform();
    t.LookAt(c.target);
    ExpectNear(t.forward(), c.forward, "forward");
    ExpectNear(t.up(), c.up, "up");
    ExpectNear(t.right(), c.right, "right");
  }
}

// Here the view direction is parallel to up, so their cross product is zero and normalizing it
// would give NaN. The eye is off the origin, which also shows that the target is a point and not a
// direction.
TEST_F(Transforms, LookingStraightAlongTheUpVectorStillFacesTheTarget) {
  for (glm::vec3 target : {glm::vec3(0, 10, 0), glm::vec3(0, -10, 0)}) {
    Transform& t = Make("Eye").transform();
    t.set_localPosition({1, 1, 1});
    t.LookAt(glm::vec3(1, 1, 1) + target);
    const glm::quat q = t.rotation();
    EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));
    EXPECT_NEAR(glm::length(q), 1.0f, kEps);
    ExpectNear(t.forward(), glm::normalize(target));
    ExpectNear(t.right(), {1, 0, 0}, "a pitch from facing +Z keeps the right axis");
  }
}

// activeSelf is the object's own flag and is untouched by its parents; activeInHierarchy also
// needs every ancestor to be active.
TEST_F(Transforms, AnObjectIsActiveInTheHierarchyWhenItAndAllItsParentsAre) {
  GameObject& g = Make("G");
  GameObject& p = Make("P", &g);
  GameObject& c = Make("C", &p);
  g.SetActive(false);
  EXPECT_TRUE(c.activeSelf());
  EXPECT_FALSE(c.activeInHierarchy());
  g.SetActive(true);
  p.SetActive(false);
  EXPECT_FALSE(c.activeInHierarchy());
  EXPECT_TRUE(g.activeInHierarchy());

  // Moving out from under an inactive parent activates the object.
  Recorder& r = Record(c);
  // The recorder was added under the inactive P, so even its Awake is held back.
  EXPECT_THAT(Take(), testing::IsEmpty());
  // G is active, so Awake and OnEnable run inside SetParent, with no frame in between. Going back
  // under P disables the component but does not repeat Awake.
  c.transform().SetParent(&g.transform());
  EXPECT_TRUE(c.activeInHierarchy());
  EXPECT_THAT(Take(), testing::ElementsAre("C.Awake", "C.OnEnable"));
  c.transform().SetParent(&p.transform());
  EXPECT_THAT(Take(), testing::ElementsAre("C.OnDisable"));
  EXPECT_FALSE(r.isActiveAndEnabled());
}

// ---- change notice ----

/// A physics system that only writes down the notices it hears.
class NoticeLog : public engine::PhysicsSystem {
 public:
  // No simulation is needed: the tests call the setters themselves and look at what was heard.
  void Step(float) override {}
  void TransformChanged(Transform& t) override { heard.push_back(t.gameObject().name); }
  std::vector<std::string> heard;
};

// One way to change an object. It is called four times on the same object, so it must be a change
// that counts on each call.
struct NoticeCase {
  const char* name;
  std::function<void(GameObject& o, GameObject& other)> change;
};
// Found by GoogleTest through argument-dependent lookup, so a failure prints the case's name
// instead of its bytes.
void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

class ChangeNotice : public EngineTest, public ::testing::WithParamInterface<NoticeCase> {
 protected:
  // The log is a member and already constructed when this body runs, so the engine gets a pointer
  // to a live object.
  ChangeNotice() { engine.SetPhysics(&log); }
  // Members are destroyed before the base that holds the engine, so the pointer to the log has to
  // be withdrawn first.
  ~ChangeNotice() override { engine.SetPhysics(nullptr); }
  NoticeLog log;
};

// A notice is one-shot: arming allows a single report, and the report disarms it. The log goes
// from empty to one entry after two armed changes, and to two entries after arming again.
TEST_P(ChangeNotice, GoesOffOnceWhenArmedAndNotAtAllWhenNot) {
  GameObject& o = Make("O");
  GameObject& other = Make("Other");
  const auto& change = GetParam().change;
  change(o, other);
  EXPECT_TRUE(log.heard.empty());
  o.transform().ArmChangeNotice();
  change(o, other);
  change(o, other);  // once until armed again
  EXPECT_EQ(log.heard, std::vector<std::string>{"O"});
  o.transform().ArmChangeNotice();
  change(o, other);
  EXPECT_EQ(log.heard, (std::vector<std::string>{"O", "O"}));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeNotice,
    ::testing::Values(
        NoticeCase{"LocalPosition",
                   [](GameObject& o, GameObject&) {
                     // The same value is written on every call, and the notice is still expected:
                     // a setter reports the write without comparing old and new.
                     o.transform().set_localPosition({1, 2, 3});
                   }},
        NoticeCase{"LocalRotation",
                   [](GameObject& o, GameObject&) {
                     o.transform().set_localRotation(Transform::Euler({0, 30, 0}));
                   }},
        NoticeCase{"LocalScale", [](GameObject& o, GameObject&) { o.transform().set_localScale(glm::vec3(2)); }},
        NoticeCase{"LocalEulerAngles",
                   [](GameObject& o, GameObject&) {
                     o.transform().set_localEulerAngles({10, 0, 0});
                   }},
        NoticeCase{"WorldPosition",
                   [](GameObject& o, GameObject&) {
                     o.transform().set_position({4, 0, 0});
                   }},
        NoticeCase{"WorldRotation",
                   [](GameObject& o, GameObject&) {
                     o.transform().set_rotation(Transform::Euler({0, 0, 45}));
                   }},
        NoticeCase{"EulerAngles",
                   [](GameObject& o, GameObject&) {
                     o.transform().set_eulerAngles({0, 90, 0});
                   }},
        NoticeCase{"Translate",
                   [](GameObject& o, GameObject&) {
                     o.transform().Translate({0, 1, 0});
                   }},
        NoticeCase{"RotateAboutItsOwnAxes",
                   [](GameObject& o, GameObject&) {
                     o.transform().Rotate({0, 10, 0});
                   }},
        NoticeCase{"RotateAboutTheWorldAxes",
                   [](GameObject& o, GameObject&) {
                     o.transform().Rotate({0, 10, 0}, false);
                   }},
        NoticeCase{"LookAt",
                   [](GameObject& o, GameObject&) {
                     o.transform().LookAt({5, 1, 5});
                   }},
        NoticeCase{"Reparented",
                   [](GameObject& o, GameObject& other) {
                     // Setting the parent it already has would change nothing, so the parent
                     // alternates: Other, none, Other, none over the four calls.
                     o.transform().SetParent(o.transform().parent() ? nullptr : &other.transform());
                   }},
        NoticeCase{"Layer", [](GameObject& o, GameObject&) { o.set_layer(o.layer() + 1); }},
        NoticeCase{"RigidbodyAdded", [](GameObject& o, GameObject&) { o.AddComponent<engine::Rigidbody>(); }},
        NoticeCase{"TriggerFlag",
                   [](GameObject& o, GameObject&) {
                     // The first call runs unarmed and adds the collider. By the time the notice
                     // is armed the collider is there, so the flag alone sets it off.
                     auto* c = o.GetComponent<engine::Collider>();
                     if (!c) c = &o.AddComponent<engine::Collider>();
                     c->set_isTrigger(!c->isTrigger());
                   }}),
    [](const auto& p) { return std::string(p.param.name); });

// The child moves unarmed and the parent's local pose stays as it was, so neither is reported. The
// recorder added to P is neither a body nor a collider and is no reason for a notice either.
TEST_F(Transforms, AChangeNoticeIsTheTransformsOwnNotItsChildrensNorOtherComponents) {
  NoticeLog log;
  engine.SetPhysics(&log);
  GameObject& p = Make("P");
  GameObject& c = Make("C", &p);
  p.transform().ArmChangeNotice();
  c.transform().set_localPosition({1, 0, 0});
  Record(p);
  EXPECT_TRUE(log.heard.empty());
  p.transform().SetParent(nullptr);  // no parent already: nothing changes
  EXPECT_TRUE(log.heard.empty());
  // The log is local to this test while the engine belongs to the fixture, so it has to be
  // detached before it goes out of scope.
  engine.SetPhysics(nullptr);
}

}  // namespace
}  // namespace enginetest
