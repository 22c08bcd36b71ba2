// How tweens advance: values at chosen times, the frame they start on, delays and start
// values, game time against real time, ping-pong, and every property a tween can drive.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/core/RectTransform.h"
#include "tests/packages/tween/TweenFixture.h"

namespace tween {
namespace {

// Starts tweens through calls such as MoveLocalTo and ScaleTo, chains options onto the returned
// tween, then steps the engine with Frames(n) and compares the target with values worked out by
// hand. One frame is 1/60 s, so each duration and delay used here is a whole number of frames and
// a check can sit exactly on a boundary. A tween created between two Frames calls takes its first
// step in the next frame, so after n frames at normal time scale it is n/60 s old, delay included.
// Interpolated values are compared within a tolerance, while several untouched and final values
// are compared more strictly.
struct Checkpoint {
  int frame;  // frames of 1/60 s after the tween was started
  float x;    // expected local x of a tween from 0 to 10 over 1 s
};

// Checkpoint frames must lie between 1 and 75. The test loop stops there, so a later checkpoint
// would be skipped without failing.
struct CurveCase {
  Ease ease;
  std::vector<Checkpoint> checkpoints;
};

// Runs all curves side by side in one pass. At frame 15 the time fraction is 0.25, so in-quad
// gives 10 * 0.25^2 = 0.625 and out-quad gives 10 * (1 - 0.75^2) = 4.375. The linear checkpoint at
// frame 75 shows that the value holds after the end.
TEST_F(TweenTest, ValuesAtChosenTimesFollowTheCurve) {
  const std::vector<CurveCase> cases = {
      {Ease::Linear, {{15, 2.5f}, {30, 5.0f}, {59, 10.0f * 59 / 60}, {60, 10.0f}, {75, 10.0f}}},
      {Ease::InQuad, {{15, 0.625f}, {30, 2.5f}, {45, 5.625f}, {60, 10.0f}}},
      {Ease::InOutSine, {{30, 5.0f}, {60, 10.0f}}},
      // No curve given: the library default, out-quad.
      {Ease::NotUsed, {{15, 4.375f}, {30, 7.5f}, {60, 10.0f}}},
  };
  // Same order as cases: objects[i] carries the tween of cases[i].
  std::vector<engine::GameObject*> objects;
  for (const CurveCase& c : cases) {
    objects.push_back(&Object());
    MoveLocalTo(*objects.back(), {10, 0, 0}, 1.0f).Ease(c.ease);
  }
  // Stepping one frame at a time lets each case have its own checkpoint frames without merging
  // them into one schedule.
  for (int frame = 1; frame <= 75; ++frame) {
    Frames(1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      for (const Checkpoint& p : cases[i].checkpoints) {
        if (p.frame != frame) continue;
        EXPECT_NEAR(objects[i]->transform().localPosition().x, p.x, kTol)
            << EaseName(cases[i].ease) << " at frame " << frame;
      }
    }
  }
}

// 0.5 s is 30 frames, so the checks after 29 and 30 frames pin the end to a single frame.
TEST_F(TweenTest, OnCompleteRunsOnceOnTheFrameTheDurationEnds) {
  engine::GameObject& o = Object();
  int completed = 0;
  const int id = ScaleTo(o, 2.0f, 0.5f).OnComplete([&] { ++completed; });
  Frames(29);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(IsTweening(id));
  Frames(1);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(IsTweening(id));
  EXPECT_FALSE(IsTweening(o));
  // Exact comparison: the last step has to land on the end value itself, not merely close to it.
  EXPECT_EQ(o.transform().localScale(), glm::vec3(2.0f));
  // Ten further frames would expose a second callback or a finished tween that is still being
  // counted.
  Frames(10);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(tweener.Count(), 0);
}

// Starts a tween from its first Update.
class StartsTweenInUpdate : public engine::Behaviour {
 public:
  // May be left empty, in which case Update does nothing.
  std::function<void()> start;
  void Update() override {
    // The exchange empties start before the callable runs, so it runs in one Update only, and a
    // callable that assigned a new start would not have it wiped afterwards.
    if (start) std::exchange(start, nullptr)();
  }
};

TEST_F(TweenTest, TweenStartedDuringAFrameAdvancesFromTheNextFrame) {
  engine::GameObject& o = Object();
  auto& starter = o.AddComponent<StartsTweenInUpdate>();
  starter.start = [&] { MoveLocalTo(o, {10, 0, 0}, 1.0f).Ease(Ease::Linear); };
  Frames(1);  // started in this frame's Update: none of this frame's time belongs to it
  EXPECT_FLOAT_EQ(o.transform().localPosition().x, 0.0f);
  // 15 frames are 0.25 s, hence 2.5. Had the starting frame counted too, 16 frames would give
  // about 2.67 and fail.
  Frames(15);
  EXPECT_NEAR(o.transform().localPosition().x, 2.5f, kTol);
}

// The delay is 30 frames and the move covers the 6 units from 4 to 10, so its midpoint is 4 + 6 *
// 0.5 = 7. A start value captured at creation would give 5 there.
TEST_F(TweenTest, DelayedTweenStartsFromTheValueTheTargetHasWhenTheDelayEnds) {
  engine::GameObject& o = Object();
  MoveLocalTo(o, {10, 0, 0}, 1.0f).Ease(Ease::Linear).Delay(0.5f);
  Frames(20);
  EXPECT_FLOAT_EQ(o.transform().localPosition().x, 0.0f);
  o.transform().set_localPosition({4.0f, 0, 0});  // moved by someone else during the delay
  Frames(10);                                     // 0.5 s: starts now
  EXPECT_NEAR(o.transform().localPosition().x, 4.0f, kTol);
  Frames(30);
  EXPECT_NEAR(o.transform().localPosition().x, 7.0f, kTol);
  Frames(30);
  EXPECT_FLOAT_EQ(o.transform().localPosition().x, 10.0f);
}

// One frame before the delay ends the target still has its own value, 4. At frame 60 the tween is
// 0.5 s into its move: 2 + 8 * 0.5 = 6.
TEST_F(TweenTest, FromValueIsWrittenWhenTheDelayEndsNotBefore) {
  engine::GameObject& o = Object();
  o.transform().set_localPosition({4.0f, 0, 0});
  MoveLocalTo(o, {10, 0, 0}, 1.0f).Ease(Ease::Linear).Delay(0.5f).From({2, 0, 0});
  Frames(29);
  EXPECT_FLOAT_EQ(o.transform().localPosition().x, 4.0f);
  Frames(31);  // 1 s: halfway from 2 to 10
  EXPECT_NEAR(o.transform().localPosition().x, 6.0f, kTol);
}

TEST_F(TweenTest, AtTimeScaleZeroRealTimeTweensRunAndGameTimeTweensWait) {
  engine::GameObject& pulse = Object("pulse");
  engine::GameObject& slide = Object("slide");
  engine::GameObject& realDelayed = Object("realDelayed");
  engine.time().set_timeScale(0.0f);
  // Each leg takes 0.25 s, or 15 frames, so every sample in the loop below falls on a turning
  // point: 0.5, 1, 0.5, 1.
  ScaleTo(pulse, 0.5f, 0.25f).Ease(Ease::Linear).PingPong().Unscaled();
  MoveLocalTo(slide, {10, 0, 0}, 1.0f).Ease(Ease::Linear).Delay(0.1f);
  MoveLocalTo(realDelayed, {10, 0, 0}, 1.0f).Ease(Ease::Linear).Delay(0.5f).Unscaled();

  std::vector<float> pulseScales;
  for (int i = 0; i < 4; ++i) {
    Frames(15);  // 0.25 s of real time each
    pulseScales.push_back(pulse.transform().localScale().x);
  }
  EXPECT_NEAR(pulseScales[0], 0.5f, kTol);
  EXPECT_NEAR(pulseScales[1], 1.0f, kTol);
  EXPECT_NEAR(pulseScales[2], 0.5f, kTol);
  EXPECT_NEAR(pulseScales[3], 1.0f, kTol);
  // 60 real frames are 1 s. Less the 0.5 s delay, half of the 1 s move is done.
  EXPECT_NEAR(realDelayed.transform().localPosition().x, 5.0f, kTol);
  EXPECT_FLOAT_EQ(slide.transform().localPosition().x, 0.0f);  // still in its delay
  // A tween still waiting in its delay already counts as tweening its object.
  EXPECT_TRUE(IsTweening(slide));

  engine.time().set_timeScale(1.0f);
  // The delay starts from zero here: the second spent at time scale 0 earned it no credit,
  // otherwise the slide would be past 5.
  Frames(6 + 30);  // the 0.1 s delay, then half the slide
  EXPECT_NEAR(slide.transform().localPosition().x, 5.0f, kTol);
}

TEST_F(TweenTest, GameTimeTweenFollowsTheTimeScale) {
  engine::GameObject& o = Object();
  engine.time().set_timeScale(0.5f);
  MoveLocalTo(o, {10, 0, 0}, 1.0f).Ease(Ease::Linear);
  Frames(30);  // 0.5 s real, 0.25 s of game time
  EXPECT_NEAR(o.transform().localPosition().x, 2.5f, kTol);
}

TEST_F(TweenTest, PingPongGoesThereAndBackWithTheCurveMirrored) {
  struct Row {
    int frame;
    float linear;  // 0 -> 1 -> 0 over 1 s each way
    float inQuad;  // the way back plays the way there backwards
  };
  // Frames must ascend, because the loop steps by the difference between rows. Frame 75 is a
  // quarter into the way back, so linear is 0.75 and in-quad 0.75^2 = 0.5625. Frame 600 is 10 s,
  // five full round trips, so both are back at 0.
  const std::vector<Row> rows = {
      {30, 0.5f, 0.25f},   {60, 1.0f, 1.0f},     {75, 0.75f, 0.5625f}, {90, 0.5f, 0.25f},
      {120, 0.0f, 0.0f},   {135, 0.25f, 0.0625f}, {180, 1.0f, 1.0f},   {600, 0.0f, 0.0f},
  };
  engine::GameObject& linear = Object("linear");
  engine::GameObject& inQuad = Object("inQuad");
  int completed = 0;
  // The setter is the only thing that moves this object. Passing the object as first argument ties
  // the tween to it, which is what IsTweening(linear) relies on below.
  Value(linear, 0.0f, 1.0f, 1.0f,
        [&](float v) {
          linear.transform().set_localPosition({v, 0, 0});
        })
      .Ease(Ease::Linear)
      .PingPong()
      .OnComplete([&] { ++completed; });
  ScaleTo(inQuad, glm::vec3(1.0f), 1.0f).From(glm::vec3(0.0f)).Ease(Ease::InQuad).PingPong();
  int frame = 0;
  for (const Row& r : rows) {
    Frames(r.frame - frame);
    frame = r.frame;
    EXPECT_NEAR(linear.transform().localPosition().x, r.linear, kTol) << "frame " << r.frame;
    EXPECT_NEAR(inQuad.transform().localScale().x, r.inQuad, kTol) << "frame " << r.frame;
  }
  EXPECT_EQ(completed, 0);  // forever
  EXPECT_TRUE(IsTweening(linear));
}

// The argument of PingPong counts round trips, not legs: 2 trips of 2 legs of 0.5 s make 2 s, or
// 120 frames. After 90 frames three legs are done and the object is at the far end; the callback
// waits for frame 120.
TEST_F(TweenTest, PingPongWithRoundTripsEndsBackAtItsStart) {
  engine::GameObject& o = Object();
  int completed = 0;
  const int id = MoveLocalTo(o, {1, 0, 0}, 0.5f).Ease(Ease::Linear).PingPong(2).OnComplete([&] { ++completed; });
  Frames(90);  // one and a half round trips
  EXPECT_NEAR(o.transform().localPosition().x, 1.0f, kTol);
  EXPECT_EQ(completed, 0);
  Frames(29);
  EXPECT_EQ(completed, 0);
  Frames(1);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(IsTweening(id));
  EXPECT_FLOAT_EQ(o.transform().localPosition().x, 0.0f);
}

// Each property a tween drives, halfway through a linear tween.
TEST_F(TweenTest, EachPropertyIsDrivenHalfway) {
  engine::GameObject& mover = Object("mover");
  engine::GameObject& turned = Object("turned");
  turned.transform().set_localRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
  turned.transform().set_localPosition({1, 1, 1});
  engine::GameObject& scaled = Object("scaled");
  engine::GameObject& panel = UiObject("panel");
  engine::GameObject& slider = UiObject("slider");
  // A nonzero y lets the checks below prove that driving x alone leaves it as it was; sliderY does
  // the same the other way round.
  Rect(slider).anchoredPosition = {10, 20};
  engine::GameObject& sliderY = UiObject("sliderY");
  Rect(sliderY).anchoredPosition = {10, 20};
  engine::GameObject& swaying = UiObject("swaying");
  Rect(swaying).anchoredPosition = {100, 50};
  engine::GameObject& imageObject = UiObject("image");
  auto& image = imageObject.AddComponent<engine::Image>();
  image.color = {1, 0, 0, 1};
  engine::GameObject& fadingObject = UiObject("fading");
  auto& fadingText = fadingObject.AddComponent<engine::Text>();
  fadingText.color = {0.2f, 0.4f, 0.6f, 1.0f};
  auto& group = UiObject("group").AddComponent<engine::CanvasGroup>();
  // Outside the tweened range of 10 to 20, so a setter that never ran would be noticed.
  float value = -1;

  MoveLocalTo(mover, {2, 4, -6}, 1).Ease(Ease::Linear);
  MoveBy(turned, {2, 0, 0}, 1).Ease(Ease::Linear);  // own x axis points along parent y
  ScaleTo(scaled, glm::vec3(3, 1, 0), 1).Ease(Ease::Linear);
  MoveAnchoredTo(Rect(panel), {40, -20}, 1).Ease(Ease::Linear);
  MoveAnchoredXTo(Rect(slider), 30, 1).Ease(Ease::Linear);
  MoveAnchoredYTo(Rect(sliderY), 0, 1).Ease(Ease::Linear);
  MoveBy(swaying, {2, 0, 0}, 1).Ease(Ease::Linear);
  ColorTo(image, {0, 0, 1, 0}, 1).Ease(Ease::Linear);
  AlphaTo(fadingText, 0, 1).Ease(Ease::Linear);
  AlphaTo(group, 0, 1).Ease(Ease::Linear);
  Value(10, 20, 1, [&](float v) { value = v; }).Ease(Ease::Linear);
  Frames(30);

  const auto near3 = [](glm::vec3 a, glm::vec3 b) {
    return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(1e-4f)));
  };
  EXPECT_TRUE(near3(mover.transform().localPosition(), {1, 2, -3}));
  EXPECT_TRUE(near3(turned.transform().localPosition(), {1, 2, 1}));
  // Starts at scale 1 on each axis, so halfway to (3, 1, 0) is (2, 1, 0.5): one axis grows, one
  // stays and one shrinks.
  EXPECT_TRUE(near3(scaled.transform().localScale(), {2, 1, 0.5f}));
  EXPECT_NEAR(Rect(panel).anchoredPosition.x, 20, kTol);
  EXPECT_NEAR(Rect(panel).anchoredPosition.y, -10, kTol);
  EXPECT_NEAR(Rect(slider).anchoredPosition.x, 20, kTol);
  EXPECT_FLOAT_EQ(Rect(slider).anchoredPosition.y, 20);
  EXPECT_FLOAT_EQ(Rect(sliderY).anchoredPosition.x, 10);
  EXPECT_NEAR(Rect(sliderY).anchoredPosition.y, 10, kTol);
  EXPECT_NEAR(Rect(swaying).anchoredPosition.x, 101, kTol);  // UI elements move by anchored position
  EXPECT_FLOAT_EQ(Rect(swaying).anchoredPosition.y, 50);
  // The offset must not be applied a second time through the transform.
  EXPECT_EQ(swaying.transform().localPosition(), glm::vec3(0.0f));
  EXPECT_NEAR(image.color.r, 0.5f, kTol);
  EXPECT_NEAR(image.color.b, 0.5f, kTol);
  EXPECT_NEAR(image.color.a, 0.5f, kTol);
  EXPECT_NEAR(fadingText.color.a, 0.5f, kTol);
  EXPECT_FLOAT_EQ(fadingText.color.g, 0.4f);  // alpha leaves the colour alone
  EXPECT_NEAR(group.alpha, 0.5f, kTol);
  EXPECT_NEAR(value, 15, kTol);

  // The second half second completes the tweens; the turned object has now gone the full 2 units
  // along parent y, from 1 to 3.
  Frames(30);
  EXPECT_TRUE(near3(turned.transform().localPosition(), {1, 3, 1}));
  EXPECT_FLOAT_EQ(value, 20);
  EXPECT_EQ(image.color, engine::Color(0, 0, 1, 0));
}

// Delay and move take 30 frames each, 60 in all. Both position and rotation change during the
// delay, so the end is 5 + 2 = 7 along parent x. An offset fixed at creation would end at (0, 0,
// 2).
TEST_F(TweenTest, MoveByMeasuresItsOffsetWhenTheDelayEnds) {
  engine::GameObject& o = Object();
  MoveBy(o, {0, 0, 2}, 0.5f).Delay(0.5f);
  Frames(10);
  o.transform().set_localPosition({5, 0, 0});
  o.transform().set_localRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));  // own z = parent x
  Frames(50);
  const glm::vec3 p = o.transform().localPosition();
  EXPECT_NEAR(p.x, 7, kTol);
  EXPECT_NEAR(p.y, 0, kTol);
  EXPECT_NEAR(p.z, 0, kTol);
}

// An id must not come back when its slot is reused, or a caller holding the old id would be told
// that a stranger's tween is its own.
TEST_F(TweenTest, IdsAreUniqueAndIncreasing) {
  engine::GameObject& o = Object();
  // With zero duration the tween is over after a single frame.
  const int a = ScaleTo(o, 2.0f, 0.0f);
  Frames(1);  // `a` ended and its slot is free again
  const int b = ScaleTo(o, 1.0f, 1.0f);
  const int c = Value(0, 1, 1, [](float) {});
  EXPECT_GT(a, 0);
  EXPECT_GT(b, a);
  EXPECT_GT(c, b);
  EXPECT_FALSE(IsTweening(a));
  EXPECT_TRUE(IsTweening(b));
}

}  // namespace
}  // namespace tween
