// Timed calls: Invoke by operation name, repeating calls, cancelling, and what ends them.

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/engine_fixture.h"

namespace enginetest {

/// Records in which frame each of its operations was called.
class Caller : public engine::Behaviour {
  TT_TYPE(Caller)
 public:
  // Frame numbers, not seconds. The expected values below are due times multiplied by 60 frames
  // per second.
  std::vector<std::int64_t> fired;
  std::vector<std::int64_t> other;
  void Fire() { fired.push_back(engine::Engine::current().time().frameCount()); }
  void Other() { other.push_back(engine::Engine::current().time().frameCount()); }
  int Add(int a, int b) { return a + b; }
};
// Invoke finds an operation by the name given here. Add takes two arguments, so it is a known name
// that still cannot be invoked.
TT_REGISTER(Caller, engine::Behaviour, t) { t.op("Fire", &Caller::Fire).op("Other", &Caller::Other).op("Add", &Caller::Add); }

namespace {

using engine::LogLevel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TimedCalls : public EngineTest {
 protected:
  // Base classes are constructed before members, so the fixture is ready when Make runs. The
  // reference dangles once the object is destroyed.
  Caller& caller = Make("Caller").AddComponent<Caller>();
};

TEST_F(TimedCalls, InvokeCallsTheNamedOperationOnceAfterItsDelay) {
  caller.Invoke("Fire", 0.5f);
  EXPECT_TRUE(caller.IsInvoking("Fire"));
  EXPECT_FALSE(caller.IsInvoking("Other"));
  Frames(29);
  EXPECT_THAT(caller.fired, IsEmpty());
  Frames(31);
  EXPECT_THAT(caller.fired, ElementsAre(30));
  EXPECT_FALSE(caller.IsInvoking("Fire"));
}

// Repeats are spaced from the due time, not from the frame that ran the call. Fire is due at 0.1,
// 0.35, 0.6 s and so on, which gives frames 6, 21, 36. Other is due at 0 and runs in frame 1, yet
// its next call is in frame 30, not 31.
TEST_F(TimedCalls, InvokeRepeatingCallsAtItsRateUntilCancelled) {
  caller.InvokeRepeating("Fire", 0.1f, 0.25f);
  caller.InvokeRepeating("Other", 0.0f, 0.5f);
  Frames(70);
  EXPECT_THAT(caller.fired, ElementsAre(6, 21, 36, 51, 66));
  EXPECT_THAT(caller.other, ElementsAre(1, 30, 60));

  caller.CancelInvoke("Fire");
  EXPECT_FALSE(caller.IsInvoking("Fire"));
  EXPECT_TRUE(caller.IsInvoking("Other"));
  // This reaches frame 100: Other runs once more in frame 90, while Fire would have run in frame
  // 81.
  Frames(30);
  EXPECT_EQ(caller.fired.size(), 5u);
  EXPECT_EQ(caller.other.size(), 4u);

  caller.CancelInvoke();
  EXPECT_FALSE(caller.IsInvoking("Other"));
  Frames(60);
  EXPECT_EQ(caller.other.size(), 4u);
}

// 0.29 s is 17.4 frames and 0.295 s is 17.7, so both calls wait for frame 18. The later one is
// scheduled first, so scheduling order would fail here.
TEST_F(TimedCalls, CallsDueInTheSameFrameRunEarliestFirst) {
  CallLog order;
  caller.Invoke("late", 0.295f, [&] { order.push_back("late"); });
  caller.Invoke("early", 0.29f, [&] { order.push_back("early"); });
  Frames(18);
  EXPECT_THAT(order, ElementsAre("early", "late"));
}

TEST_F(TimedCalls, AnOperationThatCannotBeInvokedIsLoggedAndNotScheduled) {
  for (const char* name : {"Nope", "Add"}) {  // unknown; needs arguments
    caller.Invoke(name, 0.1f);
    caller.InvokeRepeating(name, 0.1f, 1.0f);
    EXPECT_FALSE(caller.IsInvoking(name));
    EXPECT_TRUE(Logged(LogLevel::Error, std::string("Trying to Invoke method: Caller.") + name + " couldn't be called."));
  }
  EXPECT_EQ(engine.timers().Count(), 0u);
}

// Frames are still counted while scaled time stands still, hence 31. The repeating call has no
// backlog to catch up on and runs once.
TEST_F(TimedCalls, NoneRunWhileTheTimeScaleIsZero) {
  engine.time().set_timeScale(0);
  caller.Invoke("Fire", 0.0f);
  caller.InvokeRepeating("Other", 0.0f, 0.1f);
  Frames(30);
  EXPECT_THAT(caller.fired, IsEmpty());
  EXPECT_THAT(caller.other, IsEmpty());
  engine.time().set_timeScale(1);
  Frames(1);
  EXPECT_THAT(caller.fired, ElementsAre(31));
  EXPECT_THAT(caller.other, ElementsAre(31));
}

TEST_F(TimedCalls, SurviveDeactivationAndDisabling) {
  caller.InvokeRepeating("Fire", 0.0f, 0.5f);
  Frames(1);
  caller.set_enabled(false);
  Frames(30);
  caller.gameObject().SetActive(false);
  Frames(30);
  EXPECT_THAT(caller.fired, ElementsAre(1, 30, 60));
  EXPECT_TRUE(caller.IsInvoking("Fire"));
}

TEST_F(TimedCalls, DieWithTheirBehaviour) {
  caller.Invoke("Fire", 0.5f);
  caller.InvokeRepeating("Other", 0.1f, 0.1f, [] { FAIL() << "a callable of a destroyed behaviour ran"; });
  engine::Destroy(&caller.gameObject());
  // Destruction is carried out within this frame, well before the earliest call is due at 0.1 s.
  Frames(1);
  Frames(60);
  EXPECT_EQ(engine.timers().Count(), 0u);
}

// With a callable, the name serves as the label in the log. An exception that is not a
// std::exception has no text to add.
TEST_F(TimedCalls, ACallThatThrowsIsLoggedAndTheOthersStillRun) {
  caller.Invoke("std", 0.0f, [] { throw std::runtime_error("bad call"); });
  caller.Invoke("other", 0.0f, [] { throw 42; });
  caller.Invoke("Fire", 0.0f);
  Frames(1);
  EXPECT_THAT(caller.fired, ElementsAre(1));
  EXPECT_TRUE(Logged(LogLevel::Error, "Timed call std threw: bad call"));
  EXPECT_TRUE(Logged(LogLevel::Error, "Timed call other threw"));
}

// The second repeat, due at 0.1 s in frame 6, changes the schedule from inside a running call.
TEST_F(TimedCalls, ACallMayCancelItselfAndScheduleAnother) {
  int repeats = 0;
  caller.InvokeRepeating("tick", 0.0f, 0.1f, [&] {
    if (++repeats == 2) {
      caller.CancelInvoke("tick");
      caller.Invoke("Fire", 0.0f);
    }
  });
  Frames(60);
  EXPECT_EQ(repeats, 2);
  EXPECT_THAT(caller.fired, ElementsAre(7)) << "scheduled in frame 6, due at once, run in the next tick";
}

}  // namespace
}  // namespace enginetest
