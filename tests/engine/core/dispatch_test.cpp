// Which behaviours the frame calls, and in what order, while the callbacks themselves change
// what is active, enabled, parented or alive.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/support/engine_fixture.h"

namespace enginetest {
namespace {

using engine::GameObject;
using ::testing::ElementsAre;

int CountOf(const CallLog& log, const std::string& entry) {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

CallLog Only(const CallLog& log, std::string_view callback) {
  CallLog out;
  for (const auto& e : log) {
    if (e.size() > callback.size() && e.compare(e.size() - callback.size(), callback.size(), callback) == 0 &&
        e[e.size() - callback.size() - 1] == '.')
      out.push_back(e);
  }
  return out;
}

/// Overrides only FixedUpdate: it is never called before the behaviour has started.
class FixedOnly : public engine::Behaviour {
 public:
  explicit FixedOnly(CallLog* log) : log_(log) {}
  void FixedUpdate() override { log_->push_back(gameObject().name + ".FixedUpdate"); }

 private:
  CallLog* log_;
};

/// Takes every callback of Recorder without overriding any of them.
class DerivedRecorder : public Recorder {
 public:
  using Recorder::Recorder;
};

using Dispatch = EngineTest;

TEST_F(Dispatch, BehavioursRunInTheOrderTheyWereAddedWhateverTheHierarchy) {
  GameObject& parent = Make("P");
  GameObject& child = Make("C", &parent);
  GameObject& root = Make("R");
  Record(child);
  Record(root);
  Record(parent);
  GameObject& kept = Make("K");
  Record(kept);
  engine::DontDestroyOnLoad(kept);
  Frames(1);
  EXPECT_THAT(Only(Take(), "Update"), ElementsAre("C.Update", "R.Update", "P.Update", "K.Update"));

  engine.scenes().Register("Next", [this](engine::Scene& s) { Record(s.CreateObject("N")); });
  engine.scenes().LoadImmediately("Next");
  Record(kept);  // a second behaviour on the persistent object, added after the scene's
  Frames(2);
  EXPECT_THAT(Only(Take(), "Update"), ElementsAre("K.Update", "N.Update", "K.Update", "K.Update", "N.Update", "K.Update"));
}

// A scene built with parts hidden (hidden, shown again and hidden again while it is built):
// they do not run after the load, and once shown they run in the order they were added.
TEST_F(Dispatch, PartsOfALoadedSceneHiddenByItsBuilderRunInOrderOnceShown) {
  GameObject* hidden = nullptr;
  engine.scenes().Register("Level", [&](engine::Scene& s) {
    Record(s.CreateObject("First"));
    GameObject& level = s.CreateObject("Level");
    hidden = &level;
    level.SetActive(false);
    GameObject& part = s.CreateObject("Part", &level.transform());
    Record(part);
    Record(s.CreateObject("Deep", &part.transform()));
    level.SetActive(true);
    level.SetActive(false);
    GameObject& off = s.CreateObject("Off");
    Record(off);
    off.SetActive(false);
    off.SetActive(true);
    Record(s.CreateObject("Last"));
  });
  ASSERT_TRUE(engine.scenes().LoadImmediately("Level"));
  Frames(1);
  EXPECT_THAT(Only(Take(), "Update"), ElementsAre("First.Update", "Off.Update", "Last.Update"));
  hidden->SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("Part.Awake", "Part.OnEnable", "Deep.Awake", "Deep.OnEnable"));
  Frames(1);
  CallLog frame = Take();
  EXPECT_THAT(Only(frame, "Start"), ElementsAre("Part.Start", "Deep.Start"));
  EXPECT_THAT(Only(frame, "Update"),
              ElementsAre("First.Update", "Part.Update", "Deep.Update", "Off.Update", "Last.Update"));
}

TEST_F(Dispatch, ChangesMadeDuringUpdateApplyToBehavioursNotYetCalled) {
  GameObject& before = Make("Before");
  GameObject& actor = Make("A");
  GameObject& hidden = Make("Hidden");
  GameObject& shown = Make("Shown");
  GameObject& enabledLater = Make("Enabled");
  GameObject& destroyed = Make("Destroyed");
  GameObject& orphan = Make("Orphan", &destroyed);
  GameObject& moved = Make("Moved");
  GameObject& toggled = Make("Toggled");
  GameObject& inactiveParent = Make("Off");
  inactiveParent.SetActive(false);
  Recorder& rb = Record(before);
  Recorder& ra = Record(actor);
  for (GameObject* o : {&hidden, &shown, &enabledLater, &destroyed, &orphan, &moved, &toggled}) Record(*o);
  Recorder& re = *enabledLater.GetComponent<Recorder>();
  Frames(1);
  before.SetActive(false);
  shown.SetActive(false);
  re.set_enabled(false);
  Frames(1);
  Take();

  bool once = true;
  ra.onUpdate = [&] {
    if (!std::exchange(once, false)) return;
    before.SetActive(true);   // already passed: waits for the next frame
    hidden.SetActive(false);  // not yet called: skipped
    shown.SetActive(true);    // not yet called: runs this frame
    re.set_enabled(true);
    engine::Destroy(&destroyed);  // skipped from now on; its child runs until the end of the frame
    moved.transform().SetParent(&inactiveParent.transform(), false);
    toggled.SetActive(false);
    toggled.SetActive(true);  // off and on again: called once
    actor.SetActive(false);
    actor.SetActive(true);  // itself: not called a second time
  };
  Frames(1);
  CallLog frame = Take();
  EXPECT_THAT(Only(frame, "Update"),
              ElementsAre("A.Update", "Shown.Update", "Enabled.Update", "Orphan.Update", "Toggled.Update"));
  EXPECT_THAT(Only(frame, "LateUpdate"), ElementsAre("Before.LateUpdate", "A.LateUpdate", "Shown.LateUpdate",
                                                     "Enabled.LateUpdate", "Orphan.LateUpdate",
                                                     "Toggled.LateUpdate"));
  EXPECT_EQ(CountOf(frame, "Before.Update"), 0);
  (void)rb;

  Frames(1);
  EXPECT_THAT(Only(Take(), "Update"),
              ElementsAre("Before.Update", "A.Update", "Shown.Update", "Enabled.Update", "Toggled.Update"));
}

TEST_F(Dispatch, ABehaviourEnabledForTheFirstTimeDuringUpdateStartsOnTheNextFrame) {
  GameObject& actor = Make("A");
  GameObject& late = Make("Late");
  Recorder& ra = Record(actor);
  Recorder& rl = Record(late);
  rl.set_enabled(false);
  Frames(1);
  Take();
  ra.onUpdate = [&] { rl.set_enabled(true); };
  Frames(1);
  CallLog frame = Take();
  EXPECT_EQ(CountOf(frame, "Late.Update"), 0);
  EXPECT_EQ(CountOf(frame, "Late.LateUpdate"), 0);
  EXPECT_EQ(CountOf(frame, "Late.Start"), 0);
  Frames(1);
  frame = Take();
  EXPECT_EQ(CountOf(frame, "Late.Start"), 1);
  EXPECT_EQ(CountOf(frame, "Late.Update"), 1);
}

TEST_F(Dispatch, ComponentsAddedDuringStartWaitForTheNextFrame) {
  GameObject& actor = Make("A");
  GameObject& other = Make("B");
  Recorder& ra = Record(actor);
  ra.onUpdate = [&] {
    if (other.GetComponent<Recorder>()) return;
    Record(other);
  };
  Frames(1);
  CallLog frame = Take();
  EXPECT_EQ(CountOf(frame, "B.Awake"), 1);
  EXPECT_EQ(CountOf(frame, "B.Start"), 0);
  EXPECT_EQ(CountOf(frame, "B.LateUpdate"), 0);
  Frames(1);
  frame = Take();
  EXPECT_THAT(Only(frame, "Update"), ElementsAre("A.Update", "B.Update"));
}

TEST_F(Dispatch, FixedUpdateWaitsForTheStartOfABehaviourThatHasNoStart) {
  GameObject& o = Make("F");
  o.AddComponent<FixedOnly>(&calls);
  engine.Frame(0.04);  // two fixed steps, before the behaviour has started
  EXPECT_EQ(CountOf(Take(), "F.FixedUpdate"), 0);
  engine.Frame(0.04);
  EXPECT_EQ(CountOf(Take(), "F.FixedUpdate"), 2);
  o.SetActive(false);
  engine.Frame(0.04);
  EXPECT_EQ(CountOf(Take(), "F.FixedUpdate"), 0);
}

TEST_F(Dispatch, ACallbackInheritedFromABaseClassIsCalled) {
  GameObject& o = Make("D");
  o.AddComponent<DerivedRecorder>(&calls);
  Frames(1);
  EXPECT_THAT(Only(Take(), "Update"), ElementsAre("D.Update"));
}

TEST(FrameCallbacks, AreTheOnesTheClassOrABaseBelowBehaviourOverrides) {
  EXPECT_EQ(engine::FrameCallbacksOf<FixedOnly>(), 2);          // FixedUpdate only
  EXPECT_EQ(engine::FrameCallbacksOf<DerivedRecorder>(), 0xF);  // all four, from Recorder
  EXPECT_EQ(engine::FrameCallbacksOf<engine::Transform>(), 0);  // not a behaviour
}

TEST_F(Dispatch, AnObjectMovedUnderAnActiveParentRunsAgain) {
  GameObject& off = Make("Off");
  off.SetActive(false);
  GameObject& on = Make("On");
  GameObject& child = Make("C", &off);
  Record(child);
  Frames(1);
  EXPECT_EQ(CountOf(Take(), "C.Update"), 0);
  child.transform().SetParent(&on.transform(), false);
  Frames(1);
  CallLog frame = Take();
  EXPECT_EQ(CountOf(frame, "C.Start"), 1);
  EXPECT_EQ(CountOf(frame, "C.Update"), 1);
  on.SetActive(false);
  Frames(1);
  EXPECT_EQ(CountOf(Take(), "C.Update"), 0);
}

}  // namespace
}  // namespace enginetest
