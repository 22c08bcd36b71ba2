// Contact callbacks: trigger enter and exit, collision enter, who hears them, in what order, and
// what happens when a callback destroys or deactivates what it touches.

#include <functional>
#include <ostream>
#include <stdexcept>

#include "tests/engine/physics/physics_fixture.h"

namespace physicstest {
namespace {

using engine::GameObject;
using engine::Rigidbody;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Contacts = PhysicsTest;

// A fixed step lasts 0.02 s, so the counts pick moments of the fall. The ball (radius 0.5) starts
// at y = 2 and touches the gate's top at 0.5 once its centre is at 1, after about 0.45 s or 23
// steps. It clears the bottom once its centre is at -1, after about 0.78 s or 39 steps. So step 30
// lies inside the gate and step 60 below it. The last 30 steps show that nothing is reported
// twice.
TEST_F(Contacts, BodyPassingThroughATriggerRaisesEnterThenExitOnBothSides) {
  Listen(Zone("Gate", {0, 0, 0}, {4, 1, 4}, "CheckPoint"));
  Listen(Ball("Ball", {0, 2, 0}, "Player"));
  Steps(30);
  EXPECT_THAT(Take(), ElementsAre("Gate.OnTriggerEnter(Ball:Player)", "Ball.OnTriggerEnter(Gate:CheckPoint)"));
  Steps(30);
  EXPECT_THAT(Take(), ElementsAre("Gate.OnTriggerExit(Ball:Player)", "Ball.OnTriggerExit(Gate:CheckPoint)"));
  Steps(30);
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(Contacts, CollisionEnterFiresOncePerTouchWithImpactData) {
  ContactLog& ground = Listen(Ground());
  GameObject& ball = Ball("Ball", {0, 2.5f, 0});
  ContactLog& log = Listen(ball);
  Steps(150);  // falls 2 m, then rests
  EXPECT_THAT(Take(), ElementsAre("Ground.OnCollisionEnter(Ball:Untagged)", "Ball.OnCollisionEnter(Ground:Ground)"));
  // An assertion rather than an expectation, because the next line indexes the list and must not
  // run when it is empty.
  ASSERT_EQ(log.collisions.size(), 1u);
  const engine::Collision& hit = log.collisions[0];
  EXPECT_EQ(hit.gameObject, &ground.gameObject());
  EXPECT_NEAR(hit.point.y, 0.0f, 0.05f);
  // The ground's velocity less the ball's at the moment of impact: about sqrt(2 g h) upwards.
  EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2.0f * kG * 2.0f), 0.3f);
  // Both sides hear of the same impact, each with the velocity of the other relative to itself, so
  // the two values differ only in sign: about +6.3 m/s in the ball's log and -6.3 in the ground's.
  EXPECT_NEAR(ground.collisions.at(0).relativeVelocity.y, -hit.relativeVelocity.y, 1e-5f);

  ball.transform().set_localPosition({0, 2.5f, 0});  // lift it: a new touch on landing
  // The second fall has to start from rest like the first. Moving the transform changes the place
  // only, so the velocity is cleared separately.
  ball.GetComponent<Rigidbody>()->velocity = glm::vec3(0.0f);
  Steps(150);
  EXPECT_THAT(Take(), ElementsAre("Ground.OnCollisionEnter(Ball:Untagged)", "Ball.OnCollisionEnter(Ground:Ground)"));
}

// The collider sits on the child and the Rigidbody on the parent, which makes two objects on one
// side of the touch. The child hears first, then the parent, while the other side gets a single
// call that names the child.
TEST_F(Contacts, ChildCollidersReportToTheirObjectAndThenTheRigidbodyObject) {
  ContactLog& ground = Listen(Ground());
  Listen(Zone("Bay", {0, 0.5f, 0}, {6, 1, 6}, "endPosition"));
  GameObject& truck = Make("Truck", {0, 3, 0}, nullptr, "Player");
  // The chassis starts at y = 3.5 with its underside at 3. It reaches the top of the bay (y = 1)
  // after falling 2 m and the ground after 3 m, which is why the trigger lines come before the
  // collision lines in the expected list.
  GameObject& chassis = Make("Chassis", {0, 0.5f, 0}, &truck, "Player");
  auto& box = chassis.AddComponent<engine::BoxCollider>();
  box.set_size({2, 1, 4});
  truck.AddComponent<Rigidbody>().mass = 1000.0f;
  Listen(chassis);
  Listen(truck);
  Steps(100);
  EXPECT_THAT(Take(), ElementsAre("Bay.OnTriggerEnter(Chassis:Player)", "Chassis.OnTriggerEnter(Bay:endPosition)",
                                  "Truck.OnTriggerEnter(Bay:endPosition)", "Ground.OnCollisionEnter(Chassis:Player)",
                                  "Chassis.OnCollisionEnter(Ground:Ground)", "Truck.OnCollisionEnter(Ground:Ground)"));
  ASSERT_EQ(ground.collisions.size(), 1u);
  EXPECT_EQ(ground.collisions[0].collider, &box);
  EXPECT_EQ(ground.collisions[0].gameObject, &chassis);
  EXPECT_NEAR(truck.transform().position().y, 0.0f, 0.02f);  // the chassis rests on the ground
}

TEST_F(Contacts, ABodyThatLosesAColliderKeepsTheTouchesOfTheOthers) {
  // The cart's body is rebuilt without its first collider: the other one, next in the same
  // compound, goes on touching the ground it touched all along.
  Listen(Ground());
  GameObject& cart = Make("Cart", {0, 0.5f, 0});
  GameObject& left = Make("Left", {-1, 0, 0}, &cart);
  GameObject& right = Make("Right", {1, 0, 0}, &cart);
  left.AddComponent<engine::BoxCollider>();
  right.AddComponent<engine::BoxCollider>();
  cart.AddComponent<Rigidbody>();
  Steps(100);  // at rest, asleep
  // Only the ground listens, so there is one line per collider of the cart, and the name in
  // brackets tells which of the two touched.
  EXPECT_THAT(Take(), ElementsAre("Ground.OnCollisionEnter(Left:Untagged)", "Ground.OnCollisionEnter(Right:Untagged)"));
  left.GetComponent<engine::BoxCollider>()->set_enabled(false);
  Steps(30);
  // An enter for Right here would mean that its touch was lost and begun anew when the body was
  // rebuilt. Left's departure adds no line either.
  EXPECT_THAT(Take(), IsEmpty());
  left.GetComponent<engine::BoxCollider>()->set_enabled(true);
  Steps(30);
  // Left has been gone for 30 steps (0.6 s), so its touch is a new one. Right still must not
  // appear.
  EXPECT_THAT(Take(), ElementsAre("Ground.OnCollisionEnter(Left:Untagged)"));
}

// One row of the table: a scene, an optional change half way and the full list of events in order.
// The object called B has to be the last root made by the build function when the row uses
// MoveBIntoA.
struct PairCase {
  const char* name;
  std::function<void(PhysicsTest&)> build;  // builds "A" and "B" and listens on both
  std::function<void(PhysicsTest&)> move;   // what happens between the two halves
  std::vector<std::string> expected;
};
// GoogleTest finds this overload by the type's namespace and prints the row's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

void Listened(PhysicsTest& t, GameObject& o) { t.Listen(o); }

// Builds a 1 m box that gravity does not move, so it stays where it is put until the test sets its
// transform. The flag chooses between a trigger and a solid collider.
GameObject& KinematicBox(PhysicsTest& f, std::string name, glm::vec3 at, bool trigger) {
  GameObject& o = f.Make(std::move(name), at);
  o.AddComponent<engine::BoxCollider>().set_isTrigger(trigger);
  o.AddComponent<Rigidbody>().isKinematic = true;
  return o;
}

class PairKinds : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

// The rows together give the rule. A trigger reports when at least one side has a Rigidbody, and a
// kinematic one is enough; two static sides report nothing. Two solid colliders report a collision
// only when one side has a Rigidbody that is not kinematic. The comparison is exact, so an extra
// event or a changed order fails too.
TEST_P(PairKinds, ReportAsCommonEnginesDo) {
  GetParam().build(*this);
  Steps(5);
  // Rows that overlap or touch without help pass nullptr, which makes the function empty; calling
  // an empty std::function would throw.
  if (GetParam().move) GetParam().move(*this);
  Steps(5);
  EXPECT_EQ(Take(), GetParam().expected);
}

// Finds B as the last root of the scene, not by name, so a root added after B would be moved in
// its place. The origin is where A stands in the rows that use this.
void MoveBIntoA(PhysicsTest& f) { f.scene().roots().back()->set_localPosition({0, 0, 0}); }

INSTANTIATE_TEST_SUITE_P(Kinds, PairKinds,
                         ::testing::Values(PairCase{"KinematicMovedIntoStaticTrigger",
                                                    [](PhysicsTest& f) {
                                                      Listened(f, f.Zone("A", {0, 0, 0}, {2, 2, 2}));
                                                      // B spans x = 9.5 to 10.5 and the zone -1 to 1, so
                                                      // the first five steps run without an overlap and
                                                      // the events can come only from the move.
                                                      Listened(f, KinematicBox(f, "B", {10, 0, 0}, false));
                                                    },
                                                    MoveBIntoA,
                                                    {"A.OnTriggerEnter(B:Untagged)", "B.OnTriggerEnter(A:Untagged)"}},
                                           PairCase{"KinematicTriggerMovedOverStaticCollider",
                                                    [](PhysicsTest& f) {
                                                      GameObject& a = f.Make("A");
                                                      a.AddComponent<engine::BoxCollider>();
                                                      Listened(f, a);
                                                      Listened(f, KinematicBox(f, "B", {10, 0, 0}, true));
                                                    },
                                                    MoveBIntoA,
                                                    {"A.OnTriggerEnter(B:Untagged)", "B.OnTriggerEnter(A:Untagged)"}},
                                           PairCase{"KinematicMovedIntoStaticColliderDoesNotCollide",
                                                    [](PhysicsTest& f) {
                                                      GameObject& a = f.Make("A");
                                                      a.AddComponent<engine::BoxCollider>();
                                                      Listened(f, a);
                                                      Listened(f, KinematicBox(f, "B", {10, 0, 0}, false));
                                                    },
                                                    MoveBIntoA,
                                                    {}},
                                           PairCase{"StaticColliderMovedIntoStaticTriggerDoesNotReport",
                                                    [](PhysicsTest& f) {
                                                      Listened(f, f.Zone("A", {0, 0, 0}, {2, 2, 2}));
                                                      GameObject& b = f.Make("B", {10, 0, 0});
                                                      // No Rigidbody is added here, and that is the only
                                                      // difference from the first row: the same zone, the
                                                      // same box and the same move, but both sides static.
                                                      b.AddComponent<engine::BoxCollider>();
                                                      Listened(f, b);
                                                    },
                                                    MoveBIntoA,
                                                    {}},
                                           PairCase{"TwoKinematicSolidsDoNotCollide",
                                                    [](PhysicsTest& f) {
                                                      Listened(f, KinematicBox(f, "A", {0, 0, 0}, false));
                                                      Listened(f, KinematicBox(f, "B", {10, 0, 0}, false));
                                                    },
                                                    MoveBIntoA,
                                                    {}},
                                           PairCase{"KinematicBornInsideStaticCollider",
                                                    [](PhysicsTest& f) {
                                                      GameObject& a = f.Make("A");
                                                      a.AddComponent<engine::BoxCollider>();
                                                      Listened(f, a);
                                                      // A spans x = -0.5 to 0.5 and B 0 to 1, so they
                                                      // overlap by half a metre from the first step.
                                                      // Neither being born inside nor staying there counts
                                                      // as a collision for a kinematic body.
                                                      Listened(f, KinematicBox(f, "B", {0.5f, 0, 0}, false));
                                                    },
                                                    nullptr,
                                                    {}},
                                           PairCase{
                                               "DynamicBodyAgainstKinematicCollides",
                                               [](PhysicsTest& f) {
                                                 Listened(f, KinematicBox(f, "A", {0, 0, 0}, false));
                                                 // The ball's lowest point is at y = 0.52 and the
                                                 // box's top at 0.5. The gap of 0.02 m closes in
                                                 // about 0.06 s, well within the ten steps of the
                                                 // test.
                                                 Listened(f, f.Ball("B", {0, 1.02f, 0}));
                                               },
                                               nullptr,
                                               {"A.OnCollisionEnter(B:Untagged)", "B.OnCollisionEnter(A:Untagged)"}}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(Contacts, ThrowingCallbackIsLoggedAndTheOthersStillHear) {
  ContactLog& gate = Listen(Zone("Gate", {0, 0, 0}, {4, 1, 4}));
  // The gate is called before the ball, so the exception comes while the ball's call is still due.
  // The gate's own line is in the expected list as well, because the log records the event before
  // it runs this hook.
  gate.onEnter = [](engine::Collider&) { throw std::runtime_error("boom"); };
  Listen(Ball("Ball", {0, 2, 0}));
  Steps(30);
  EXPECT_THAT(Take(), ElementsAre("Gate.OnTriggerEnter(Ball:Untagged)", "Ball.OnTriggerEnter(Gate:Untagged)"));
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "ContactLog.OnTriggerEnter threw: boom"));
}

// ---- callbacks that destroy or deactivate ----

struct ReactionCase {
  const char* name;
  bool gateReacts;  // the gate's callback acts (otherwise the ball's own)
  std::function<void(GameObject& ball)> act;
  std::vector<std::string> expected;
};
void PrintTo(const ReactionCase& c, std::ostream* os) { *os << c.name; }

class Reactions : public PhysicsTest, public ::testing::WithParamInterface<ReactionCase> {};

// Left alone, the ball would fall about 7 m in the 60 steps and enter the second zone, whose top
// is at y = -2.5, after about 45. A reaction that fails to stop it therefore shows up as extra
// lines in the list.
TEST_P(Reactions, InsideOnTriggerEnterAreSafeAndEndTheContactOnce) {
  ContactLog& gate = Listen(Zone("Gate", {0, 0, 0}, {4, 1, 4}));
  Listen(Zone("Second", {0, -3, 0}, {4, 1, 4}));  // the ball must never reach it
  GameObject& ball = Ball("Ball", {0, 2, 0});
  ContactLog& own = Listen(ball);
  // Lets the reaction act a single time. A later enter returns before it uses the ball, which may
  // be destroyed by then.
  bool done = false;
  auto react = [&](engine::Collider&) {
    if (done) return;
    done = true;
    GetParam().act(ball);
  };
  (GetParam().gateReacts ? gate : own).onEnter = react;
  Steps(60);
  EXPECT_EQ(Take(), GetParam().expected);
}

// Two rules explain the lists. The object that is destroyed or deactivated hears nothing more, not
// even an enter that was still due in the same contact. The partner hears one exit, and only if it
// had already heard the enter. For example, when the gate destroys the ball, the gate has enter
// and exit and the ball has no line at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reactions,
    ::testing::Values(ReactionCase{"BallDestroysItself",
                                   false,
                                   [](GameObject& b) { engine::Destroy(&b); },
                                   {"Gate.OnTriggerEnter(Ball:Untagged)", "Ball.OnTriggerEnter(Gate:Untagged)",
                                    "Gate.OnTriggerExit(Ball:Untagged)"}},
                      ReactionCase{"GateDestroysTheBall",
                                   true,
                                   [](GameObject& b) { engine::Destroy(&b); },
                                   {"Gate.OnTriggerEnter(Ball:Untagged)", "Gate.OnTriggerExit(Ball:Untagged)"}},
                      ReactionCase{"BallDeactivatesItself",
                                   false,
                                   [](GameObject& b) { b.SetActive(false); },
                                   {"Gate.OnTriggerEnter(Ball:Untagged)", "Ball.OnTriggerEnter(Gate:Untagged)",
                                    "Gate.OnTriggerExit(Ball:Untagged)"}},
                      ReactionCase{"GateDeactivatesTheBall",
                                   true,
                                   [](GameObject& b) { b.SetActive(false); },
                                   {"Gate.OnTriggerEnter(Ball:Untagged)", "Gate.OnTriggerExit(Ball:Untagged)"}},
                      ReactionCase{"GateDeactivatesItself",
                                   true,
                                   [](GameObject& b) {
                                     b.scene()->engine().scenes().Find("Gate")->SetActive(false);
                                     // With the gate gone the ball would fall on into the second
                                     // zone and add events of its own. Made kinematic, it no
                                     // longer falls.
                                     b.GetComponent<Rigidbody>()->isKinematic = true;
                                   },
                                   {"Gate.OnTriggerEnter(Ball:Untagged)"}},  // the ball never heard the enter
                      ReactionCase{"BallDestroysTheGate",
                                   false,
                                   [](GameObject& b) {
                                     // The action is handed only the ball, so it reaches the zones
                                     // through the scene and looks them up by name. The names must
                                     // match those the test gives them.
                                     engine::Destroy(b.scene()->engine().scenes().Find("Gate"));
                                     engine::Destroy(b.scene()->engine().scenes().Find("Second"));
                                     b.GetComponent<Rigidbody>()->isKinematic = true;
                                   },
                                   {"Gate.OnTriggerEnter(Ball:Untagged)", "Ball.OnTriggerEnter(Gate:Untagged)",
                                    "Ball.OnTriggerExit(Gate:Untagged)"}}),
    [](const auto& tp) { return std::string(tp.param.name); });

// One way for the ball's collider to leave the world while it is still inside the zone. The flag
// separates deactivating and disabling, which raise the exit before the call returns, from
// Destroy, which takes effect later.
struct LeaveCase {
  const char* name;
  std::function<void(GameObject& ball)> leave;
  bool atOnce;  // the exit comes inside the call (otherwise at the end of the frame)
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class Leaving : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Leaving, ColliderThatLeavesWhileOverlappingRaisesExitOnThePartnerOnly) {
  Listen(Zone("Zone", {0, 0, 0}, {10, 10, 10}));
  GameObject& holder = Make("Holder");
  GameObject& ball = Ball("Ball", {0, 0, 0});
  // The holder exists for the row that deactivates the parent, which follows the ball's parent
  // pointer. The other rows run with the same hierarchy.
  ball.transform().SetParent(&holder.transform());
  // Without gravity the ball stays at the centre of the 10 m zone, so the exit can come only from
  // the way of leaving under test and not from falling out.
  ball.GetComponent<Rigidbody>()->useGravity = false;
  Listen(ball);
  Steps(2);
  ASSERT_THAT(Take(), ElementsAre("Zone.OnTriggerEnter(Ball:Untagged)", "Ball.OnTriggerEnter(Zone:Untagged)"));
  GetParam().leave(ball);
  if (GetParam().atOnce) {
    // Reads the list without emptying it. The check after the three steps then sees this exit too
    // and proves that the steps do not raise it a second time.
    EXPECT_THAT(events, ElementsAre("Zone.OnTriggerExit(Ball:Untagged)"));
  }
  Steps(3);
  EXPECT_THAT(Take(), ElementsAre("Zone.OnTriggerExit(Ball:Untagged)"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Leaving,
    ::testing::Values(LeaveCase{"Deactivated", [](GameObject& b) { b.SetActive(false); }, true},
                      LeaveCase{"ParentDeactivated",
                                [](GameObject& b) { b.transform().parent()->gameObject().SetActive(false); }, true},
                      LeaveCase{"ColliderDisabled",
                                [](GameObject& b) { b.GetComponent<engine::ShapeCollider>()->set_enabled(false); },
                                true},
                      LeaveCase{"Destroyed", [](GameObject& b) { engine::Destroy(&b); }, false},
                      LeaveCase{"ColliderDestroyed",
                                [](GameObject& b) { engine::Destroy(b.GetComponent<engine::ShapeCollider>()); },
                                false}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(Contacts, RestingBodyKeepsItsContactsWhileAsleepAndWhileFrozen) {
  Listen(Ground());
  Listen(Zone("Spot", {0, 0.5f, 0}, {4, 1, 4}));
  // The box starts 0.05 m above its resting height and already inside the spot. The trigger enter
  // therefore comes first and the ground follows after about 0.1 s, within the ten steps.
  GameObject& box = Make("Box", {0, 0.55f, 0});
  box.AddComponent<engine::BoxCollider>();
  auto& body = box.AddComponent<Rigidbody>();
  Listen(box);
  Steps(10);
  EXPECT_THAT(Take(), ElementsAre("Spot.OnTriggerEnter(Box:Untagged)", "Box.OnTriggerEnter(Spot:Untagged)",
                                  "Ground.OnCollisionEnter(Box:Untagged)", "Box.OnCollisionEnter(Ground:Ground)"));
  Steps(300);  // long enough to fall asleep
  body.isKinematic = true;
  Steps(10);
  body.isKinematic = false;
  Steps(10);
  // The trigger contact holds throughout; the ground contact pauses while frozen (a kinematic
  // body does not collide with static colliders) and starts again once the box is dynamic.
  EXPECT_THAT(Take(), ElementsAre("Ground.OnCollisionEnter(Box:Untagged)", "Box.OnCollisionEnter(Ground:Ground)"));
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
}

TEST_F(Contacts, ABodyMovedFromOneTriggerIntoAnotherExitsTheOneAndEntersTheOther) {
  // As many touches after the move as before it, but not the same pair.
  Listen(Zone("Near", {0, 0, 0}, {4, 4, 4}));
  Listen(Zone("Far", {20, 0, 0}, {4, 4, 4}));
  GameObject& ball = Ball("Ball", {0, 0, 0});
  ball.GetComponent<Rigidbody>()->useGravity = false;
  Steps(5);
  EXPECT_THAT(Take(), ElementsAre("Near.OnTriggerEnter(Ball:Untagged)"));
  ball.transform().set_localPosition({20, 0, 0});
  Steps(2);
  EXPECT_THAT(Take(), ElementsAre("Near.OnTriggerExit(Ball:Untagged)", "Far.OnTriggerEnter(Ball:Untagged)"));
  ball.transform().set_localPosition({0, 0, 0});
  Steps(2);
  // Near was built before Far, yet Far's line comes first here as Near's did above: the exit
  // precedes the enter whichever way the ball goes.
  EXPECT_THAT(Take(), ElementsAre("Far.OnTriggerExit(Ball:Untagged)", "Near.OnTriggerEnter(Ball:Untagged)"));
}

TEST_F(Contacts, ATouchOfABodyAsleepEndsWhenItsPartnerIsMovedAwayOrLeaves) {
  // The box sleeps throughout: what ends its touches is the other side.
  Ground();
  GameObject& spot = Zone("Spot", {0, 0.5f, 0}, {4, 1, 4});
  GameObject& mark = Zone("Mark", {0, 0.5f, 0}, {3, 1, 3});
  GameObject& box = Make("Box", {0, 0.55f, 0});
  box.AddComponent<engine::BoxCollider>();
  box.AddComponent<Rigidbody>();
  Listen(box);
  Steps(300);  // long enough to fall asleep
  EXPECT_THAT(Take(), ElementsAre("Box.OnTriggerEnter(Spot:Untagged)", "Box.OnTriggerEnter(Mark:Untagged)",
                                  "Box.OnCollisionEnter(Ground:Ground)"));
  // The zone has no Rigidbody, so this is a static trigger moved by its transform. The sleeping
  // box must still hear the exit, although it has not moved itself.
  spot.transform().set_localPosition({0, 0.5f, 50});
  Steps(2);
  EXPECT_THAT(Take(), ElementsAre("Box.OnTriggerExit(Spot:Untagged)"));
  mark.GetComponent<engine::BoxCollider>()->set_enabled(false);
  Steps(2);
  EXPECT_THAT(Take(), ElementsAre("Box.OnTriggerExit(Mark:Untagged)"));
  Steps(20);
  // Neither exit is repeated, and the touches that remain do not start again.
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
}

TEST_F(Contacts, ReactivatedColliderEntersAgain) {
  Listen(Zone("Zone", {0, 0, 0}, {10, 10, 10}));
  GameObject& ball = Ball("Ball", {0, 0, 0});
  ball.GetComponent<Rigidbody>()->useGravity = false;
  Steps(2);
  ball.SetActive(false);
  Steps(2);
  ball.SetActive(true);
  Steps(2);
  // The list is read once at the end, so it also proves the order: the exit from deactivating lies
  // between the two enters, and the new enter needs no movement of the ball.
  EXPECT_THAT(Take(), ElementsAre("Zone.OnTriggerEnter(Ball:Untagged)", "Zone.OnTriggerExit(Ball:Untagged)",
                                  "Zone.OnTriggerEnter(Ball:Untagged)"));
}

// Three lanes 20 m apart keep the cases from disturbing each other. In 60 steps an unhindered ball
// falls about 7 m, from y = 2 to about -5, far below the limit of -1; a ball that lands stops at
// 0.5.
TEST_F(Contacts, InactiveDisabledAndIgnoredLayerCollidersLetBodiesFallThrough) {
  GameObject& off = Ground("Off");
  off.SetActive(false);
  GameObject& disabled = Make("Disabled", {20, -0.5f, 0});
  disabled.AddComponent<engine::BoxCollider>().set_size({10, 1, 10});
  disabled.GetComponent<engine::BoxCollider>()->set_enabled(false);
  GameObject& layered = Make("Layered", {40, -0.5f, 0});
  layered.AddComponent<engine::BoxCollider>().set_size({10, 1, 10});
  layered.set_layer(9);
  world.IgnoreLayerCollision(8, 9);
  GameObject& a = Ball("A", {0, 2, 0});
  GameObject& b = Ball("B", {20, 2, 0});
  GameObject& c = Ball("C", {40, 2, -2});
  c.set_layer(8);
  // Shares the slab with C, 4 m away from it. Its landing shows that the slab is solid and that C
  // falls only because of the ignored pair of layers 8 and 9.
  GameObject& control = Ball("Control", {40, 2, 2});  // layer 0 lands on the same ground
  Steps(60);
  EXPECT_LT(a.transform().position().y, -1.0f);
  EXPECT_LT(b.transform().position().y, -1.0f);
  EXPECT_LT(c.transform().position().y, -1.0f);
  EXPECT_NEAR(control.transform().position().y, 0.5f, 0.02f);
}

// ---- one touch along a wall ----

/// A body slides along a wall at 6 m/s, pressed against it, and is pulled off it now and then:
/// `bounces` times it leaves the wall for `awaySteps` fixed steps at 1 m/s and comes back as
/// fast, so the touch breaks for a little less than twice that long (2: about 0.06 s, 4: about
/// 0.14 s, 10: about 0.38 s).
struct ScrapeCase {
  const char* name;
  int bounces;
  int awaySteps;
  int enters;  // collision enters the body hears
};
void PrintTo(const ScrapeCase& c, std::ostream* os) { *os << c.name; }

class Scrape : public PhysicsTest, public ::testing::WithParamInterface<ScrapeCase> {
 protected:
  /// Sets the body's velocity (sideways `vx`, along the wall 6 m/s) for `n` steps.
  void Move(Rigidbody& body, float vx, int n) {
    for (int i = 0; i < n; ++i) {
      // Set again before every step, because the wall stops the sideways part of the motion at
      // contact. Set once, it would not keep the ball pressed against the wall.
      body.velocity = {vx, 0, 6};
      Steps(1);
    }
  }
};

TEST_P(Scrape, IsOneTouchUnlessTheGapLastsAFifthOfASecond) {
  GameObject& wall = Make("Wall", {1.5f, 0, 0}, nullptr, "Hardle");  // its face at x = 1
  wall.AddComponent<engine::BoxCollider>().set_size({1, 4, 400});
  GameObject& ball = Ball("Ball", {0.4f, 0, -150});
  auto& body = *ball.GetComponent<Rigidbody>();
  body.useGravity = false;
  Listen(ball);
  // The ball's centre has 0.1 m to go, from x = 0.4 to 0.5, where its surface meets the wall. At 1
  // m/s that takes 5 steps; the other 15 press it on.
  Move(body, 1, 20);  // onto the wall, then along it
  for (int i = 0; i < GetParam().bounces; ++i) {
    Move(body, -1, GetParam().awaySteps);
    // The way back takes as many steps as the way out. The 15 more (0.3 s) hold the ball on the
    // wall, so that the gaps stay apart and are judged one by one.
    Move(body, 1, GetParam().awaySteps + 15);
  }
  // Expects the same line as many times as the row says, so any other event fails as well as a
  // wrong number.
  EXPECT_EQ(Take(), std::vector<std::string>(static_cast<std::size_t>(GetParam().enters),
                                             "Ball.OnCollisionEnter(Wall:Hardle)"));
  EXPECT_GT(ball.transform().position().x, 0.45f);  // still against the wall
}

// The columns are name, bounces, steps away and enters. The first touch always counts as one. With
// 10 steps away the gap of about 0.38 s is over the 0.2 s limit, so three bounces add three enters
// and make 4. With 2 or 4 steps the gap stays under it and the count remains 1.
INSTANTIATE_TEST_SUITE_P(Gaps, Scrape,
                         ::testing::Values(ScrapeCase{"Steady", 0, 0, 1}, ScrapeCase{"ShortGaps", 3, 2, 1},
                                           ScrapeCase{"GapsUnderAFifth", 2, 4, 1}, ScrapeCase{"LongGaps", 3, 10, 4}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- determinism ----

struct Outcome {
  EventLog events;
  std::vector<glm::vec3> positions;
};

// Builds a complete world of its own, runs it and returns copies of the results, since the objects
// go away with the local fixture. GoogleTest does not manage this fixture, so SetUp and TearDown
// are not called and the run relies on the constructor alone.
Outcome RunPile() {
  struct Run : PhysicsTest {
    // The base class from GoogleTest leaves this function pure virtual, so an empty body is needed
    // before the fixture can be created by hand.
    void TestBody() override {}
  } run;
  run.Listen(run.Ground());
  for (int i = 0; i < 4; ++i) run.Listen(run.Zone("Zone" + std::to_string(i), {i * 1.5f, 1.0f, 0}, {1, 0.5f, 3}));
  std::vector<GameObject*> balls;
  for (int i = 0; i < 8; ++i) {
    GameObject& b =
        run.Ball("Ball" + std::to_string(i), {(i % 4) * 1.4f + 0.1f * i, 3.0f + i, static_cast<float>(i / 4) * 0.3f});
    run.Listen(b);
    balls.push_back(&b);
  }
  run.Steps(150);
  Outcome out{run.Take(), {}};
  for (GameObject* b : balls) out.positions.push_back(b->transform().position());
  return out;
}

TEST(ContactOrder, IsTheSameInTwoIdenticalRuns) {
  Outcome first = RunPile();
  Outcome second = RunPile();
  // Two empty or nearly empty runs would also be equal, so the comparison means something only if
  // much has happened.
  EXPECT_GT(first.events.size(), 30u);  // the pile really touches: zones and ground and balls
  EXPECT_EQ(first.events, second.events);
  // Exact equality of the floats on purpose: a tolerance would hide a difference in the order of
  // solving that has only begun to grow.
  EXPECT_EQ(first.positions, second.positions);
}

}  // namespace
}  // namespace physicstest
