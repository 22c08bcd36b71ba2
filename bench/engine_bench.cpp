// The engine's own cost: an idle frame with many behaviours, and loading a large scene.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

class Idle : public engine::Behaviour {
  TT_TYPE(Idle)
 public:
  int updates = 0;
  void Update() override { ++updates; }
};
TT_REGISTER(Idle, engine::Behaviour, t) {}

/// Overrides none of the frame callbacks: it should cost the frame nothing.
class Passive : public engine::Behaviour {
 public:
  int enables = 0;
  void OnEnable() override { ++enables; }
};

void BuildObjects(engine::Scene& s, int count) {
  for (int i = 0; i < count; ++i) {
    engine::GameObject& o = s.CreateObject("Object" + std::to_string(i));
    o.AddComponent<Idle>();
  }
}

void BM_FrameIdleBehaviours(benchmark::State& state) {
  engine::Engine e;
  const int count = static_cast<int>(state.range(0));
  e.scenes().Register("Bench", [count](engine::Scene& s) { BuildObjects(s, count); });
  e.scenes().LoadImmediately("Bench");
  e.Frame(1.0 / 60);
  for (auto _ : state) e.Frame(1.0 / 60);
  state.counters["behaviours"] = static_cast<double>(count);
  // The frame's time per behaviour (includes the empty frame's fixed cost; read it beside /0).
  state.counters["ns_per_behaviour"] =
      benchmark::Counter(static_cast<double>(count > 0 ? count : 1),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameIdleBehaviours)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_FrameBehavioursWithoutFrameCallbacks(benchmark::State& state) {
  engine::Engine e;
  const int count = static_cast<int>(state.range(0));
  e.scenes().Register("Bench", [count](engine::Scene& s) {
    for (int i = 0; i < count; ++i) s.CreateObject("Object" + std::to_string(i)).AddComponent<Passive>();
  });
  e.scenes().LoadImmediately("Bench");
  e.Frame(1.0 / 60);
  for (auto _ : state) e.Frame(1.0 / 60);
  state.counters["behaviours"] = static_cast<double>(count);
}
BENCHMARK(BM_FrameBehavioursWithoutFrameCallbacks)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_LoadScene(benchmark::State& state) {
  engine::Engine e;
  const int count = static_cast<int>(state.range(0));
  e.scenes().Register("Bench", [count](engine::Scene& s) { BuildObjects(s, count); });
  for (auto _ : state) e.scenes().LoadImmediately("Bench");
}
BENCHMARK(BM_LoadScene)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
