// Entrance animations: the start state set at activation, which easing each slide uses, the
// fade in and out, colours, scale there and back, the game-time delay and repetition against
// real-time tweens, the slide in and out, and what deactivation stops.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/Graphic.h"
#include "tests/ui/effects/EffectsFixture.h"
#include "ui/effects/UIAnimator.h"

namespace game::effects_test {
namespace {

// The element is inactive until a test activates it, so fields can be set first. Its rest position
// of (-50, -50) shows which axis an animation left alone. The member order matters: the animator
// is added to the element declared before it.
class UIAnimatorTest : public EffectsTest {
 protected:
  UIAnimatorTest() { Rect(element).anchoredPosition = {-50, -50}; }
  engine::GameObject& element = Element("animated");
  UIAnimator& animator = element.AddComponent<UIAnimator>();
};

// One combination of axes with the positions it should give; -50 marks an axis that does not move.
struct SlideCase {
  std::string name;
  bool moveX, moveY;
  glm::vec2 atStart;  // anchored position right after the activation
  glm::vec2 atHalf;   // half way through the slide
};

// Each case needs a fresh element, hence the plain EffectsTest. The diagonal case tells the
// easings apart: x reaches 25 and not 50 at half time, so it follows YEasy as soon as y moves too.
TEST_F(EffectsTest, UIAnimatorUsesXEasyOnlyForAHorizontalOnlySlide) {
  // From (0, 0) to (100, 200) over 1 s; XEasy is linear (0.5 at half time), YEasy in-quad
  // (0.25). The element rests at (-50, -50) before.
  const std::vector<SlideCase> cases = {
      {"diagonal", true, true, {0, 0}, {25, 50}},
      {"horizontal", true, false, {0, -50}, {50, -50}},
      {"vertical", false, true, {-50, 0}, {-50, 50}},
  };
  for (const SlideCase& c : cases) {
    engine::GameObject& o = Element(c.name);
    Rect(o).anchoredPosition = {-50, -50};
    UIAnimator& a = o.AddComponent<UIAnimator>();
    a.MoveInX = c.moveX;
    a.MoveInY = c.moveY;
    a.EndX = 100;
    a.EndY = 200;
    a.XEasy = tween::Ease::Linear;
    a.YEasy = tween::Ease::InQuad;
    o.SetActive(true);
    // No frame has run yet: the activation itself sets the start position.
    EXPECT_EQ(Rect(o).anchoredPosition, c.atStart) << c.name;
    Frames(1 + 30);  // the zero delay ends in the next frame, then half of the slide
    const glm::vec2 p = Rect(o).anchoredPosition;
    EXPECT_NEAR(p.x, c.atHalf.x, 1e-3f) << c.name;
    EXPECT_NEAR(p.y, c.atHalf.y, 1e-3f) << c.name;
    Frames(30);
    EXPECT_EQ(Rect(o).anchoredPosition, glm::vec2(c.moveX ? 100 : -50, c.moveY ? 200 : -50)) << c.name;
  }
}

TEST_F(UIAnimatorTest, FadeBlinksTheImageInAndEndsInvisible) {
  engine::Image& image = element.AddComponent<engine::Image>();
  image.color = {0.2f, 0.4f, 0.6f, 1.0f};
  animator.isImage = true;
  animator.DoFade = true;
  animator.StartAlpha = 0.3f;
  animator.AlphaEase = tween::Ease::Linear;
  element.SetActive(true);
  EXPECT_EQ(image.color, engine::Color(0.2f, 0.4f, 0.6f, 0.3f));
  // One frame for the zero delay, then half of a 30-frame fade: 0.3 + 0.7 / 2 = 0.65.
  Frames(1 + 15);
  EXPECT_NEAR(image.color.a, 0.65f, 1e-3f);
  Frames(15);
  EXPECT_EQ(image.color.a, 1.0f);
  Frames(30);
  EXPECT_EQ(image.color, engine::Color(0.2f, 0.4f, 0.6f, 0.0f));
  // Further frames show that the blink runs once and does not start over.
  Frames(30);
  EXPECT_EQ(image.color.a, 0.0f);
}

TEST_F(UIAnimatorTest, ColourTweenRecoloursImageAndText) {
  engine::Image& image = element.AddComponent<engine::Image>();
  engine::Text& text = element.AddComponent<engine::Text>();
  animator.isImage = true;
  animator.isText = true;
  animator.DoColorTween = true;
  animator.StartColor = {1, 0, 0, 0};
  animator.EndColor = {0, 0, 1, 1};
  animator.DoColorTime = 0.5f;
  element.SetActive(true);
  EXPECT_EQ(image.color, animator.StartColor);
  EXPECT_EQ(text.color, animator.StartColor);
  // One frame for the zero delay, then 30 frames for the 0.5 s of DoColorTime.
  Frames(1 + 30);
  EXPECT_EQ(image.color, animator.EndColor);
  EXPECT_EQ(text.color, animator.EndColor);
}

TEST_F(UIAnimatorTest, ColourTweenLeavesTheTextAloneWithoutIsText) {
  engine::Text& text = element.AddComponent<engine::Text>();
  text.color = engine::colors::black;
  animator.DoColorTween = true;
  element.SetActive(true);
  Frames(90);
  EXPECT_EQ(text.color, engine::colors::black);
}

TEST_F(UIAnimatorTest, PopingScaleGoesThereInHalfTheTimeAndBack) {
  animator.ScaleXY = true;
  animator.PopingEffect = true;
  animator.StartScale = 1.0f;
  animator.EndScale = 2.0f;
  animator.ScaleTime = 1.0f;
  animator.ScaleEase = tween::Ease::Linear;
  // A scale that is neither start nor end, so the check after activation proves that the start
  // state was written.
  element.transform().set_localScale(glm::vec3(5.0f));
  element.SetActive(true);
  EXPECT_EQ(Scale(element), glm::vec3(1.0f));
  // ScaleTime covers the whole trip, so the peak comes after 30 of its 60 frames.
  Frames(1 + 30);
  EXPECT_EQ(Scale(element), glm::vec3(2.0f));
  Frames(15);
  // Only bounds are checked on the way back, so the test does not fix the easing of the return.
  EXPECT_GT(Scale(element).x, 1.0f);
  EXPECT_LT(Scale(element).x, 2.0f);
  Frames(15);
  EXPECT_EQ(Scale(element), glm::vec3(1.0f));
}

TEST_F(UIAnimatorTest, DelayWaitsForGameTimeWhileTheTweensRunInRealTime) {
  animator.ScaleXY = true;
  animator.ScaleTime = 0.5f;
  animator.delay = 0.5f;
  Pause();
  element.SetActive(true);
  // Two seconds of real time, well past the 0.5 s delay. The scale is already 0 because the start
  // state does not wait for the delay.
  Frames(120);
  EXPECT_EQ(Scale(element), glm::vec3(0.0f)) << "the delay waits while paused";
  Resume();
  Frames(30);  // the delay ends in the 30th frame
  Pause();     // the scale tween runs in real time all the same
  Frames(30);
  EXPECT_EQ(Scale(element), glm::vec3(1.0f));
}

TEST_F(UIAnimatorTest, GameTimeTweensStopWhilePausedWithoutIgnoreTimescale) {
  animator.ScaleXY = true;
  animator.IgnoreTimescale = false;
  element.SetActive(true);
  // Lets the zero delay end, so that the pause stops a tween already created and not merely the
  // delay before it.
  Frames(1);
  Pause();
  Frames(60);
  EXPECT_EQ(Scale(element), glm::vec3(0.0f));
  Resume();
  Frames(30);
  EXPECT_EQ(Scale(element), glm::vec3(1.0f));
}

TEST_F(UIAnimatorTest, RepetitionRunsInGameTime) {
  animator.ScaleXY = true;
  animator.StartOnActivation = false;
  animator.Repeating = true;
  animator.RepeatingTime = 1.0f;
  // The 5 marks an untouched element: it changes only when an animation sets the start state.
  element.transform().set_localScale(glm::vec3(5.0f));
  Pause();
  element.SetActive(true);
  Frames(200);
  EXPECT_EQ(Scale(element), glm::vec3(5.0f)) << "no animation on activation, and none while paused";
  Resume();
  Frames(60);
  EXPECT_EQ(Scale(element), glm::vec3(0.0f)) << "the first repetition set the start state";
  // One frame for the zero delay and 30 for the scale.
  Frames(31);
  EXPECT_EQ(Scale(element), glm::vec3(1.0f));
  // Marks the element again. The 31 frames before and the 29 after make up the 60 frames of one
  // repetition, so the scale falls back to 0 just as the second begins.
  element.transform().set_localScale(glm::vec3(5.0f));
  Frames(29);
  EXPECT_EQ(Scale(element), glm::vec3(0.0f)) << "the second repetition";
}

TEST_F(UIAnimatorTest, DeactivationStopsTheDelayedAnimationAndTheRepetition) {
  animator.MoveInX = true;
  animator.EndX = 100;
  animator.delay = 0.5f;
  animator.Repeating = true;
  animator.RepeatingTime = 1.0f;
  element.SetActive(true);
  // Ten frames are well short of the 30 of the delay, so the slide is still pending when the
  // element is switched off.
  Frames(10);
  element.SetActive(false);
  EXPECT_FALSE(animator.IsInvoking("DoAnimate"));
  Frames(120);
  // x keeps the start value set at activation and y its rest value: the slide did not begin in the
  // two seconds after.
  EXPECT_EQ(Rect(element).anchoredPosition, glm::vec2(0, -50));
  EXPECT_EQ(tweener.Count(), 0);
}

TEST_F(UIAnimatorTest, MoveXInOutSlidesFromOneEndToTheOther) {
  struct Case {
    bool status;
    float from, to;
  };
  animator.StartOnActivation = false;
  animator.StartX = -300;
  animator.EndX = 300;
  animator.time = 0.5f;
  element.SetActive(true);
  // True slides from StartX to EndX, false the other way round.
  for (const Case c : {Case{true, -300, 300}, Case{false, 300, -300}}) {
    animator.MoveXInOut(c.status);
    EXPECT_EQ(Rect(element).anchoredPosition.x, c.from) << c.status;
    Pause();  // real time
    // Exactly the 30 frames of the 0.5 s slide: MoveXInOut starts its tween at once, with no extra
    // frame for a delay.
    Frames(30);
    EXPECT_EQ(Rect(element).anchoredPosition, glm::vec2(c.to, -50)) << c.status;
    Resume();
  }
}

TEST_F(UIAnimatorTest, DoAnimateCanBeStartedByName) {
  animator.StartOnActivation = false;
  animator.ScaleXY = true;
  element.SetActive(true);
  const engine::OpInfo* op = animator.Type().FindOp("DoAnimate");
  ASSERT_NE(op, nullptr);
  // The operation takes an untyped object pointer, so the type's own cast supplies it. The start
  // state is there when the call returns, as with an activation.
  op->call(animator.Type().cast(&animator), {});
  EXPECT_EQ(Scale(element), glm::vec3(0.0f));
  Frames(1 + 30);
  EXPECT_EQ(Scale(element), glm::vec3(1.0f));
}

}  // namespace
}  // namespace game::effects_test
