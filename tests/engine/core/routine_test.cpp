// Routines: waits, nesting, yielded values, stopping, and routines whose owner goes away.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/Routine.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {

/// Owns routines in these tests.
class Host : public engine::Behaviour {
  TT_TYPE(Host)
 public:
  // Both routines below write this through `this`, so resuming one after its Host is destroyed
  // would touch freed memory.
  int ticks = 0;
  /// Counts frames through `this` until stopped.
  engine::Routine CountTicks() {
    for (;;) {
      ++ticks;
      // The wait is what lets StartCoroutine return: a routine runs inside that call up to its
      // first suspension, and this loop has no other way out.
      co_await engine::NextFrame();
    }
  }
  /// Touches `this` after a wait.
  engine::Routine TouchAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    ++ticks;
  }
};
TT_REGISTER(Host, engine::Behaviour, t) {}

namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Reads the current engine, so it works inside free routines and callbacks, but an Engine must be
// alive. The count is 0 until the first frame has run.
std::int64_t FrameNo() { return engine::Engine::current().time().frameCount(); }
// Stamps each entry with the frame it was made in, such as "s@1", so a single comparison checks
// both order and timing.
void Note(CallLog* log, const std::string& what) { log->push_back(what + "@" + std::to_string(FrameNo())); }

// The tag is taken by value because the coroutine keeps its own copy across waits, while the log
// must outlive the routine. With two frames, started in frame 0, it notes the tag in frames 0 and
// 1 and the end in frame 2.
Routine Steps(CallLog* log, std::string tag, int frames) {
  for (int i = 0; i < frames; ++i) {
    Note(log, tag);
    co_await NextFrame();
  }
  Note(log, tag + ".end");
}

// Has no end of its own, so a test can tell a stopped routine by the notes that cease.
Routine Forever(CallLog* log, std::string tag) {
  for (;;) {
    Note(log, tag);
    co_await NextFrame();
  }
}

class Routines : public EngineTest {
 protected:
  Host& host() {
    // The object is created on the first call, so where a test first calls host() decides when it
    // joins the scene.
    if (!host_) host_ = &Make("Host").AddComponent<Host>();
    return *host_;
  }
  Host* host_ = nullptr;
};

TEST_F(Routines, StartRunsToTheFirstWaitThenResumesOncePerFrame) {
  RoutineHandle h = host().StartCoroutine(Steps(&calls, "s", 2));
  EXPECT_THAT(Take(), ElementsAre("s@0"));
  EXPECT_FALSE(h.IsDone());
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("s@1"));
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("s.end@2"));
  EXPECT_TRUE(h.IsDone());
  Frames(1);
  EXPECT_THAT(Take(), IsEmpty());
}

// The start order crosses the owners: "a" and "c" share a Host while "b" has another. Resuming
// owner by owner would give a, c, b instead.
TEST_F(Routines, ResumeInTheOrderTheyWereStarted) {
  host().StartCoroutine(Forever(&calls, "a"));
  Make("Other").AddComponent<Host>().StartCoroutine(Forever(&calls, "b"));
  host().StartCoroutine(Forever(&calls, "c"));
  Take();
  Frames(2);
  EXPECT_THAT(Take(), ElementsAre("a@1", "b@1", "c@1", "a@2", "b@2", "c@2"));
}

// ---- timed waits, each on a fresh clock ----

Routine WaitThenNote(CallLog* log, bool real, float seconds) {
  if (real) {
    co_await engine::WaitForSecondsRealtime(seconds);
  } else {
    co_await engine::WaitForSeconds(seconds);
  }
  Note(log, "resumed");
}

TEST(RoutineWaits, TimedWaitsResumeOnTheFirstFrameAfterTheirTime) {
  struct Case {
    const char* name;
    bool real;
    float seconds;
    // Receives the number of the frame about to run, counted from 1.
    std::function<float(int)> timeScaleInFrame;
    const char* expected;
  };
  // At 60 frames a second, 0.5 s takes 30 frames, or 15 when each counts double. The pause covers
  // frames 5 to 14, ten frames that add no game time, so 30 becomes 40. For real time, 0.25 s is
  // 15 frames at whatever scale.
  const Case cases[] = {
      {"game seconds", false, 0.5f, [](int) { return 1.0f; }, "resumed@30"},
      {"game seconds at double speed", false, 0.5f, [](int) { return 2.0f; }, "resumed@15"},
      {"game seconds freeze while paused", false, 0.5f, [](int f) { return f >= 5 && f < 15 ? 0.0f : 1.0f; },
       "resumed@40"},
      {"a zero wait still waits a frame", false, 0.0f, [](int) { return 1.0f; }, "resumed@1"},
      {"real seconds run while paused", true, 0.5f, [](int) { return 0.0f; }, "resumed@30"},
      {"real seconds ignore the time scale", true, 0.25f, [](int) { return 3.0f; }, "resumed@15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case starts the frame count at 0, which lets the expected frame
    // numbers be absolute.
    engine::Engine engine;
    engine.scenes().Register("Test", [](engine::Scene&) {});
    engine.scenes().LoadImmediately("Test");
    CallLog log;
    Host& h = engine.scenes().activeScene()->CreateObject("H").AddComponent<Host>();
    h.StartCoroutine(WaitThenNote(&log, c.real, c.seconds));
    // Ends at the first note. The limit of 100 frames turns a wait that never resumes into a
    // failed expectation instead of a hang.
    for (int f = 1; f <= 100 && log.empty(); ++f) {
      // Set before the frame runs so that this frame's time step already uses it.
      engine.time().set_timeScale(c.timeScaleInFrame(f));
      engine.Frame(1.0 / 60.0);
    }
    EXPECT_THAT(log, ElementsAre(c.expected));
  }
}

// ---- conditions ----

Routine UntilThenNote(CallLog* log, const bool* flag) {
  // The pointer is captured, not the value, so each check reads what the test has set by then.
  co_await engine::WaitUntil([flag] { return *flag; });
  Note(log, "until");
  co_await engine::WaitWhile([flag] { return *flag; });
  Note(log, "while");
}

TEST_F(Routines, WaitUntilResumesInTheFrameItsConditionHolds) {
  bool flag = false;
  Recorder& r = Record(Make("Setter"));
  host().StartCoroutine(UntilThenNote(&calls, &flag));
  Frames(3);
  Take();
  flag = true;  // between frames: seen by frame 4's routine step
  Frames(1);
  // The note sits between the two callbacks: routines step after Update and before LateUpdate.
  EXPECT_EQ(Take(), (CallLog{"Setter.Update", "until@4", "Setter.LateUpdate"}));
  // Frame 5 sets the flag to true again (5 < 6), so WaitWhile keeps waiting. Frame 6 clears it,
  // and the routine resumes in that same frame.
  r.onUpdate = [&] { flag = FrameNo() < 6; };  // cleared in frame 6's Update, before its routines
  Frames(2);
  EXPECT_EQ(Take(), (CallLog{"Setter.Update", "Setter.LateUpdate", "Setter.Update", "while@6", "Setter.LateUpdate"}));
}

// Starting the routine does not get past the wait even though the flag is set; the first resume
// comes with frame 1.
TEST_F(Routines, AConditionAlreadyTrueStillWaitsForTheNextFrame) {
  bool flag = true;
  host().StartCoroutine(UntilThenNote(&calls, &flag));
  EXPECT_THAT(Take(), IsEmpty());
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("until@1"));
}

// ---- nesting and waiting for other routines ----

Routine Inner(CallLog* log, int frames) {
  Note(log, "inner.begin");
  // With zero frames there is no suspension at all, and the body runs straight to its end.
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  Note(log, "inner.end");
}

Routine Outer(CallLog* log, int innerFrames) {
  Note(log, "outer.begin");
  // The inner routine is awaited directly rather than started on a Host. It becomes part of this
  // one's run, and the outer body goes on in the same step in which the inner one ends.
  co_await Inner(log, innerFrames);
  Note(log, "outer.end");
  co_await NextFrame();
  Note(log, "outer.next");
}

TEST_F(Routines, AwaitingANestedRoutineRunsItToItsEndFirst) {
  RoutineHandle h = host().StartCoroutine(Outer(&calls, 2));
  EXPECT_THAT(Take(), ElementsAre("outer.begin@0", "inner.begin@0"));
  Frames(1);
  // Frame 1 uses up the first of the two inner waits, so neither routine has anything to note.
  EXPECT_THAT(Take(), IsEmpty());
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("inner.end@2", "outer.end@2"));
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("outer.next@3"));
  EXPECT_TRUE(h.IsDone());
}

TEST_F(Routines, ANestedRoutineWithoutWaitsDoesNotCostAFrame) {
  host().StartCoroutine(Outer(&calls, 0));
  EXPECT_THAT(Take(), ElementsAre("outer.begin@0", "inner.begin@0", "inner.end@0", "outer.end@0"));
}

// Waits for a routine that was started separately and runs by itself, unlike Outer, which runs the
// one it awaits.
Routine AwaitHandle(CallLog* log, RoutineHandle other) {
  Note(log, "waiter.begin");
  co_await other;
  Note(log, "waiter.end");
}

TEST_F(Routines, AwaitingAHandleResumesWhenThatRoutineEnds) {
  RoutineHandle worker = host().StartCoroutine(Steps(&calls, "worker", 2));
  Host& other = Make("Other").AddComponent<Host>();
  other.StartCoroutine(AwaitHandle(&calls, worker));
  EXPECT_THAT(Take(), ElementsAre("worker@0", "waiter.begin@0"));
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("worker@1"));
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("worker.end@2", "waiter.end@2"));

  // A finished routine is no wait at all.
  other.StartCoroutine(AwaitHandle(&calls, worker));
  EXPECT_THAT(Take(), ElementsAre("waiter.begin@2", "waiter.end@2"));
}

// Being stopped counts as ending for whoever waits. The waiter goes on in the next frame's step,
// not inside StopCoroutine, which would have been noted as frame 1.
TEST_F(Routines, AWaiterWhoseRoutineIsStoppedCarriesOn) {
  RoutineHandle worker = host().StartCoroutine(Forever(&calls, "worker"));
  Make("Other").AddComponent<Host>().StartCoroutine(AwaitHandle(&calls, worker));
  Frames(1);
  host().StopCoroutine(worker);
  Take();
  Frames(2);
  EXPECT_THAT(Take(), ElementsAre("waiter.end@2"));
}

Routine NoteAtEndOfFrame(CallLog* log) {
  co_await engine::WaitForEndOfFrame();
  Note(log, "endOfFrame");
  co_await NextFrame();
  Note(log, "next");
}

TEST_F(Routines, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
  Recorder& r = Record(Make("R"));
  // Creates the Host now, so that the call inside onUpdate finds it ready and does not add an
  // object in the middle of a frame.
  host();
  Frames(1);
  Take();
  r.onUpdate = [&] {
    // The frame check keeps frame 3 from starting a second routine, since onUpdate runs in both
    // frames.
    if (FrameNo() == 2) host().StartCoroutine(NoteAtEndOfFrame(&calls));
  };
  Frames(2);
  EXPECT_EQ(Take(), (CallLog{"R.Update", "R.LateUpdate", "endOfFrame@2", "R.Update", "next@3", "R.LateUpdate"}));
}

// ---- yielded values ----

Routine Produce() {
  // Each yield stores its value and suspends until the next frame, so the values appear in frames
  // 0, 1 and 2 and the body ends in frame 3.
  co_yield 1;
  co_yield 2.5f;
  co_yield std::string("done");
}

TEST_F(Routines, YieldedValuesAreReadableThroughTheHandle) {
  RoutineHandle h = host().StartCoroutine(Produce());
  ASSERT_TRUE(h.HasValue());
  EXPECT_EQ(h.LastValue(), engine::Value(1));
  Frames(1);
  EXPECT_EQ(h.LastValue(), engine::Value(2.5f));
  Frames(1);
  EXPECT_EQ(h.LastValue(), engine::Value(std::string("done")));
  EXPECT_FALSE(h.IsDone()) << "a yield waits one frame";
  Frames(1);
  EXPECT_TRUE(h.IsDone());
  EXPECT_EQ(h.LastValue(), engine::Value(std::string("done"))) << "the last value outlives the routine";

  RoutineHandle none = host().StartCoroutine(Steps(&calls, "s", 1));
  // A routine that only waits leaves the handle without a value, and LastValue gives a default one
  // rather than failing.
  EXPECT_FALSE(none.HasValue());
  EXPECT_EQ(none.LastValue(), engine::Value());
}

// ---- stopping ----

TEST(RoutineStop, ByHandleByNameOrAll) {
  struct Case {
    const char* name;
    // Gets the Host that owns "a" and "b", and the handle of "a"; a case may ignore the handle.
    std::function<void(Host&, const RoutineHandle&)> stop;
    std::vector<std::string> frame2;  // what still runs after the stop
  };
  const Case cases[] = {
      {"by handle", [](Host& h, const RoutineHandle& a) { h.StopCoroutine(a); }, {"b@2", "c@2"}},
      {"by name", [](Host& h, const RoutineHandle&) { h.StopCoroutine("named"); }, {"a@2", "c@2"}},
      {"all", [](Host& h, const RoutineHandle&) { h.StopAllCoroutines(); }, {"c@2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine engine;
    engine.scenes().Register("Test", [](engine::Scene&) {});
    engine.scenes().LoadImmediately("Test");
    CallLog log;
    Host& h = engine.scenes().activeScene()->CreateObject("H").AddComponent<Host>();
    Host& other = engine.scenes().activeScene()->CreateObject("O").AddComponent<Host>();
    RoutineHandle a = h.StartCoroutine(Forever(&log, "a"));
    h.StartCoroutine(Forever(&log, "b"), "named");
    // Shares its name with "b" but has another owner. It survives all three cases, which shows
    // that stopping by name or stopping all reaches just the Host it is called on.
    other.StartCoroutine(Forever(&log, "c"), "named");
    engine.Frame(1.0 / 60.0);
    c.stop(h, a);
    // Drops the notes of frames 0 and 1, leaving only what frame 2 adds.
    log.clear();
    engine.Frame(1.0 / 60.0);
    EXPECT_EQ(log, c.frame2);
  }
}

TEST_F(Routines, StoppingAParentStopsTheRoutineItAwaits) {
  RoutineHandle h = host().StartCoroutine(Outer(&calls, 3), "outer");
  Frames(1);
  host().StopCoroutine("outer");
  EXPECT_TRUE(h.IsDone());
  Take();
  // Longer than the three waits of the inner routine, so one that had survived its parent would
  // have noted its end by now.
  Frames(5);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(engine.routines().Count(), 0u);
}

TEST_F(Routines, DeactivatingTheObjectStopsItsRoutinesButDisablingTheBehaviourDoesNot) {
  GameObject& o = host().gameObject();
  RoutineHandle h = host().StartCoroutine(Forever(&calls, "r"));
  host().set_enabled(false);
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("r@0", "r@1"));
  host().set_enabled(true);

  // Takes effect inside the call: the handle reports done before another frame runs.
  o.SetActive(false);
  EXPECT_TRUE(h.IsDone());
  o.SetActive(true);
  Frames(2);
  EXPECT_THAT(Take(), IsEmpty()) << "reactivation does not restart a stopped routine";

  o.SetActive(false);
  // On an inactive object the start is refused before the body runs, so there is no "late" note,
  // just an invalid handle and a warning.
  RoutineHandle refused = host().StartCoroutine(Forever(&calls, "late"), "late");
  EXPECT_FALSE(refused.valid());
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_TRUE(Logged(LogLevel::Warning, "Coroutine 'late' couldn't be started"));
}

Routine StopsItself(CallLog* log, Host* owner) {
  Note(log, "self.before");
  co_await NextFrame();
  // Stopping does not cut off the running step. The body continues to its next suspension, so the
  // following note is still made, and it is not resumed after that.
  owner->StopCoroutine("self");
  Note(log, "self.rest of the step");
  co_await NextFrame();
  Note(log, "self.after");
}

TEST_F(Routines, ARoutineCanStopItself) {
  RoutineHandle h = host().StartCoroutine(StopsItself(&calls, &host()), "self");
  Frames(3);
  EXPECT_THAT(Take(), ElementsAre("self.before@0", "self.rest of the step@1"));
  EXPECT_TRUE(h.IsDone());
}

Routine StopsAllThenEnds(CallLog* log, Host* owner, bool waitFirst) {
  // Chooses whether the stop happens inside the outer StartCoroutine call or in a later frame's
  // step.
  if (waitFirst) co_await NextFrame();
  owner->StopAllCoroutines();
  Note(log, "child.stopped all");
}

Routine ParentOfStopper(CallLog* log, Host* owner, bool waitFirst) {
  co_await StopsAllThenEnds(log, owner, waitFirst);
  Note(log, "parent.after the child");
  co_await NextFrame();
  Note(log, "parent.next frame");
}

// The child finishes its own step, but the parent waiting on it is stopped too, so neither parent
// note appears.
TEST_F(Routines, ANestedRoutineThatStopsAllAlsoStopsItsParent) {
  for (bool waitFirst : {false, true}) {
    SCOPED_TRACE(waitFirst ? "after a wait" : "in the starting call");
    // Both passes share one engine, so the second starts in frame 3 and expects its note in frame
    // 4.
    const std::int64_t start = FrameNo();
    RoutineHandle h = host().StartCoroutine(ParentOfStopper(&calls, &host(), waitFirst));
    Frames(3);
    EXPECT_THAT(Take(), ElementsAre("child.stopped all@" + std::to_string(start + (waitFirst ? 1 : 0))));
    EXPECT_TRUE(h.IsDone());
  }
}

Routine Throws(CallLog* log, bool afterAWait) {
  // Without the wait, the exception is thrown while StartCoroutine is still running the first
  // step.
  if (afterAWait) co_await NextFrame();
  throw std::runtime_error("broken routine");
  Note(log, "unreachable");  // keeps this a coroutine body with a suspension point after the throw
  co_await NextFrame();
}

TEST_F(Routines, AnExceptionInsideARoutineIsLoggedAndEndsOnlyThatRoutine) {
  host().StartCoroutine(Forever(&calls, "healthy"));
  // The exception does not reach the caller; the returned handle is simply done already.
  RoutineHandle now = host().StartCoroutine(Throws(&calls, false), "early");
  RoutineHandle later = host().StartCoroutine(Throws(&calls, true), "late");
  EXPECT_TRUE(now.IsDone());
  EXPECT_TRUE(Logged(LogLevel::Error, "Routine early of Host threw: broken routine"));
  Frames(2);
  EXPECT_TRUE(later.IsDone());
  EXPECT_TRUE(Logged(LogLevel::Error, "Routine late of Host threw: broken routine"));
  EXPECT_THAT(Take(), ElementsAre("healthy@0", "healthy@1", "healthy@2"));
}

// Covers member routines that use their owner, a nested pair, and a waiter that belongs to another
// object and must outlast them.
TEST_F(Routines, DestroyingTheOwnerEndsItsWaitingRoutines) {
  Host& doomed = Make("Doomed").AddComponent<Host>();
  RoutineHandle ticking = doomed.StartCoroutine(doomed.CountTicks());
  RoutineHandle waiting = doomed.StartCoroutine(doomed.TouchAfter(0.1f));
  RoutineHandle nested = doomed.StartCoroutine(Outer(&calls, 100));
  host().StartCoroutine(AwaitHandle(&calls, nested));
  Frames(1);
  Take();
  // Only marks the object; the handles are checked after the next frame has carried out the
  // destruction.
  engine::Destroy(&doomed.gameObject());
  Frames(1);
  EXPECT_TRUE(ticking.IsDone());
  EXPECT_TRUE(waiting.IsDone());
  EXPECT_TRUE(nested.IsDone());
  Frames(30);  // past the wait; the sanitizer build fails here if a frame touches the owner
  // The owner goes away in frame 2 after that frame's routine step, so the waiter carries on in
  // frame 3.
  EXPECT_THAT(Take(), ElementsAre("waiter.end@3"));
  EXPECT_EQ(engine.routines().Count(), 0u);
}

// No frame runs here. Four coroutines are still suspended when the test ends, so freeing them
// falls to the engine's teardown, where a leak checker would report any left over.
TEST_F(Routines, RoutinesStillWaitingWhenTheEngineShutsDownAreFreed) {
  host().StartCoroutine(host().CountTicks());
  host().StartCoroutine(Outer(&calls, 100));
  host().StartCoroutine(host().TouchAfter(5.0f));
  EXPECT_EQ(engine.routines().Count(), 4u);  // the nested one counts too
}

}  // namespace
}  // namespace enginetest
