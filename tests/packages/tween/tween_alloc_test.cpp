// The per-frame tween update allocates nothing once the pool has grown to its working size,
// also while tweens end and their callbacks start new ones. The global allocation functions
// of this test binary are replaced by counting ones; they count only inside a Counting scope.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/core/RectTransform.h"
#include "tests/packages/tween/TweenFixture.h"
#include "tests/support/allocation_counter.h"

using testsupport::g_allocations;

namespace tween {
namespace {

using Counting = testsupport::AllocationCount;

// A pulse that restarts itself from its on-complete, like the menus' bubble effects.
struct Pulse {
  engine::GameObject* object;
  int steps = 0;
  void Step(bool down) {
    ++steps;
    const float factor = down ? 0.9f : 1.0f / 0.9f;
    ScaleTo(*object, object->transform().localScale() * factor, 0.1f + 0.01f * static_cast<float>(steps % 7))
        .Ease(Ease::InOutSine)
        .Unscaled()
        .OnComplete([this, down] { Step(!down); });
  }
};

TEST_F(TweenTest, CountingAllocatorSeesAllocations) {
  Counting counting;
  void* p = ::operator new(16);
  ::operator delete(p);
  EXPECT_EQ(g_allocations, 1u);
}

TEST_F(TweenTest, SteadyStateUpdateAllocatesNothing) {
  float sink = 0;
  for (int i = 0; i < 100; ++i) {
    engine::GameObject& o = UiObject();
    auto& image = o.AddComponent<engine::Image>();
    auto& group = o.AddComponent<engine::CanvasGroup>();
    MoveLocalTo(o, {1, 2, 3}, 0.5f).Ease(Ease::OutBounce).PingPong();
    MoveAnchoredTo(Rect(o), {10, 20}, 0.7f).Ease(Ease::InOutElastic).PingPong().Delay(0.2f);
    ScaleTo(o, 1.1f, 0.3f).Ease(Ease::InOutBack).PingPong().Unscaled();
    ColorTo(image, engine::colors::black, 0.4f).PingPong().OnUpdate([&sink](float e) { sink += e; });
    AlphaTo(group, 0.0f, 0.6f).Ease(Ease::Spring).PingPong();
    Value(o, 0, 1, 0.8f, [&sink](float v) { sink += v; }).PingPong();
  }
  std::vector<Pulse> pulses;
  pulses.reserve(200);
  for (int i = 0; i < 200; ++i) {
    pulses.push_back(Pulse{&Object()});
    pulses.back().Step(true);
  }
  Frames(240);  // the pool and its lists reach their working size

  int stepsBefore = 0;
  for (const Pulse& p : pulses) stepsBefore += p.steps;
  {
    Counting counting;
    for (int i = 0; i < 600; ++i) tweener.Update(static_cast<float>(kFrame), static_cast<float>(kFrame));
  }
  EXPECT_EQ(g_allocations, 0u);
  int stepsAfter = 0;
  for (const Pulse& p : pulses) stepsAfter += p.steps;
  EXPECT_GT(stepsAfter - stepsBefore, 200 * 20);  // tweens ended and restarted throughout
  EXPECT_EQ(tweener.Count(), 100 * 6 + 200);
  EXPECT_GT(sink, 0.0f);
}

}  // namespace
}  // namespace tween
