// Cost of the per-frame tween update, per running tween, against a hand-written loop that
// evaluates the same curves and writes the same scales (the least any tween update can do).
// The loop holds for each object what a tween has to (its start and end, its clock and the
// length of a way) and computes the same values bit for bit: the benchmark checks that before
// it times anything. Both scale benchmarks make their objects the same way before anything
// else, so that the targets lie alike in memory. Run them side by side and read the ratios:
//   BM_TweenUpdate        ping-pong tweens across every property kind and a spread of curves
//   BM_TweenUpdatePulses  scale pulses that end every few frames and restart from on-complete
//   BM_TweenUpdateScales  scale ping-pongs only, the same work as the baseline
//   BM_HandWrittenScales  the baseline: a curve and a write per object, no tween bookkeeping
// Counters: ns_per_tween (time of one update / tweens), allocs_per_frame (global allocations
// during the timed updates; 0 in steady state). Each runs at 1k, 10k and 100k tweens, so that
// ns_per_tween shows how the update grows with the number running (flat: linear).

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "packages/tween/Tween.h"
#include "tests/support/allocation_counter.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

const tween::Ease kCurves[] = {tween::Ease::Linear,    tween::Ease::InOutSine,   tween::Ease::OutQuad,
                               tween::Ease::InOutExpo, tween::Ease::InOutBounce, tween::Ease::OutElastic,
                               tween::Ease::InOutBack, tween::Ease::NotUsed};

tween::Ease Curve(int i) { return kCurves[static_cast<std::size_t>(i) % std::size(kCurves)]; }

// The length of one way of the i-th scale ping-pong.
float Seconds(int i) { return 0.2f + 0.001f * static_cast<float>(i % 500); }

// The objects of the scale benchmarks, made before anything else.
std::vector<engine::GameObject*> Elements(engine::Scene& scene, int n) {
  std::vector<engine::GameObject*> objects;
  objects.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) objects.push_back(&scene.CreateUIObject("element"));
  return objects;
}

void StartScaleTweens(const std::vector<engine::GameObject*>& objects) {
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const int k = static_cast<int>(i);
    tween::ScaleTo(*objects[i], 1.1f, Seconds(k)).Ease(Curve(k)).PingPong();
  }
}

// What a scale ping-pong needs of its object, by hand.
struct HandScale {
  engine::Ref<engine::Transform> target;
  glm::vec3 from;
  glm::vec3 to;
  float t;
  float leg;     // seconds of one way
  float perLeg;  // 1 / leg
  tween::Ease ease;
};

std::vector<HandScale> StartHandScales(const std::vector<engine::GameObject*>& objects) {
  std::vector<HandScale> items;
  items.reserve(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    engine::Transform& t = objects[i]->transform();
    const float leg = Seconds(static_cast<int>(i));
    items.push_back({engine::Ref<engine::Transform>(t), t.localScale(), glm::vec3(1.1f), 0.0f, leg, 1.0f / leg,
                     Curve(static_cast<int>(i))});
  }
  return items;
}

// One frame of the scale ping-pongs, written out: the clock, the way there or back, the curve,
// the mix (exactly the end at the end) and the write.
void StepHandScales(std::vector<HandScale>& items, float seconds) {
  for (HandScale& it : items) {
    engine::Transform* t = it.target.Get();
    if (!t) continue;
    it.t += seconds;
    const float trip = 2.0f * it.leg;
    if (it.t + 1e-5f >= trip) it.t = std::max(0.0f, it.t - trip);  // frames are shorter than a trip
    const float u = (it.t <= it.leg ? it.t : trip - it.t) * it.perLeg;
    const float e = tween::Evaluate(it.ease, u);
    t->set_localScale(e == 1.0f ? it.to : it.from + (it.to - it.from) * e);
  }
}

// Whether the hand-written loop writes what the tweens write, frame by frame, bit for bit.
bool HandScalesMatchTweens() {
  constexpr int kObjects = 64;
  engine::Engine engine;
  tween::Tweener& tweener = tween::Install(engine);
  engine::Scene& scene = engine.scenes().persistentScene();
  const std::vector<engine::GameObject*> tweened = Elements(scene, kObjects);
  const std::vector<engine::GameObject*> byHand = Elements(scene, kObjects);
  StartScaleTweens(tweened);
  std::vector<HandScale> items = StartHandScales(byHand);
  for (int frame = 0; frame < 600; ++frame) {
    tweener.Update(kFrame, kFrame);
    StepHandScales(items, kFrame);
    for (std::size_t i = 0; i < tweened.size(); ++i) {
      if (tweened[i]->transform().localScale() != byHand[i]->transform().localScale()) return false;
    }
  }
  return true;
}

void Report(benchmark::State& state, int tweens, std::size_t allocations) {
  state.counters["ns_per_tween"] = benchmark::Counter(
      static_cast<double>(tweens), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
      case 0:
        tween::ScaleTo(o, 1.1f, seconds).Ease(Curve(i)).PingPong().Unscaled();
        break;
      case 1:
        tween::MoveLocalTo(o, {1, 2, 3}, seconds).Ease(Curve(i)).PingPong();
        break;
      case 2:
        tween::MoveBy(o, {2, 0, 0}, seconds).Ease(Curve(i)).PingPong();
        break;
      case 3:
        tween::MoveAnchoredTo(rect, {40, 20}, seconds).Ease(Curve(i)).PingPong();
        break;
      case 4:
        tween::ColorTo(o.AddComponent<engine::Image>(), engine::colors::black, seconds).Ease(Curve(i)).PingPong();
        break;
      case 5:
        tween::AlphaTo(o.AddComponent<engine::Text>(), 0.0f, seconds).Ease(Curve(i)).PingPong();
        break;
      case 6:
        tween::AlphaTo(o.AddComponent<engine::CanvasGroup>(), 0.0f, seconds).Ease(Curve(i)).PingPong();
        break;
      default:
        tween::Value(o, 0, 1, seconds, [&sink](float v) { sink += v; }).Ease(Curve(i)).PingPong();
        break;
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
  StartScaleTweens(Elements(scene, n));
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
  if (!HandScalesMatchTweens()) {
    state.SkipWithError("the hand-written loop does not write what the tweens write");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  engine::Engine engine;
  engine::Scene& scene = engine.scenes().persistentScene();
  std::vector<HandScale> items = StartHandScales(Elements(scene, n));
  for (int i = 0; i < 120; ++i) StepHandScales(items, kFrame);  // as far on as the tweens
  const std::size_t allocations = TimedFrames(state, [&] { StepHandScales(items, kFrame); });
  Report(state, n, allocations);
}
BENCHMARK(BM_HandWrittenScales)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
