// Cost of the per-frame tween update, per running tween, against a hand-written loop that
// evaluates the same curves and writes the same scales (the least any tween update can do).
// Run the three side by side and read the ratios:
//   BM_TweenUpdate        ping-pong tweens across every property kind and a spread of curves
//   BM_TweenUpdatePulses  scale pulses that end every few frames and restart from on-complete
//   BM_TweenUpdateScales  scale ping-pongs only, the same work as the baseline
//   BM_HandWrittenScales  the baseline: a curve and a write per object, no tween bookkeeping
// Counters: ns_per_tween (time of one update / tweens), allocs_per_frame (global allocations
// during the timed updates; 0 in steady state). Each runs at 1k, 10k and 100k tweens, so that
// ns_per_tween shows how the update grows with the number running (flat: linear).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/core/RectTransform.h"
#include "packages/tween/Tween.h"
#include "tests/support/allocation_counter.h"


namespace {

constexpr float kFrame = 1.0f / 60.0f;

const tween::Ease kCurves[] = {tween::Ease::Linear,    tween::Ease::InOutSine,   tween::Ease::OutQuad,
                               tween::Ease::InOutExpo, tween::Ease::InOutBounce, tween::Ease::OutElastic,
                               tween::Ease::InOutBack, tween::Ease::NotUsed};

tween::Ease Curve(int i) { return kCurves[static_cast<std::size_t>(i) % std::size(kCurves)]; }

void Report(benchmark::State& state, int tweens, std::size_t allocations) {
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(tweens),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

// Runs `state`'s iterations of the tween update with counting switched on.
template <class Body>
std::size_t TimedFrames(benchmark::State& state, Body body) {
  testsupport::AllocationCount count;
  for (auto _ : state) body();
  return count.count();
}

void BM_TweenUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Engine engine;
  tween::Tweener& tweener = tween::Install(engine);
  engine::Scene& scene = engine.scenes().persistentScene();
  float sink = 0;
  for (int i = 0; i < n; ++i) {
    engine::GameObject& o = scene.CreateUIObject("element");
    auto& rect = static_cast<engine::RectTransform&>(o.transform());
    const float seconds = 0.2f + 0.001f * static_cast<float>(i % 500);
    switch (i % 8) {
      case 0: tween::ScaleTo(o, 1.1f, seconds).Ease(Curve(i)).PingPong().Unscaled(); break;
      case 1: tween::MoveLocalTo(o, {1, 2, 3}, seconds).Ease(Curve(i)).PingPong(); break;
      case 2: tween::MoveBy(o, {2, 0, 0}, seconds).Ease(Curve(i)).PingPong(); break;
      case 3: tween::MoveAnchoredTo(rect, {40, 20}, seconds).Ease(Curve(i)).PingPong(); break;
      case 4: tween::ColorTo(o.AddComponent<engine::Image>(), engine::colors::black, seconds).Ease(Curve(i)).PingPong(); break;
      case 5: tween::AlphaTo(o.AddComponent<engine::Text>(), 0.0f, seconds).Ease(Curve(i)).PingPong(); break;
      case 6: tween::AlphaTo(o.AddComponent<engine::CanvasGroup>(), 0.0f, seconds).Ease(Curve(i)).PingPong(); break;
      default: tween::Value(o, 0, 1, seconds, [&sink](float v) { sink += v; }).Ease(Curve(i)).PingPong(); break;
    }
  }
  for (int i = 0; i < 120; ++i) tweener.Update(kFrame, kFrame);
  const std::size_t allocations = TimedFrames(state, [&] { tweener.Update(kFrame, kFrame); });
  benchmark::DoNotOptimize(sink);
  Report(state, n, allocations);
}
BENCHMARK(BM_TweenUpdate)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond);

// The same work as BM_HandWrittenScales, through the tweener.
void BM_TweenUpdateScales(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Engine engine;
  tween::Tweener& tweener = tween::Install(engine);
  engine::Scene& scene = engine.scenes().persistentScene();
  for (int i = 0; i < n; ++i) {
    engine::GameObject& o = scene.CreateUIObject("element");
    tween::ScaleTo(o, 1.1f, 0.2f + 0.001f * static_cast<float>(i % 500)).Ease(Curve(i)).PingPong();
  }
  for (int i = 0; i < 120; ++i) tweener.Update(kFrame, kFrame);
  const std::size_t allocations = TimedFrames(state, [&] { tweener.Update(kFrame, kFrame); });
  Report(state, n, allocations);
}
BENCHMARK(BM_TweenUpdateScales)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond);

struct Pulse {
  engine::GameObject* object;
  void Step(bool down) {
    const float factor = down ? 0.98f : 1.0f / 0.98f;
    tween::ScaleTo(*object, object->transform().localScale() * factor, 0.2f)
        .Ease(tween::Ease::InOutSine)
        .Unscaled()
        .OnComplete([this, down] { Step(!down); });
  }
};

void BM_TweenUpdatePulses(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Engine engine;
  tween::Tweener& tweener = tween::Install(engine);
  engine::Scene& scene = engine.scenes().persistentScene();
  std::vector<Pulse> pulses(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    pulses[static_cast<std::size_t>(i)].object = &scene.CreateUIObject("pulse");
    // Spread the ends over the frames, as pulses started at different times are.
    pulses[static_cast<std::size_t>(i)].object->transform().set_localScale(glm::vec3(1.0f));
    if (i % 12 == 0) tweener.Update(kFrame, kFrame);
    pulses[static_cast<std::size_t>(i)].Step(true);
  }
  for (int i = 0; i < 120; ++i) tweener.Update(kFrame, kFrame);
  const std::size_t allocations = TimedFrames(state, [&] { tweener.Update(kFrame, kFrame); });
  Report(state, n, allocations);
}
BENCHMARK(BM_TweenUpdatePulses)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond);

void BM_HandWrittenScales(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Engine engine;
  engine::Scene& scene = engine.scenes().persistentScene();
  struct Item {
    engine::Ref<engine::Transform> target;
    tween::Ease ease;
    float t;
    float duration;
  };
  std::vector<Item> items;
  items.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    engine::GameObject& o = scene.CreateUIObject("element");
    items.push_back({engine::Ref<engine::Transform>(o.transform()), Curve(i), 0.0f,
                     0.2f + 0.001f * static_cast<float>(i % 500)});
  }
  const std::size_t allocations = TimedFrames(state, [&] {
    for (Item& it : items) {
      engine::Transform* t = it.target.Get();
      if (!t) continue;
      it.t += kFrame;
      if (it.t >= 2 * it.duration) it.t -= 2 * it.duration;
      const float u = it.t <= it.duration ? it.t / it.duration : 2.0f - it.t / it.duration;
      t->set_localScale(glm::vec3(1.0f + 0.1f * tween::Evaluate(it.ease, u)));
    }
  });
  Report(state, n, allocations);
}
BENCHMARK(BM_HandWrittenScales)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
