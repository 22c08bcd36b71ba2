// Scenes: builders, direct and asynchronous loads, persistent objects, and finding objects.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/Ref.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Ref;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds two scenes whose builders leave traces: a count of how often each was built, and one root
// object whose Recorder writes its callbacks to the shared call log.
class Scenes : public EngineTest {
 protected:
  Scenes() {
    for (const char* name : {"Garage", "Road"}) {
      // Capturing the bare pointer is enough, since the names are string literals and outlive the
      // builders.
      engine.scenes().Register(name, [this, name](engine::Scene& s) {
        ++built[name];
        s.CreateObject(std::string(name) + "Root").AddComponent<Recorder>(&calls);
      });
    }
  }
  std::string Active() { return engine.scenes().activeScene()->name; }
  // Looking up a scene that was not built yet adds it with 0, so tests can compare without
  // checking for the key first.
  std::map<std::string, int> built;
};

// The exact text expected from all three ways of loading an unknown scene.
const char* const kMissing =
    "Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings or does not exist.";

TEST_F(Scenes, BuildersAreRegisteredByName) {
  EXPECT_TRUE(engine.scenes().Has("Garage"));
  EXPECT_FALSE(engine.scenes().Has("Nowhere"));
  // "Test" is not registered by this fixture's constructor; it is the scene the tests begin in.
  EXPECT_THAT(engine.scenes().Names(), ElementsAre("Garage", "Road", "Test"));
}

TEST_F(Scenes, LoadImmediatelyReplacesTheSceneAtOnce) {
  Ref<GameObject> old(Make("Old"));
  ASSERT_TRUE(engine.scenes().LoadImmediately("Garage"));
  EXPECT_EQ(Active(), "Garage");
  // A Ref turns false once its object is destroyed, which here happens within the load call, with
  // no frame in between.
  EXPECT_FALSE(old);
  EXPECT_THAT(Take(), ElementsAre("GarageRoot.Awake", "GarageRoot.OnEnable"));

  // The name is checked before anything is torn down, so a failed load leaves the current scene
  // running.
  EXPECT_FALSE(engine.scenes().LoadImmediately("Nowhere"));
  EXPECT_EQ(Active(), "Garage");
  EXPECT_TRUE(Logged(LogLevel::Error, kMissing));
}

TEST_F(Scenes, ADirectLoadSwapsAtTheEndOfTheFrame) {
  std::vector<std::string> seenDuringFrame;
  // The hook sees the old scene still active, which places the swap after the end-of-frame hooks.
  engine.AddHook(engine::FrameStage::EndOfFrame, [&] { seenDuringFrame.push_back(Active()); });
  Ref<GameObject> old(Make("Old"));
  engine.scenes().LoadScene("Road");
  EXPECT_TRUE(engine.scenes().loading());
  // The builder does not run at the request; it waits for the swap.
  EXPECT_EQ(built["Road"], 0);
  Frames(1);
  EXPECT_THAT(seenDuringFrame, ElementsAre("Test"));
  EXPECT_EQ(Active(), "Road");
  EXPECT_FALSE(old);
  EXPECT_FALSE(engine.scenes().loading());
  // The new scene wakes in the frame of the swap, but Start and the updates come with the next
  // one.
  EXPECT_THAT(Take(), ElementsAre("RoadRoot.Awake", "RoadRoot.OnEnable"));
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("RoadRoot.Start", "RoadRoot.Update", "RoadRoot.LateUpdate"));

  engine.scenes().LoadScene("Nowhere");
  EXPECT_TRUE(Logged(LogLevel::Error, kMissing));
  // An unknown name is refused at the call and leaves no load pending.
  EXPECT_FALSE(engine.scenes().loading());
}

TEST_F(Scenes, AnAsyncLoadStopsAtNineTenthsUntilActivationIsAllowed) {
  auto op = engine.scenes().LoadSceneAsync("Garage");
  // Must be set before frames run, or the load would activate as soon as it is ready.
  op->allowSceneActivation = false;
  EXPECT_EQ(op->progress(), 0.0f);
  std::vector<float> progress;
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    progress.push_back(op->progress());
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(Active(), "Test");
  }
  // The first frame stays below 0.9: progress is spread over several frames, and the remaining
  // ones hold at the limit.
  EXPECT_LT(progress.front(), 0.9f);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FLOAT_EQ(progress.back(), 0.9f);
  EXPECT_EQ(built["Garage"], 1) << "built once, off to the side";
  EXPECT_THAT(Take(), IsEmpty()) << "objects of a scene not yet active receive no callbacks";

  // Permission alone changes nothing until a frame runs. The swap then comes at its end, after the
  // hook below has recorded "Test".
  op->allowSceneActivation = true;
  std::vector<std::string> seenDuringFrame;
  engine.AddHook(engine::FrameStage::EndOfFrame, [&] { seenDuringFrame.push_back(Active()); });
  Frames(1);
  EXPECT_THAT(seenDuringFrame, ElementsAre("Test"));
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(Active(), "Garage");
  EXPECT_THAT(Take(), ElementsAre("GarageRoot.Awake", "GarageRoot.OnEnable"));
}

TEST_F(Scenes, ASecondAsyncLoadWaitsBehindTheFirst) {
  auto first = engine.scenes().LoadSceneAsync("Garage");
  first->allowSceneActivation = false;
  auto second = engine.scenes().LoadSceneAsync("Road");
  Frames(10);
  EXPECT_FLOAT_EQ(first->progress(), 0.9f);
  // The queued load does no work while the first is held; its builder has not run either.
  EXPECT_EQ(second->progress(), 0.0f);
  EXPECT_EQ(built["Road"], 0);

  first->allowSceneActivation = true;
  Frames(1);
  // The frame that activates the first scene does not finish the second. That one was left free to
  // activate, so it completes by itself within the next five frames.
  EXPECT_EQ(Active(), "Garage");
  EXPECT_FALSE(second->isDone());
  Frames(5);
  EXPECT_TRUE(second->isDone());
  EXPECT_EQ(Active(), "Road");
  EXPECT_FALSE(engine.scenes().loading());
}

TEST_F(Scenes, AnAsyncLoadOfAnUnknownSceneLogsAndNeverProgresses) {
  auto op = engine.scenes().LoadSceneAsync("Nowhere");
  EXPECT_TRUE(Logged(LogLevel::Error, kMissing));
  Frames(10);
  // A failed load is not a done one, so code that waits for isDone alone would wait forever;
  // failed() tells them apart.
  EXPECT_TRUE(op->failed());
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(op->progress(), 0.0f);
  EXPECT_EQ(Active(), "Test");

  auto next = engine.scenes().LoadSceneAsync("Road");  // does not queue behind the failed one
  Frames(3);
  EXPECT_TRUE(next->isDone());
}

// A scene replaced by a direct load takes its unfinished loads with it: one held at 0.9 for
// a continue press and one queued behind it. Neither blocks the loads of the new scene.
TEST_F(Scenes, ADirectLoadDropsThePendingAsyncLoads) {
  struct Direct {
    const char* name;
    bool immediately;
  };
  for (const Direct& d : {Direct{"LoadScene", false}, Direct{"LoadImmediately", true}}) {
    SCOPED_TRACE(d.name);
    // The previous pass ends in "Garage", so each pass goes back to the same starting scene.
    ASSERT_TRUE(engine.scenes().LoadImmediately("Test"));
    auto held = engine.scenes().LoadSceneAsync("Garage");
    held->allowSceneActivation = false;
    auto behind = engine.scenes().LoadSceneAsync("Garage");
    Frames(5);
    ASSERT_FLOAT_EQ(held->progress(), 0.9f);

    if (d.immediately) {
      ASSERT_TRUE(engine.scenes().LoadImmediately("Road"));
    } else {
      engine.scenes().LoadScene("Road");
      // LoadScene swaps at the end of a frame, while LoadImmediately needs none.
      Frames(1);
    }
    EXPECT_EQ(Active(), "Road");
    EXPECT_TRUE(held->cancelled());
    EXPECT_TRUE(behind->cancelled());
    EXPECT_FALSE(engine.scenes().loading());
    // Allowing activation after the cancellation must not bring the load back, even though it had
    // been ready at 0.9.
    held->allowSceneActivation = true;
    Frames(5);
    EXPECT_FALSE(held->isDone());
    EXPECT_EQ(Active(), "Road");

    auto next = engine.scenes().LoadSceneAsync("Garage");
    next->allowSceneActivation = false;
    // Reaching 0.9 within three frames shows that no dropped load is still ahead in the queue.
    Frames(3);
    EXPECT_FLOAT_EQ(next->progress(), 0.9f);
    next->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(next->isDone());
    EXPECT_EQ(Active(), "Garage");
  }
}

// Loads that the new scene starts while it wakes are its own and stay queued.
TEST_F(Scenes, ADirectLoadKeepsTheLoadsItsNewSceneStartsInAwake) {
  struct Starter : engine::Behaviour {
    // Runs during the swap to this scene, which is when the old scene's loads are being dropped.
    void Awake() override { op = engine::Engine::current().scenes().LoadSceneAsync("Garage"); }
    std::shared_ptr<engine::AsyncOperation> op;
  };
  engine.scenes().Register("Hub", [](engine::Scene& s) { s.CreateObject("Starter").AddComponent<Starter>(); });
  // Belongs to the scene being replaced, so it is cancelled while the one from Awake is kept.
  auto old = engine.scenes().LoadSceneAsync("Road");
  old->allowSceneActivation = false;
  engine.scenes().LoadScene("Hub");
  Frames(1);
  ASSERT_EQ(Active(), "Hub");
  // Copies the shared pointer, because the Starter holding it is destroyed once "Garage" replaces
  // its scene.
  auto op = engine.scenes().Find("Starter")->GetComponent<Starter>()->op;
  EXPECT_TRUE(old->cancelled());
  EXPECT_FALSE(op->cancelled());
  Frames(3);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(Active(), "Garage");
}

TEST_F(Scenes, PersistentObjectsSurviveLoadsAndTheRestIsDestroyed) {
  GameObject& keeper = Make("Keeper");
  GameObject& child = Make("KeeperChild", &keeper);
  Record(keeper);
  GameObject& temp = Make("Temp");
  Record(temp);
  // Called on the root alone; the child moves to the persistent scene with it.
  engine::DontDestroyOnLoad(keeper);
  // Gets Awake, OnEnable and Start out of the way so that the later log holds just the load frame.
  Frames(1);
  Take();

  Ref<GameObject> keeperRef(keeper), childRef(child), tempRef(temp);
  engine.scenes().LoadScene("Garage");
  Frames(1);
  EXPECT_TRUE(keeperRef);
  EXPECT_TRUE(childRef);
  EXPECT_FALSE(tempRef);
  EXPECT_EQ(keeper.scene(), &engine.scenes().persistentScene());
  EXPECT_EQ(child.scene(), &engine.scenes().persistentScene());
  CallLog frame = Take();
  // Both objects still get their whole frame. The swap follows, ending the old scene's objects
  // before waking the new ones.
  EXPECT_THAT(frame, ElementsAre("Keeper.Update", "Temp.Update", "Keeper.LateUpdate", "Temp.LateUpdate",
                                 "Temp.OnDisable", "Temp.OnDestroy", "GarageRoot.Awake", "GarageRoot.OnEnable"));

  engine.scenes().LoadScene("Road");
  Frames(2);
  EXPECT_TRUE(keeperRef);
  EXPECT_EQ(engine.scenes().Find("KeeperChild"), &child);
  // One update in the frame that loads "Road" and one in the frame after it, counted since the
  // last Take.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Keeper.Update"), 2) << "it keeps running through the loads";
  // Moving between scenes is not a new life for the object: Awake does not run again.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Keeper.Awake"), 0);
}

// Boot and tools load scene after scene with no frame between: each swap gives back what the
// scene it replaced held, and the next frame runs the survivors in the order they were added.
TEST_F(Scenes, LoadsWithNoFrameBetweenThemLeaveOnlyTheLiveBehavioursRegistered) {
  GameObject& keeper = Make("Keeper");
  Record(keeper);
  engine::DontDestroyOnLoad(keeper);
  // Fifty loads with i from 0 to 49; the last index is odd, so "Garage" ends up active.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(engine.scenes().LoadImmediately(i % 2 ? "Garage" : "Road"));
  ASSERT_EQ(Active(), "Garage");
  // One Recorder on Keeper and one on GarageRoot. The 49 scenes replaced on the way leave neither
  // entries nor null gaps behind.
  EXPECT_EQ(engine.behaviours().size(), 2u);
  EXPECT_EQ(std::count(engine.behaviours().begin(), engine.behaviours().end(), nullptr), 0);
  Take();
  Frames(1);
  // Keeper gets its Start only now because no frame ran before; it was added first and so comes
  // first in each phase.
  EXPECT_THAT(Take(), ElementsAre("Keeper.Start", "GarageRoot.Start", "Keeper.Update", "GarageRoot.Update",
                                  "Keeper.LateUpdate", "GarageRoot.LateUpdate"));
}

// A load from inside Update swaps the scene in the middle of the walk: the old scene's
// behaviours not yet called are not called, the persistent ones after the caller still are,
// and the new scene starts on the next frame.
TEST_F(Scenes, ALoadFromInsideUpdateLetsTheWalkGoOnOverWhatSurvives) {
  GameObject& first = Make("First");
  Record(first);
  engine::DontDestroyOnLoad(first);
  GameObject& loader = Make("Loader");
  Recorder& r = Record(loader);
  Record(Make("Doomed"));
  GameObject& last = Make("Last");
  Record(last);
  engine::DontDestroyOnLoad(last);
  // Lets every object have its Start before the frame under test.
  Frames(1);
  Take();

  bool once = true;
  r.onUpdate = [&] {
    // The flag is cleared before the load begins, so the load is requested once.
    if (std::exchange(once, false)) engine.scenes().LoadImmediately("Road");
  };
  Frames(1);
  // Doomed is ended before its turn and gets no Update, while Last, after it in the walk, still
  // does. RoadRoot wakes here but is left out of both Update and LateUpdate.
  EXPECT_THAT(Take(), ElementsAre("First.Update", "Loader.Update", "Loader.OnDisable", "Loader.OnDestroy",
                                  "Doomed.OnDisable", "Doomed.OnDestroy", "RoadRoot.Awake", "RoadRoot.OnEnable",
                                  "Last.Update", "First.LateUpdate", "Last.LateUpdate"));
  Frames(1);
  // Start comes before all updates, and RoadRoot then updates last because it was added last.
  EXPECT_THAT(Take(), ElementsAre("RoadRoot.Start", "First.Update", "Last.Update", "RoadRoot.Update",
                                  "First.LateUpdate", "Last.LateUpdate", "RoadRoot.LateUpdate"));
}

// A builder may hang an object under a persistent one: it belongs to the parent's scene, so it
// wakes as soon as it is built (that scene is live) and outlives the scene built around it.
TEST_F(Scenes, AnObjectBuiltUnderAPersistentParentJoinsThePersistentScene) {
  GameObject& keeper = Make("Keeper");
  engine::DontDestroyOnLoad(keeper);
  // Filled in by the builder, which captures it by reference and therefore has to run while this
  // test is in scope.
  GameObject* hung = nullptr;
  engine.scenes().Register("Hanger", [&](engine::Scene& s) {
    hung = &s.CreateUIObject("Hung", &keeper.transform());
    Record(*hung);
    Record(s.CreateObject("Own"));
  });
  ASSERT_TRUE(engine.scenes().LoadImmediately("Hanger"));
  ASSERT_NE(hung, nullptr);
  EXPECT_EQ(hung->scene(), &engine.scenes().persistentScene());
  EXPECT_EQ(hung->transform().parent(), &keeper.transform());
  // Just "Own" counts here, although the builder created two objects through the same scene.
  EXPECT_EQ(engine.scenes().activeScene()->objectCount(), 1u);
  // Hung is a child of Keeper, so it adds no root of its own.
  EXPECT_THAT(engine.scenes().persistentScene().roots(), ElementsAre(&keeper.transform()));
  Ref<GameObject> ref(hung);
  engine.scenes().LoadScene("Road");
  Frames(1);
  EXPECT_TRUE(ref);
  EXPECT_EQ(engine.scenes().Find("Own"), nullptr);
  // Own is disabled and destroyed by the swap to "Road"; Hung has no such entries because it stays
  // alive.
  EXPECT_THAT(Take(), ElementsAre("Hung.Awake", "Hung.OnEnable", "Own.Awake", "Own.OnEnable", "Hung.Start", "Own.Start",
                                  "Hung.Update", "Own.Update", "Hung.LateUpdate", "Own.LateUpdate", "Own.OnDisable",
                                  "Own.OnDestroy", "RoadRoot.Awake", "RoadRoot.OnEnable"));
}

TEST_F(Scenes, OnlyRootObjectsCanBePersistent) {
  GameObject& root = Make("Root");
  GameObject& child = Make("Child", &root);
  // The request is refused with a warning, so the child stays in its scene and is destroyed along
  // with its root.
  engine::DontDestroyOnLoad(child);
  EXPECT_TRUE(Logged(LogLevel::Warning, "DontDestroyOnLoad only works for root GameObjects"));
  Ref<GameObject> ref(child);
  engine.scenes().LoadScene("Road");
  Frames(1);
  EXPECT_FALSE(ref);
}

TEST_F(Scenes, PersistingFromAwakeDuringALoadKeepsTheObject) {
  struct Manager : engine::Behaviour {
    // Runs while "Boot" is being activated, so the object changes scene in the middle of the swap.
    void Awake() override { engine::DontDestroyOnLoad(gameObject()); }
    void Update() override { ++updates; }
    int updates = 0;
  };
  engine.scenes().Register("Boot", [](engine::Scene& s) { s.CreateObject("Manager").AddComponent<Manager>(); });
  engine.scenes().LoadScene("Boot");
  Frames(1);
  engine.scenes().LoadScene("Road");
  Frames(2);
  GameObject* m = engine.scenes().Find("Manager");
  ASSERT_NE(m, nullptr);
  // "Boot" arrives at the end of the first frame, too late for an Update. The two frames after it
  // give one each, the first of them being the frame that swaps to "Road".
  EXPECT_EQ(m->GetComponent<Manager>()->updates, 2);
}

/// Starts a routine and a timed call from the scene's builder, before the scene is live.
class Busy : public engine::Behaviour {
 public:
  explicit Busy(int* counter) : counter_(counter) {}
  engine::Routine Count() {
    for (;;) {
      ++*counter_;
      co_await engine::NextFrame();
    }
  }

 private:
  // Belongs to the test and outlives this object, but the routine reaches it through `this`, so
  // the routine must end with its owner.
  int* counter_;
};

TEST_F(Scenes, ALoadDroppedBeforeActivationTakesItsRoutinesAndTimedCallsAlong) {
  int counter = 0;
  engine.scenes().Register("Busy", [&counter](engine::Scene& s) {
    Busy& b = s.CreateObject("Busy").AddComponent<Busy>(&counter);
    b.StartCoroutine(b.Count());
    // Adds 100 a time, far more than the routine's single steps, so a timer left running would
    // also change the final count.
    b.InvokeRepeating("count", 0.1f, 0.1f, [&counter] { counter += 100; });
  });
  auto op = engine.scenes().LoadSceneAsync("Busy");
  op->allowSceneActivation = false;
  Frames(3);
  // The routine has already counted although the scene is not active: starting it in the builder
  // runs its first step at once.
  ASSERT_GT(counter, 0);
  // Drops the held load, and with it the scene that was built but not activated.
  engine.scenes().UnloadSceneAsync("Busy");
  const int before = counter;
  Frames(20);  // the sanitizer build fails here if the routine outlived its owner
  EXPECT_EQ(counter, before);
  EXPECT_EQ(engine.routines().Count(), 0u);
  EXPECT_EQ(engine.timers().Count(), 0u);
  EXPECT_FALSE(engine.scenes().loading());
  EXPECT_EQ(Active(), "Test");
}

TEST_F(Scenes, FindSearchesDepthFirstInSceneOrderThenThePersistentScene) {
  GameObject& a = Make("A");
  GameObject& ax = Make("X", &a);
  GameObject& ay = Make("Y", &a);
  GameObject& deep = Make("Deep", &ay);
  // Comes after the whole tree of A in depth-first order, so the nested X is the one found.
  Make("X");  // a later root with the same name
  GameObject& kept = Make("Kept");
  engine::DontDestroyOnLoad(kept);
  GameObject& b = Make("B");
  GameObject& deepAgain = Make("Deep", &b);

  EXPECT_EQ(engine.scenes().Find("X"), &ax);
  EXPECT_EQ(engine.scenes().Find("Deep"), &deep);
  EXPECT_EQ(engine.scenes().Find("Kept"), &kept);
  EXPECT_EQ(engine.scenes().Find("Nobody"), nullptr);
  // No frame follows, so the object still exists and is merely marked.
  engine::Destroy(&deep);
  EXPECT_EQ(engine.scenes().Find("Deep"), &deepAgain) << "an object marked for destruction is not found";

  std::vector<std::string> order;
  scene().ForEachObject([&](GameObject& o) { order.push_back(o.name); });
  // Walking the scene still visits the marked Deep, unlike Find. Kept is absent because it moved
  // to the persistent scene.
  EXPECT_THAT(order, ElementsAre("A", "X", "Y", "Deep", "X", "B", "Deep"));
}

TEST_F(Scenes, FindObjectsOfTypeListsLiveObjectsInSceneOrder) {
  GameObject& a = Make("A");
  GameObject& hidden = Make("Hidden", &a);
  GameObject& b = Make("B");
  GameObject& kept = Make("Kept");
  Recorder& ra = Record(a);
  Recorder& rh = Record(hidden);
  Recorder& rb = Record(b);
  Recorder& rk = Record(kept);
  rb.set_enabled(false);  // disabled components are still found
  hidden.SetActive(false);
  engine::DontDestroyOnLoad(kept);

  // Hidden is left out because it is inactive; passing true below adds it in its hierarchy place.
  // Kept comes last, as the persistent scene follows the active one.
  EXPECT_THAT(engine.scenes().FindObjectsOfType<Recorder>(), ElementsAre(&ra, &rb, &rk));
  EXPECT_THAT(engine.scenes().FindObjectsOfType<Recorder>(true), ElementsAre(&ra, &rh, &rb, &rk));
  EXPECT_EQ(engine.scenes().FindObjectOfType<Recorder>(), &ra);
  engine::Destroy(&a);
  // The object of `ra` is marked, so the search moves on to the next one, whose component is
  // disabled but still counts.
  EXPECT_EQ(engine.scenes().FindObjectOfType<Recorder>(), &rb);
}

TEST_F(Scenes, FindObjectsOfTypeFollowsTheHierarchyBelowHiddenAndDestroyedObjects) {
  GameObject& off = Make("Off");
  GameObject& underOff = Make("UnderOff", &off);  // active itself, inactive in the hierarchy
  GameObject& doomed = Make("Doomed");
  GameObject& child = Make("Child", &doomed);
  GameObject& grandchild = Make("Grandchild", &child);
  GameObject& last = Make("Last");
  Recorder& ru = Record(underOff);
  Recorder& rd = Record(doomed);
  // Added before the Recorder on its parent, yet listed after it below: the order comes from the
  // hierarchy, not from when components were added.
  Recorder& rg = Record(grandchild);
  Recorder& rc = Record(child);
  Recorder& rl = Record(last);
  off.SetActive(false);
  engine::Destroy(&doomed);  // marked: passed over, while its children are still found

  EXPECT_THAT(engine.scenes().FindObjectsOfType<Recorder>(), ElementsAre(&rc, &rg, &rl));
  // Asking for inactive objects adds the one under Off, but not the marked Doomed: being marked is
  // not the same as being inactive.
  EXPECT_THAT(engine.scenes().FindObjectsOfType<Recorder>(true), ElementsAre(&ru, &rc, &rg, &rl));
  (void)rd;
}

}  // namespace
}  // namespace enginetest
