// The list the update walks: tweens cancelled, started and set up from callbacks in the middle
// of an update, handles that outlive the closing up of the list, a pulse's handle across its
// restarts, the order of a tween's callbacks within a step, and a list too long for the caches.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/packages/tween/TweenFixture.h"

namespace tween {
namespace {

TEST_F(TweenTest, CancelFromACallbackStopsTweensBehindAndAheadOfIt) {
  engine::GameObject& behind = Object("behind");
  engine::GameObject& ahead = Object("ahead");
  int frame = 0;
  int completedBehind = 0;
  int completedAhead = 0;
  const int behindId = ScaleTo(behind, 2.0f, 1.0f).Ease(Ease::Linear).OnComplete([&] { ++completedBehind; });
  int aheadId = 0;
  Value(0, 1, 1.0f, [&](float) {
    if (++frame != 10) return;
    EXPECT_TRUE(Cancel(behindId, true));  // already stepped this frame
    EXPECT_TRUE(Cancel(aheadId, false));  // not yet
  });
  aheadId = ScaleTo(ahead, 2.0f, 1.0f).Ease(Ease::Linear).OnComplete([&] { ++completedAhead; });
  Frames(10);
  EXPECT_NEAR(behind.transform().localScale().x, 1.0f + 10.0f / 60.0f, kTol);
  EXPECT_NEAR(ahead.transform().localScale().x, 1.0f + 9.0f / 60.0f, kTol);
  EXPECT_EQ(completedBehind, 1);
  EXPECT_EQ(completedAhead, 0);
  const glm::vec3 behindScale = behind.transform().localScale();
  const glm::vec3 aheadScale = ahead.transform().localScale();
  Frames(60);
  EXPECT_EQ(behind.transform().localScale(), behindScale);
  EXPECT_EQ(ahead.transform().localScale(), aheadScale);
  EXPECT_EQ(completedBehind, 1);
  EXPECT_EQ(completedAhead, 0);
  EXPECT_FALSE(IsTweening(behindId));
  EXPECT_FALSE(IsTweening(aheadId));
  EXPECT_EQ(tweener.Count(), 0);  // the value tween ran out too
}

TEST_F(TweenTest, TweenStartedInACallbackIsSetUpThereAndRunsFromTheNextFrame) {
  engine::GameObject& trigger = Object("trigger");
  engine::GameObject& mover = Object("mover");
  engine::GameObject& spared = Object("spared");
  int started = 0;
  int completed = 0;
  int updates = 0;
  ScaleTo(trigger, 2.0f, 0.5f).OnComplete([&] {
    started = MoveLocalTo(mover, {10, 0, 0}, 1.0f)
                  .Ease(Ease::Linear)  // not the default curve: the setters reach the new tween
                  .OnUpdate([&](float) { ++updates; })
                  .OnComplete([&] { ++completed; });
    const int cancelled = MoveLocalTo(spared, {10, 0, 0}, 1.0f);
    EXPECT_TRUE(Cancel(cancelled));
    EXPECT_FALSE(IsTweening(cancelled));
    EXPECT_TRUE(IsTweening(started));
  });
  Frames(30);  // the trigger ends on this frame and starts the mover
  ASSERT_TRUE(IsTweening(started));
  EXPECT_FLOAT_EQ(mover.transform().localPosition().x, 0.0f);
  EXPECT_EQ(updates, 0);
  Frames(30);
  EXPECT_NEAR(mover.transform().localPosition().x, 5.0f, kTol);
  EXPECT_EQ(updates, 30);
  Frames(30);
  EXPECT_FLOAT_EQ(mover.transform().localPosition().x, 10.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(spared.transform().localPosition(), glm::vec3(0.0f));
}

TEST_F(TweenTest, HandlesHoldWhileTheListClosesUpOverEndedTweens) {
  std::vector<Builder<glm::vec3>> shortOnes;
  for (int i = 0; i < 12; ++i) shortOnes.push_back(ScaleTo(Object("short"), 2.0f, 0.1f));
  engine::GameObject& kept = Object("kept");
  Builder<glm::vec3> keptTween = MoveLocalTo(kept, {6, 0, 0}, 1.0f).Ease(Ease::Linear);
  engine::GameObject& late = Object("late");
  const int lateId = MoveLocalTo(late, {3, 0, 0}, 2.0f).Ease(Ease::Linear);
  Frames(12);  // the short ones have ended and are gone from the list; the rest moved down
  EXPECT_EQ(tweener.Count(), 2);

  int keptCompleted = 0;
  int wronglyCompleted = 0;
  keptTween.OnComplete([&] { ++keptCompleted; });  // reaches the moved tween
  for (Builder<glm::vec3>& b : shortOnes) {
    b.OnComplete([&] { ++wronglyCompleted; }).Ease(Ease::InBack);  // ended: nothing happens
    EXPECT_FALSE(IsTweening(b.id()));
    EXPECT_FALSE(Cancel(b.id()));
  }
  EXPECT_TRUE(IsTweening(keptTween));
  EXPECT_TRUE(IsTweening(lateId));
  Frames(48);
  EXPECT_FLOAT_EQ(kept.transform().localPosition().x, 6.0f);
  EXPECT_NEAR(late.transform().localPosition().x, 1.5f, kTol);  // its curve is still linear
  EXPECT_EQ(keptCompleted, 1);
  EXPECT_EQ(wronglyCompleted, 0);
  EXPECT_TRUE(Cancel(lateId));
  EXPECT_EQ(tweener.Count(), 0);
}

// A scale pulse that restarts itself from its on-complete, keeping the id of its current step.
struct Restarting {
  engine::GameObject& object;
  int id = 0;
  int steps = 0;
  void Step() {
    ++steps;
    id = ScaleTo(object, steps % 2 ? 0.5f : 1.0f, 0.1f).Unscaled().OnComplete([this] { Step(); });
  }
};

TEST_F(TweenTest, ARestartedTweenAnswersOnlyToItsNewHandle) {
  Restarting pulse{Object("pulse")};
  pulse.Step();
  // Tweens ending and starting every few frames around it, so that the list keeps closing up.
  std::vector<Restarting> others;
  others.reserve(8);
  for (int i = 0; i < 8; ++i) {
    others.push_back(Restarting{Object("other")});
    others.back().Step();
  }
  const int first = pulse.id;
  Frames(6);  // the first step ended and the second started
  ASSERT_EQ(pulse.steps, 2);
  EXPECT_NE(pulse.id, first);
  EXPECT_FALSE(IsTweening(first));
  EXPECT_FALSE(Cancel(first, true));  // the old handle reaches nothing
  EXPECT_TRUE(IsTweening(pulse.id));
  Frames(30);
  EXPECT_EQ(pulse.steps, 7);
  EXPECT_TRUE(Cancel(pulse.id));  // the current handle stops the pulse
  Frames(30);
  EXPECT_EQ(pulse.steps, 7);
  EXPECT_FALSE(IsTweening(pulse.object));
  EXPECT_EQ(tweener.Count(), 8);
  for (const Restarting& o : others) EXPECT_TRUE(IsTweening(o.id));
}

TEST_F(TweenTest, WithinAStepTheValueComesFirstThenOnUpdateThenOnComplete) {
  engine::GameObject& o = Object();
  std::vector<std::string> calls;
  Value(0.0f, 1.0f, 0.05f, [&](float v) { calls.push_back("value " + std::to_string(v)); })
      .Ease(Ease::Linear)
      .OnUpdate([&](float e) { calls.push_back("update " + std::to_string(e)); })
      .OnComplete([&] { calls.push_back("complete"); });
  float seenScale = 0;
  ScaleTo(o, 3.0f, 0.05f).Ease(Ease::Linear).OnUpdate([&](float) { seenScale = o.transform().localScale().x; });
  Frames(1);
  EXPECT_NEAR(seenScale, 1.0f + 2.0f / 3.0f, kTol);  // on-update sees the value written
  Frames(3);
  const std::vector<std::string> expected = {"value " + std::to_string(1.0f / 3.0f),
                                             "update " + std::to_string(1.0f / 3.0f),
                                             "value " + std::to_string(2.0f / 3.0f),
                                             "update " + std::to_string(2.0f / 3.0f),
                                             "value " + std::to_string(1.0f),
                                             "update " + std::to_string(1.0f),
                                             "complete"};
  EXPECT_EQ(calls, expected);
  EXPECT_FLOAT_EQ(seenScale, 3.0f);
}

TEST_F(TweenTest, AListTooLongForTheCachesStepsEveryTween) {
  // Past some tens of thousands of tweens the walk asks for targets ahead of their turn.
  constexpr int kCount = 40000;
  std::vector<engine::GameObject*> objects;
  objects.reserve(kCount);
  for (int i = 0; i < kCount; ++i) {
    objects.push_back(&UiObject());
    if (i % 2) {
      ScaleTo(*objects.back(), 3.0f, 1.0f).Ease(Ease::Linear);
    } else {
      MoveAnchoredXTo(Rect(*objects.back()), 8.0f, 0.5f).Ease(Ease::Linear).PingPong();
    }
  }
  for (int i = 0; i < 45; ++i) tweener.Update(static_cast<float>(kFrame), static_cast<float>(kFrame));
  int wrong = 0;
  for (int i = 0; i < kCount; ++i) {
    const float got = i % 2 ? objects[static_cast<std::size_t>(i)]->transform().localScale().y
                            : Rect(*objects[static_cast<std::size_t>(i)]).anchoredPosition.x;
    const float want = i % 2 ? 2.5f : 4.0f;  // 0.75 of the way to 3; half way back from 8
    if (std::abs(got - want) > kTol) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace tween
