// Pulses: the down and up steps of each bubble behaviour in real time (so also while the game
// is paused), what deactivation leaves behind, and UIBubbleEffect's repetition in game time
// and its stop, which ends every tween of the app.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "tests/ui/effects/EffectsFixture.h"
#include "ui/effects/BubbleFast.h"
#include "ui/effects/BubbleFastMine.h"
#include "ui/effects/UIBubbleEffect.h"
#include "ui/effects/bubbleEffect.h"

namespace game::effects_test {
namespace {

// One row of the table that drives the shared pulse tests. The two factors are near reciprocals,
// so a full pulse returns almost to its starting scale: 0.92 * 1.0869565 is 1 to within float
// precision.
struct PulseKind {
  std::string name;
  // Attaches the behaviour to an element that has not been activated yet, so that its pulse begins
  // with the test's own SetActive(true).
  std::function<void(engine::GameObject&)> add;
  float down;       // factor of the down step
  float up;         // factor of the up step
  int stepFrames;   // frames of 1/60 s per step
  int startFrames;  // frames after the activation before the first step advances
};

// The order of the rows matters: the deactivation test picks the first two by index. The table is
// static, so references to its rows stay valid after the call.
const std::vector<PulseKind>& Kinds() {
  static const std::vector<PulseKind> kinds = {
      {"BubbleFastMine", [](engine::GameObject& o) { o.AddComponent<BubbleFastMine>(); }, 0.98f, 1.0204082f, 12, 0},
      {"BubbleFast", [](engine::GameObject& o) { o.AddComponent<BubbleFast>(); }, 0.92f, 1.0869565f, 12, 0},
      // Starts on its first frame (Start), whose tween update it has already missed.
      {"bubbleEffect", [](engine::GameObject& o) { o.AddComponent<bubbleEffect>(); }, 0.9f, 1.1111112f, 36, 1},
  };
  return kinds;
}

// Walks each kind through down, up and down again, checking the scale at the step boundaries. For
// BubbleFast from scale 2 that is 1.84 after 12 frames, about 2 after 24 and 1.84 again after 36.
TEST_F(EffectsTest, PulsesScaleDownAndUpInRealTimeWhileTheGameIsPaused) {
  for (const PulseKind& kind : Kinds()) {
    engine::GameObject& o = Element(kind.name);
    o.transform().set_localScale(glm::vec3(2.0f));
    kind.add(o);
    // The pause comes before the activation, so the start of the pulse is covered as well as its
    // steps.
    Pause();
    o.SetActive(true);
    // Including startFrames here puts all later checks on step boundaries: bubbleEffect is half
    // way after 1 + 18 frames and at its low point after 18 more.
    Frames(kind.startFrames + kind.stepFrames / 2);
    EXPECT_LT(Scale(o).x, 2.0f) << kind.name << " half way down";
    EXPECT_GT(Scale(o).x, 2.0f * kind.down) << kind.name << " half way down";
    Frames(kind.stepFrames - kind.stepFrames / 2);
    ExpectVec3Near(Scale(o), glm::vec3(2.0f * kind.down), kTol, kind.name + " at the low point");
    Frames(kind.stepFrames);
    // The tight tolerance pins the up factor itself; the next check only asks that the rounding in
    // the two factors leaves the scale within kTol of where it began.
    ExpectVec3Near(Scale(o), glm::vec3(2.0f * kind.down * kind.up), 1e-6f, kind.name + " back up");
    ExpectVec3Near(Scale(o), glm::vec3(2.0f), kTol, kind.name + " back up");
    Frames(kind.stepFrames);
    ExpectVec3Near(Scale(o), glm::vec3(2.0f * kind.down), kTol, kind.name + " down again");
    o.SetActive(false);
    Resume();
  }
}

// Both kinds drop their tweens on deactivation but leave different scales: BubbleFast goes to 1,
// not back to the 2 it started from, while BubbleFastMine freezes at the scale it had reached.
// bubbleEffect is not in the table because it keeps running while inactive, which the next test
// covers.
TEST_F(EffectsTest, DeactivationMidPulseResetsBubbleFastButBubbleFastMineKeepsItsScale) {
  struct Case {
    const PulseKind& kind;
    bool resetsToOne;
  };
  const std::vector<Case> cases = {{Kinds()[0], false}, {Kinds()[1], true}};
  for (const Case& c : cases) {
    engine::GameObject& o = Element(c.kind.name);
    o.transform().set_localScale(glm::vec3(2.0f));
    c.kind.add(o);
    o.SetActive(true);
    // Six of the twelve frames of the down step, so the scale lies strictly between its two ends.
    Frames(6);
    const glm::vec3 mid = Scale(o);
    ASSERT_LT(mid.x, 2.0f) << c.kind.name;
    o.SetActive(false);
    const glm::vec3 kept = c.resetsToOne ? glm::vec3(1.0f) : mid;
    EXPECT_EQ(Scale(o), kept) << c.kind.name;
    EXPECT_FALSE(tween::IsTweening(o)) << c.kind.name << " cancels its tweens";
    // Longer than two whole steps, so a tween that had survived the deactivation would show as a
    // changed scale.
    Frames(30);
    EXPECT_EQ(Scale(o), kept) << c.kind.name;
    // The next activation pulses around the scale the element has.
    o.SetActive(true);
    // One full down step from the kept scale: BubbleFast reaches 1 * 0.92, BubbleFastMine its
    // frozen scale times 0.98.
    Frames(c.kind.stepFrames);
    ExpectVec3Near(Scale(o), kept * c.kind.down, kTol, c.kind.name + " after reactivation");
    o.SetActive(false);
  }
}

// The frames add up to one start frame plus the 36 of the down step: 10 active, 10 inactive, 1
// after reactivation and 16 more make 37. The total only fits if the inactive frames count.
TEST_F(EffectsTest, BubbleEffectStartsOnceAndGoesOnWhileItsObjectIsInactive) {
  engine::GameObject& o = Element();
  auto& pulse = o.AddComponent<bubbleEffect>();
  o.SetActive(true);
  Frames(10);
  // The id of the down step's tween. It is compared again at the end, where the up step has
  // replaced it with the id of a new tween.
  const int first = pulse.id;
  o.SetActive(false);
  const glm::vec3 atDeactivation = Scale(o);
  Frames(10);
  EXPECT_TRUE(tween::IsTweening(first));
  EXPECT_LT(Scale(o).x, atDeactivation.x);
  o.SetActive(true);
  Frames(1);
  EXPECT_EQ(tweener.Count(), 1) << "no second pulse on reactivation";
  Frames(16);  // the down step ends; the up step follows
  ExpectVec3Near(Scale(o), glm::vec3(0.9f), kTol);
  EXPECT_NE(pulse.id, first);
  EXPECT_EQ(tweener.Count(), 1);
}

// Supplies an active element whose pulse grows from 1 to 1.5 with a ScaleTime of 60 frames. The
// element is made by a member initializer, which runs after the EffectsTest base is built and
// before the constructor body that uses it.
class UIBubbleEffectTest : public EffectsTest {
 protected:
  UIBubbleEffectTest() {
    bubble = &element.AddComponent<UIBubbleEffect>();
    bubble->StartScale = 1.0f;
    bubble->EndScale = 1.5f;
    bubble->ScaleTime = 1.0f;
    element.SetActive(true);
  }
  engine::GameObject& element = Element("bubble");
  UIBubbleEffect* bubble = nullptr;
};

// Expected course in frames: scale 1 until 60, peak 1.5 at 90, back to 1 at 120, where the next
// pulse starts, and the second peak at 150.
TEST_F(UIBubbleEffectTest, PulsesEveryScaleTimeOfGameTimeFirstAfterScaleTime) {
  bubble->StartBubbleEffect();
  Frames(60);  // the first pulse starts in the frame that reaches 1 s
  EXPECT_EQ(Scale(element), glm::vec3(1.0f));
  Frames(15);
  EXPECT_GT(Scale(element).x, 1.0f);
  Frames(15);
  EXPECT_EQ(Scale(element), glm::vec3(1.5f));
  Frames(30);
  EXPECT_EQ(Scale(element), glm::vec3(1.0f));
  Frames(30);
  EXPECT_EQ(Scale(element), glm::vec3(1.5f)) << "the second pulse";
}

// After the 200 paused frames the full wait is still ahead: 60 frames to the first pulse and 30 to
// its peak give the 90 after Resume.
TEST_F(UIBubbleEffectTest, RepetitionWaitsWhileTheGameIsPaused) {
  Pause();
  bubble->StartBubbleEffect();
  Frames(200);
  EXPECT_EQ(Scale(element), glm::vec3(1.0f));
  EXPECT_EQ(tweener.Count(), 0);
  Resume();
  Frames(90);
  EXPECT_EQ(Scale(element), glm::vec3(1.5f));
}

// Activating the element again does not bring the repetition back; that takes another
// StartBubbleEffect.
TEST_F(UIBubbleEffectTest, DeactivationCancelsTheRepetition) {
  bubble->StartBubbleEffect();
  element.SetActive(false);
  EXPECT_FALSE(bubble->IsInvoking(UIBubbleEffect::kRepeatCall));
  element.SetActive(true);
  Frames(200);
  EXPECT_EQ(Scale(element), glm::vec3(1.0f));
  EXPECT_EQ(tweener.Count(), 0);
}

// Sets up a move, an unscaled colour change and another element's pulse, none of them belonging to
// the bubble, to show how far the stop reaches. Their ends are 5 s, 3 s and 12 frames away, so all
// three are still running when it comes.
TEST_F(UIBubbleEffectTest, StopEndsEveryRunningTweenOfTheAppAtItsEndValue) {
  engine::GameObject& mover = Element("mover");
  mover.SetActive(true);
  const int move = tween::MoveLocalTo(mover, glm::vec3(10, 0, 0), 5.0f);
  engine::GameObject& tinted = Element("tinted");
  tinted.SetActive(true);
  engine::Image& image = tinted.AddComponent<engine::Image>();
  tween::ColorTo(image, engine::colors::black, 3.0f).Unscaled();
  engine::GameObject& pulsing = Element("pulsing");
  pulsing.AddComponent<BubbleFast>();
  pulsing.SetActive(true);
  bubble->StartBubbleEffect();
  Frames(6);
  // The bubble adds no tween of its own yet, since its first pulse is due only after 60 frames.
  ASSERT_EQ(tweener.Count(), 3);

  bubble->StopBubbleEffect();
  EXPECT_EQ(mover.transform().localPosition(), glm::vec3(10, 0, 0));
  EXPECT_FALSE(tween::IsTweening(move));
  EXPECT_EQ(image.color, engine::colors::black);
  EXPECT_EQ(Scale(pulsing), glm::vec3(BubbleFast::kDown)) << "its down step jumped to its end";
  EXPECT_FALSE(bubble->IsInvoking(UIBubbleEffect::kRepeatCall));
  // Only the pulse's own next step, started by its completion, runs on.
  EXPECT_EQ(tweener.Count(), 1);
  // Jumping to the end still runs the completion of the down step, and that starts the up step,
  // which needs 12 more frames to return to 1.
  EXPECT_TRUE(tween::IsTweening(pulsing));
  Frames(12);
  ExpectVec3Near(Scale(pulsing), glm::vec3(1.0f), kTol);
  // Two full ScaleTime periods, enough for a repetition that was still scheduled to show itself.
  Frames(120);
  EXPECT_EQ(Scale(element), glm::vec3(1.0f)) << "no pulse after the stop";
}

}  // namespace
}  // namespace game::effects_test
