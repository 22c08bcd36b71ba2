// Behaviour lifecycle: the callbacks a behaviour receives, checked against the documented order.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Ref.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Ref;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Returns -1 for a missing entry, so tests can check absence as well as position.
std::ptrdiff_t IndexOf(const CallLog& log, const std::string& entry) {
  auto it = std::find(log.begin(), log.end(), entry);
  return it == log.end() ? -1 : it - log.begin();
}

using Lifecycle = EngineTest;

// Awake and OnEnable run while the component is being added; Start waits for the next frame and
// comes just before the first Update.
TEST_F(Lifecycle, ObjectCreatedActiveAwakesAndStartsBeforeItsFirstUpdate) {
  Record(Make("A"));
  EXPECT_THAT(Take(), ElementsAre("A.Awake", "A.OnEnable"));
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("A.Start", "A.Update", "A.LateUpdate"));
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("A.Update", "A.LateUpdate"));
}

TEST_F(Lifecycle, DisabledBehaviourAwakesOnFirstActivationButStartsOnlyOnceEnabled) {
  GameObject& a = Make("A");
  // Deactivated before the recorder is added, so adding it raises nothing, not even Awake.
  a.SetActive(false);
  Recorder& r = Record(a);
  r.set_enabled(false);
  EXPECT_THAT(Take(), IsEmpty());

  // Activating the object awakes even a disabled behaviour. OnEnable and Start depend on the
  // behaviour's own flag as well, so two whole frames pass without a callback.
  a.SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("A.Awake"));
  Frames(2);
  EXPECT_THAT(Take(), IsEmpty());

  r.set_enabled(true);
  EXPECT_THAT(Take(), ElementsAre("A.OnEnable"));
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("A.Start", "A.Update", "A.LateUpdate"));

  // Every later enabling raises OnEnable again; Start and Awake never repeat.
  r.set_enabled(false);
  r.set_enabled(true);
  // Toggling the object raises the same OnDisable and OnEnable pair as toggling the behaviour's
  // flag, which is why the pair appears twice below.
  a.SetActive(false);
  a.SetActive(true);
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("A.OnDisable", "A.OnEnable", "A.OnDisable", "A.OnEnable", "A.Update", "A.LateUpdate"));
}

/// Hides its own object in Awake, as a panel that starts closed does.
class Hider : public engine::Behaviour {
 public:
  explicit Hider(CallLog* log) : log_(log) {}
  void Awake() override {
    log_->push_back("Hider.Awake");
    // Runs before OnEnable would be raised, so the behaviour is never enabled at this point and
    // gets no OnDisable either.
    gameObject().SetActive(false);
  }
  void OnEnable() override { log_->push_back("Hider.OnEnable"); }
  void OnDisable() override { log_->push_back("Hider.OnDisable"); }
  void Start() override { log_->push_back("Hider.Start"); }

 private:
  CallLog* log_;
};

TEST_F(Lifecycle, AnObjectThatHidesItselfInAwakeIsEnabledOnlyWhenShown) {
  for (bool withTheScene : {false, true}) {
    SCOPED_TRACE(withTheScene ? "loaded with the scene" : "added at run time");
    GameObject* panel = nullptr;
    if (withTheScene) {
      engine.scenes().Register("Menu", [&](engine::Scene& s) {
        panel = &s.CreateObject("Panel");
        panel->AddComponent<Hider>(&calls);
        // Sits after Hider on the same object. By the time its turn to awake comes the panel is
        // already hidden, so its Awake waits until the panel is shown.
        panel->AddComponent<Recorder>(&calls);
      });
      engine.scenes().LoadImmediately("Menu");
    } else {
      panel = &Make("Panel");
      panel->AddComponent<Hider>(&calls);
    }
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("Hider.Awake"));
    EXPECT_FALSE(panel->activeSelf());

    panel->SetActive(true);
    Frames(1);
    // Hider has had its Awake and only gets OnEnable, while the recorder still needs both. Both
    // are enabled before either starts.
    CallLog expected = withTheScene ? CallLog{"Hider.OnEnable", "Panel.Awake", "Panel.OnEnable", "Hider.Start",
                                              "Panel.Start", "Panel.Update", "Panel.LateUpdate"}
                                    : CallLog{"Hider.OnEnable", "Hider.Start"};
    EXPECT_EQ(Take(), expected);
    panel->SetActive(false);
    // Looks for one entry only, because in the scene case the recorder logs its own OnDisable too.
    EXPECT_THAT(Take(), testing::Contains("Hider.OnDisable"));
  }
}

// A child is active in the hierarchy only if it and its ancestors are. Hiding the parent leaves
// the child's own flag alone, so showing the parent brings C back but not Off, whose own flag is
// false.
TEST_F(Lifecycle, DeactivatingAParentDisablesTheSubtreeButNotChildrenInactiveOnTheirOwn) {
  GameObject& p = Make("P");
  GameObject& c = Make("C", &p);
  GameObject& off = Make("Off", &p);
  off.SetActive(false);
  Record(p);
  Record(c);
  Record(off);
  Take();

  p.SetActive(false);
  EXPECT_FALSE(c.activeInHierarchy());
  EXPECT_TRUE(c.activeSelf());
  EXPECT_THAT(Take(), ElementsAre("P.OnDisable", "C.OnDisable"));
  Frames(1);
  EXPECT_THAT(Take(), IsEmpty());

  p.SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("P.OnEnable", "C.OnEnable"));
  EXPECT_FALSE(off.activeInHierarchy());
}

TEST_F(Lifecycle, SceneLoadAwakesAndEnablesEveryObjectBeforeAnyStarts) {
  engine.scenes().Register("Level", [this](engine::Scene& s) {
    GameObject& a = s.CreateObject("A");
    a.AddComponent<Recorder>(&calls);
    GameObject& b = s.CreateObject("B", &a.transform());
    b.AddComponent<Recorder>(&calls).set_enabled(false);  // set in the scene: disabled
    GameObject& hidden = s.CreateObject("Hidden");
    hidden.AddComponent<Recorder>(&calls);
    hidden.SetActive(false);
    s.CreateObject("C").AddComponent<Recorder>(&calls);
  });
  ASSERT_TRUE(engine.scenes().LoadImmediately("Level"));
  Frames(1);
  // The walk visits a child right after its parent, hence A, B, C. B is disabled and only awakes,
  // and Hidden gets nothing. Each later phase finishes for all objects before the next one begins.
  EXPECT_THAT(Take(), ElementsAre("A.Awake", "A.OnEnable", "B.Awake", "C.Awake", "C.OnEnable", "A.Start", "C.Start",
                                  "A.Update", "C.Update", "A.LateUpdate", "C.LateUpdate"));
}

TEST_F(Lifecycle, DestructionAtTheEndOfTheFrameDisablesThenDestroysChildrenFirst) {
  GameObject& p = Make("P");
  GameObject& c = Make("C", &p);
  Record(p);
  Record(c);
  Frames(1);
  Take();

  Ref<GameObject> pr(p), cr(c);
  // Called between frames, so the object lives until the end of the next frame that runs.
  engine::Destroy(&p);
  EXPECT_TRUE(pr) << "destruction waits for the end of the frame";
  EXPECT_THAT(Take(), IsEmpty());
  Frames(1);
  EXPECT_FALSE(pr);
  EXPECT_FALSE(cr);
  CallLog frame = Take();
  // Compares only the last four entries, the ones written by the destruction itself. Each
  // behaviour gets its OnDisable and OnDestroy together, and the child is finished before its
  // parent.
  EXPECT_THAT(std::vector<std::string>(frame.end() - 4, frame.end()),
              ElementsAre("C.OnDisable", "C.OnDestroy", "P.OnDisable", "P.OnDestroy"));
}

TEST_F(Lifecycle, DestroyRaisesOnlyTheCallbacksThatMatchWhatTheBehaviourReceived) {
  struct Case {
    const char* name;
    bool disable;
    bool deactivate;
    bool neverActive;
    std::vector<std::string> expected;
  };
  // OnDestroy pairs with Awake, and OnDisable with an OnEnable that is still open. A behaviour
  // that was already disabled therefore gets OnDestroy alone, and one that never awoke gets
  // nothing.
  const Case cases[] = {
      {"active and enabled", false, false, false, {"X.OnDisable", "X.OnDestroy"}},
      {"disabled", true, false, false, {"X.OnDestroy"}},
      {"deactivated after awake", false, true, false, {"X.OnDestroy"}},
      {"never active", false, false, true, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GameObject& x = Make("X");
    if (k.neverActive) x.SetActive(false);
    Recorder& r = Record(x);
    Frames(1);
    if (k.disable) r.set_enabled(false);
    if (k.deactivate) x.SetActive(false);
    // Throws away the OnDisable raised by the two lines above, so that only callbacks caused by
    // the destruction are compared.
    Take();
    engine::Destroy(&x);
    Frames(1);
    EXPECT_EQ(Take(), k.expected);
  }
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesItsObjectAlive) {
  GameObject& a = Make("A");
  Recorder& first = Record(a);
  Record(a);
  Frames(1);
  Take();
  Ref<Recorder> gone(first);
  engine::Destroy(&first);
  Frames(1);
  EXPECT_FALSE(gone);
  CallLog frame = Take();
  EXPECT_THAT(std::vector<std::string>(frame.end() - 2, frame.end()), ElementsAre("A.OnDisable", "A.OnDestroy"));
  EXPECT_EQ(a.GetComponents<Recorder>().size(), 1u);
  Frames(1);
  // Both recorders log under the name A, so a single Update entry shows that one is gone and the
  // other still runs.
  EXPECT_THAT(Take(), ElementsAre("A.Update", "A.LateUpdate"));
}

TEST_F(Lifecycle, ACallbackThatThrowsIsLoggedWithClassAndCallbackAndTheFrameGoesOn) {
  for (const char* callback : {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "OnDisable",
                               "OnDestroy"}) {
    SCOPED_TRACE(callback);
    // Without this, an error logged in an earlier pass would still be there when this pass looks
    // for its own.
    engine.logger().Clear();
    GameObject& bad = Make("Bad");
    // The second argument names the callback that throws. FixedUpdate is recorded only on request,
    // so it is switched on for the pass that tests it.
    Record(bad, callback).recordFixedUpdate = true;
    GameObject& good = Make("Good");
    Record(good);
    Frames(3);
    // Hiding and showing again raises OnDisable and a second OnEnable, so those two callbacks are
    // exercised before the destruction.
    bad.SetActive(false);
    bad.SetActive(true);
    engine::Destroy(&bad);
    engine::Destroy(&good);
    Frames(1);

    EXPECT_TRUE(Logged(LogLevel::Error, std::string("Recorder.") + callback + " threw: boom"));
    CallLog got = Take();
    // Three and not four: both objects are already marked for destruction when the fourth frame
    // starts, and a marked object is no longer updated.
    EXPECT_EQ(std::count(got.begin(), got.end(), "Good.Update"), 3);
    EXPECT_NE(IndexOf(got, "Good.OnDestroy"), -1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "Bad.Update"), 3) << "a throwing callback must not stop the behaviour";
  }
}

TEST_F(Lifecycle, ObjectsCreatedOrDestroyedDuringUpdateDoNotDisturbTheWalk) {
  GameObject& a = Make("A");
  GameObject& b = Make("B");
  GameObject& d = Make("D");
  Recorder& ra = Record(a);
  Record(b);
  Record(d);
  Frames(1);
  Take();

  constexpr int kNew = 40;  // enough to grow every list the walk reads
  bool once = true;
  ra.onUpdate = [&] {
    if (!std::exchange(once, false)) return;
    for (int i = 0; i < kNew; ++i) Record(Make("New"));
    // Marked in the order B, D, A, which differs from the order of creation, so the check on the
    // tail tells the two orders apart. A marks itself while its own Update is still running.
    engine::Destroy(&b);
    engine::Destroy(&d);
    engine::Destroy(&a);
  };
  Frames(1);
  CallLog frame = Take();
  EXPECT_EQ(std::count(frame.begin(), frame.end(), "New.Awake"), kNew) << "created objects awake at once";
  EXPECT_EQ(std::count(frame.begin(), frame.end(), "New.Update"), 0) << "and first update next frame";
  EXPECT_EQ(std::count(frame.begin(), frame.end(), "New.Start"), 0);
  EXPECT_THAT(std::vector<std::string>(frame.end() - 6, frame.end()),
              ElementsAre("B.OnDisable", "B.OnDestroy", "D.OnDisable", "D.OnDestroy", "A.OnDisable", "A.OnDestroy"))
      << "destroyed at the end of the frame in the order they were marked";

  Frames(1);
  frame = Take();
  EXPECT_EQ(std::count(frame.begin(), frame.end(), "New.Start"), kNew);
  EXPECT_EQ(std::count(frame.begin(), frame.end(), "New.Update"), kNew);
  EXPECT_EQ(IndexOf(frame, "A.Update"), -1);
  // A, B and D are gone from the scene and only the 40 new objects remain.
  EXPECT_EQ(scene().objectCount(), static_cast<std::size_t>(kNew));
}

}  // namespace
}  // namespace enginetest
