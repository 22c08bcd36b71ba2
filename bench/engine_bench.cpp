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

/// The same objects in the shape the game's scenes have: few roots, most objects two or three
/// levels down (10 roots, 9 groups under each, 10 leaves under each group for 1,000).
void BuildTree(engine::Scene& s, int count) {
  int made = 0;
  auto make = [&](engine::Transform* parent) -> engine::Transform* {
    engine::GameObject& o = s.CreateObject("Object" + std::to_string(made++), parent);
    o.AddComponent<Idle>();
    return &o.transform();
  };
  while (made < count) {
    engine::Transform* root = make(nullptr);
    for (int g = 0; g < 9 && made < count; ++g) {
      engine::Transform* group = make(root);
      for (int l = 0; l < 10 && made < count; ++l) make(group);
    }
  }
}

void BM_LoadSceneTree(benchmark::State& state) {
  engine::Engine e;
  const int count = static_cast<int>(state.range(0));
  e.scenes().Register("Bench", [count](engine::Scene& s) { BuildTree(s, count); });
  for (auto _ : state) e.scenes().LoadImmediately("Bench");
}
BENCHMARK(BM_LoadSceneTree)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
