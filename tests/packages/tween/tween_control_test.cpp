// Ending tweens: cancel by id or by object, complete-all, destroyed targets, tweens started
// from callbacks, callbacks that throw, and installation.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "tests/packages/tween/TweenFixture.h"

namespace tween {
namespace {

// The parameter is the callOnComplete argument of Cancel, so each rule is checked with the
// callback requested and suppressed.
class CancelTest : public TweenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CancelTest, CancelByIdLeavesTheValueWhereItStands) {
  const bool callOnComplete = GetParam();
  engine::GameObject& o = Object();
  int completed = 0;
  const int id = MoveLocalTo(o, {10, 0, 0}, 1.0f).Ease(Ease::Linear).OnComplete([&] { ++completed; });
  // 30 frames are 0.5 s of a 1 s linear move to 10, so x stands at 5 and must still be there 60
  // frames later.
  Frames(30);
  EXPECT_TRUE(Cancel(id, callOnComplete));
  EXPECT_EQ(completed, callOnComplete ? 1 : 0);
  EXPECT_FALSE(IsTweening(id));
  EXPECT_FALSE(IsTweening(o));
  Frames(60);
  EXPECT_NEAR(o.transform().localPosition().x, 5.0f, kTol);
  // The id is spent after the first cancel, so a repeated one returns false and cannot run the
  // on-complete a second time.
  EXPECT_FALSE(Cancel(id, callOnComplete));
  EXPECT_EQ(completed, callOnComplete ? 1 : 0);
}

TEST_P(CancelTest, CancelDuringTheDelayNeverTouchesTheTarget) {
  const bool callOnComplete = GetParam();
  engine::GameObject& o = Object();
  o.transform().set_localPosition({3.0f, 0, 0});
  int completed = 0;
  // The object stands at 3 while From names 0. Ten frames are 0.17 s, inside the 0.5 s delay, so
  // an x still at 3 shows that neither the start value nor the end value was written.
  const int id = MoveLocalTo(o, {10, 0, 0}, 1.0f).Delay(0.5f).From({0, 0, 0}).OnComplete([&] { ++completed; });
  Frames(10);
  EXPECT_TRUE(Cancel(id, callOnComplete));
  Frames(60);
  EXPECT_FLOAT_EQ(o.transform().localPosition().x, 3.0f);
  // A requested on-complete runs even though the tween never got past its delay.
  EXPECT_EQ(completed, callOnComplete ? 1 : 0);
}

TEST_P(CancelTest, CancelByObjectEndsOnlyThatObjectsTweens) {
  const bool callOnComplete = GetParam();
  engine::GameObject& a = Object("a");
  engine::GameObject& b = Object("b");
  int completedA = 0;
  int completedB = 0;
  ScaleTo(a, 2.0f, 1.0f).OnComplete([&] { ++completedA; });
  MoveLocalTo(a, {1, 1, 1}, 1.0f).OnComplete([&] { ++completedA; });
  // This tween writes nothing to a, but naming a as its owner makes it count among the three that
  // Cancel(a) ends.
  Value(a, 0, 1, 1, [](float) {}).OnComplete([&] { ++completedA; });
  ScaleTo(b, 2.0f, 1.0f).OnComplete([&] { ++completedB; });
  Frames(30);
  // Taken halfway through the tween, so any later write to a would show as a difference. Meanwhile
  // b gets its full 60 frames and lands on 2.
  const glm::vec3 scaleA = a.transform().localScale();
  EXPECT_EQ(Cancel(a, callOnComplete), 3);
  EXPECT_FALSE(IsTweening(a));
  EXPECT_TRUE(IsTweening(b));
  EXPECT_EQ(completedA, callOnComplete ? 3 : 0);
  Frames(30);
  EXPECT_EQ(a.transform().localScale(), scaleA);
  EXPECT_EQ(b.transform().localScale(), glm::vec3(2.0f));
  EXPECT_EQ(completedB, 1);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutOnComplete, CancelTest, ::testing::Bool());

TEST_F(TweenTest, CancelOfAnIdThatNamesNoTweenIsRefused) {
  engine::GameObject& o = Object();
  const int id = ScaleTo(o, 2.0f, 1.0f);
  EXPECT_FALSE(Cancel(0));  // a tween id field never assigned
  // Only one tween has been started, so the next number names none, and refusing it must leave the
  // live tween running.
  EXPECT_FALSE(Cancel(id + 1));
  EXPECT_TRUE(IsTweening(id));
}

TEST_F(TweenTest, CompleteAllJumpsEveryTweenToItsEndAndCallsEachOnCompleteOnce) {
  engine::GameObject& scaled = Object("scaled");
  engine::GameObject& delayed = Object("delayed");
  delayed.transform().set_localPosition({1, 0, 0});
  engine::GameObject& moved = Object("moved");
  moved.transform().set_localPosition({1, 2, 3});
  auto& image = UiObject("image").AddComponent<engine::Image>();
  float value = 0;
  int completed[5] = {};

  ScaleTo(scaled, 2.0f, 1.0f).Ease(Ease::OutBounce).OnComplete([&] { ++completed[0]; });
  // Still inside its 3 s delay when CompleteAll runs at 0.33 s; it must reach its end value
  // without ever having started.
  MoveLocalTo(delayed, {5, 0, 0}, 1.0f).Delay(3.0f).OnComplete([&] { ++completed[1]; });
  // A relative move has to work out its end from where the object stands: (1, 2, 3) + (0, 0, -3) =
  // (1, 2, 0), again before the delay is over.
  MoveBy(moved, {0, 0, -3}, 1.0f).Delay(3.0f).OnComplete([&] { ++completed[2]; });
  AlphaTo(image, 0.0f, 0.25f).PingPong().Unscaled().OnComplete([&] { ++completed[3]; });
  Value(0.9f, 0.35f, 1.0f, [&](float v) { value = v; }).OnComplete([&] { ++completed[4]; });
  // 20 frames are 0.33 s, past the 0.25 s of one way, so alpha is rising again when CompleteAll
  // puts it back to 0.
  Frames(20);  // the ping-pong is on its way back

  EXPECT_EQ(CompleteAll(), 5);
  EXPECT_EQ(scaled.transform().localScale(), glm::vec3(2.0f));
  EXPECT_EQ(delayed.transform().localPosition(), glm::vec3(5, 0, 0));
  EXPECT_EQ(moved.transform().localPosition(), glm::vec3(1, 2, 0));
  EXPECT_FLOAT_EQ(image.color.a, 0.0f);  // a ping-pong ends at the far end of its way there
  EXPECT_EQ(value, 0.35f);  // exactly, not 0.9 + (0.35 - 0.9)
  for (int c : completed) EXPECT_EQ(c, 1);
  EXPECT_EQ(tweener.Count(), 0);
  EXPECT_FALSE(IsTweening(scaled));
  EXPECT_FALSE(IsTweening(delayed));

  scaled.transform().set_localScale(glm::vec3(1.0f));
  Frames(60);
  EXPECT_EQ(scaled.transform().localScale(), glm::vec3(1.0f));  // nothing drives it any more
  EXPECT_FLOAT_EQ(image.color.a, 0.0f);
  for (int c : completed) EXPECT_EQ(c, 1);
}

// The pulse of the menus: each step's on-complete starts the next from the current scale.
struct Pulse {
  engine::GameObject& object;
  int steps = 0;
  int lastId = 0;
  void Down() { Step(0.98f); }
  // The factor is 1 / 0.98 rounded, so a down step followed by an up step returns to the starting
  // scale.
  void Up() { Step(1.0204082f); }
  void Step(float factor) {
    ++steps;
    const bool down = factor < 1.0f;
    // The end scale is computed from the scale at this moment, so a step must start after the
    // previous one has written its end. The callback holds this, so the pulse must stay alive and
    // in place while a step can still complete.
    lastId = ScaleTo(object, object.transform().localScale() * factor, 0.2f)
                 .Ease(Ease::InOutSine)
                 .Unscaled()
                 .OnComplete([this, down] { down ? Up() : Down(); });
  }
};

TEST_F(TweenTest, CompleteAllLeavesTweensThatItsCallbacksStartRunning) {
  Pulse pulse{Object("pulse")};
  pulse.Down();
  const int downId = pulse.lastId;
  Frames(5);
  // Five frames are 0.08 s of the 0.2 s down step. The result counts that step alone, not the up
  // step its callback starts.
  EXPECT_EQ(CompleteAll(), 1);
  EXPECT_EQ(pulse.steps, 2);  // the down step ended and started the up step
  EXPECT_FALSE(IsTweening(downId));
  EXPECT_TRUE(IsTweening(pulse.lastId));
  EXPECT_FLOAT_EQ(pulse.object.transform().localScale().x, 0.98f);
  Frames(12);  // the up step runs its 0.2 s from the next frame on
  // 0.98 * 1.0204082 is 1 within float rounding. The end of the up step has also started the third
  // step, which has not moved the scale yet.
  EXPECT_NEAR(pulse.object.transform().localScale().x, 1.0f, 1e-5f);
  EXPECT_EQ(pulse.steps, 3);
}

TEST_F(TweenTest, CompleteAllEndsEvenWhenEveryCallbackStartsAnotherTween) {
  int started = 0;
  // The lambda refers to itself, which needs a variable of declared type; auto could not be used
  // inside its own initialiser.
  std::function<void()> again = [&] {
    ++started;
    // Even with a duration of zero the tween waits for an update or CompleteAll; ending at once
    // would make the callback recurse without end.
    Value(0, 1, 0, [](float) {}).OnComplete(again);
  };
  again();
  // Only the tween present at the call is completed. If CompleteAll also took those started by
  // callbacks, it would never return here.
  EXPECT_EQ(CompleteAll(), 1);
  EXPECT_EQ(started, 2);
  EXPECT_EQ(tweener.Count(), 1);
  Frames(1);
  // One more and not several: a tween started during an update is first stepped in the next frame.
  EXPECT_EQ(started, 3);
}

TEST_F(TweenTest, CompleteAllFromACallbackDuringTheUpdate) {
  engine::GameObject& a = Object("a");
  engine::GameObject& b = Object("b");
  int completedA = 0;
  int completedB = 0;
  bool stop = false;
  ScaleTo(a, 2.0f, 1.0f).OnUpdate([&](float) {
    // Called from inside the step of a's own tween, so that tween is completed while the update is
    // still working on it.
    if (stop) CompleteAll();
  }).OnComplete([&] { ++completedA; });
  ScaleTo(b, 3.0f, 1.0f).OnComplete([&] { ++completedB; });
  Frames(10);
  // The next frame is the eleventh, 0.18 s into tweens of 1 s, so both end values can come only
  // from CompleteAll. Each on-complete must run once, also for the tween whose step made the call.
  stop = true;
  Frames(1);
  EXPECT_EQ(completedA, 1);
  EXPECT_EQ(completedB, 1);
  EXPECT_EQ(a.transform().localScale(), glm::vec3(2.0f));
  EXPECT_EQ(b.transform().localScale(), glm::vec3(3.0f));
  EXPECT_EQ(tweener.Count(), 0);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensWithoutCallbacks) {
  engine::GameObject& doomed = Object("doomed");
  engine::GameObject& other = Object("other");
  auto& image = UiObject("image").AddComponent<engine::Image>();
  int calls = 0;
  const int scale = ScaleTo(doomed, 2.0f, 1.0f).OnUpdate([&](float) { ++calls; }).OnComplete([&] { ++calls; });
  // A value tween has no property of doomed to write, yet it ends with the object that owns it.
  const int value = Value(doomed, 0, 1, 1.0f, [&](float) { ++calls; }).OnComplete([&] { ++calls; });
  const int colour = ColorTo(image, engine::colors::black, 1.0f).OnComplete([&] { ++calls; });
  const int survivor = ScaleTo(other, 2.0f, 1.0f);
  Frames(10);
  engine::Destroy(&doomed);
  engine::Destroy(&image);  // the component alone
  Frames(1);                // destroyed at the end of this frame
  // The on-update and value callbacks counted during the earlier frames, so the count restarts to
  // show only what CompleteAll calls.
  calls = 0;
  // Of four tweens, two belonged to the destroyed object and one to the destroyed component, and
  // those are neither completed nor counted.
  EXPECT_EQ(CompleteAll() , 1);  // only the survivor
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(IsTweening(scale));
  EXPECT_FALSE(IsTweening(value));
  EXPECT_FALSE(IsTweening(colour));
  EXPECT_FALSE(IsTweening(survivor));
  EXPECT_EQ(other.transform().localScale(), glm::vec3(2.0f));
}

TEST_F(TweenTest, DestroyedTargetIsDroppedByTheNextUpdate) {
  engine::GameObject& doomed = Object("doomed");
  int calls = 0;
  const int id = MoveLocalTo(doomed, {1, 0, 0}, 0.5f).OnComplete([&] { ++calls; });
  engine::Destroy(&doomed);
  // 60 frames are 1 s, twice the duration, so the on-complete would have been due had the target
  // lived.
  Frames(60);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(IsTweening(id));
  EXPECT_FALSE(Cancel(id, true));
  EXPECT_EQ(tweener.Count(), 0);
}

TEST_F(TweenTest, TweenStartedFromOnCompleteStartsFromTheEndOfTheFirst) {
  engine::GameObject& o = Object();
  int second = 0;
  ScaleTo(o, 2.0f, 0.5f).Ease(Ease::Linear).OnComplete([&] {
    // Reads the scale inside the first on-complete, so the end value 2 must already be written;
    // the new target is then 2 * 1.5 = 3.
    second = ScaleTo(o, o.transform().localScale() * 1.5f, 0.5f).Ease(Ease::Linear);
  });
  Frames(30);
  ASSERT_TRUE(IsTweening(second));
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 2.0f);
  // 15 frames are half of the second tween's 0.5 s, giving 2 + (3 - 2) * 0.5 = 2.5.
  Frames(15);
  EXPECT_NEAR(o.transform().localScale().x, 2.5f, kTol);
  Frames(15);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 3.0f);
  EXPECT_FALSE(IsTweening(second));
}

TEST_F(TweenTest, CallbackThatThrowsIsLoggedAndTheFrameGoesOn) {
  engine::GameObject& a = Object("a");
  engine::GameObject& b = Object("b");
  int completedB = 0;
  int values = 0;
  // Due on the same frame as the tween on b, whose on-complete must still run after this one
  // throws.
  ScaleTo(a, 2.0f, 0.5f).OnComplete([] { throw std::runtime_error("boom"); });
  ScaleTo(b, 2.0f, 0.5f).OnComplete([&] { ++completedB; });
  const int faulty = Value(0, 1, 1.0f, [&](float) {
    ++values;
    throw std::runtime_error("bad value");
  });
  // 40 frames are 0.67 s: past the 0.5 s scale tweens but short of the 1 s value tween, which can
  // therefore have ended only through its exception.
  Frames(40);
  EXPECT_EQ(completedB, 1);
  EXPECT_EQ(values, 1);  // the throwing value tween ended at its first step
  EXPECT_FALSE(IsTweening(faulty));
  int errors = 0;
  for (const engine::LogLine& line : engine.logger().Lines()) {
    if (line.level != engine::LogLevel::Error) continue;
    ++errors;
    EXPECT_TRUE(line.text.find("OnComplete threw: boom") != std::string::npos ||
                line.text.find("OnValue threw: bad value") != std::string::npos)
        << line.text;
  }
  // One error for each faulty callback; a value tween that kept running would log another on every
  // frame.
  EXPECT_EQ(errors, 2);
}

// Builds its own engines instead of using the fixture, which has already installed a tweener.
TEST(TweenInstall, OneTweenerPerEngineOwnedByIt) {
  {
    engine::Engine engine;
    Tweener& first = Install(engine);
    EXPECT_EQ(&Install(engine), &first);
    EXPECT_EQ(&Tweener::Of(engine), &first);
    engine::GameObject& o = engine.scenes().persistentScene().CreateObject("o");
    // Still running when the scope closes, so destroying the engine has to drop it without
    // completing it.
    ScaleTo(o, 2.0f, 1.0f).OnComplete([] { FAIL() << "no callback runs at shutdown"; });
  }
  engine::Engine engine;
  // A second engine starts without a tweener, although one was installed in the engine before it.
  EXPECT_EQ(Tweener::Find(engine), nullptr);
  Install(engine);
  EXPECT_NE(Tweener::Find(engine), nullptr);
}

}  // namespace
}  // namespace tween
