// The per-frame cost of a running mission (the game's behaviours with the physics world the app
// installs), beside idle menu frames measured the same way: the main menu, the garage, the
// level selection and the result screen, each once its entrance has settled. Counters:
// allocs_per_frame, the global allocations during the timed frames over their number (0 in
// steady state).
#include <array>
#include <string>

#include <benchmark/benchmark.h>

#include "app/AppHost.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Selectable.h"
#include "game/mission/OrderManager.h"
#include "game/mission/gamePlayScript.h"
#include "tests/support/allocation_counter.h"

namespace {

app::AppOptions Options() {
  app::AppOptions o;
  o.scripted = true;
  return o;
}

/// Runs the timed frames with the allocations counted.
void TimedFrames(benchmark::State& state, app::AppHost& host) {
  std::size_t allocations = 0;
  {
    testsupport::AllocationCount count;
    for (auto _ : state) host.Frame();
    allocations = count.count();
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_MissionFrame(benchmark::State& state) {
  app::AppHost host(Options());
  host.prefs().SetInt("CurrentLevel", static_cast<int>(state.range(0)));
  host.prefs().SetInt("tutorial", 1);
  host.Start(std::string("GamePlay"));
  host.Frame();
  if (auto* order = host.engine().scenes().FindObjectOfType<game::OrderManager>()) order->SkipCall();
  if (game::gamePlayScript::instance) game::gamePlayScript::instance->OKObjectiveDialouge();
  for (int i = 0; i < 10; ++i) host.Frame();
  TimedFrames(state, host);
  state.counters["behaviours"] = static_cast<double>(host.engine().behaviours().size());
}
BENCHMARK(BM_MissionFrame)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

/// Frames of a menu before the timed ones: its entrance, the day's reward and the scheduled
/// notifications are over.
constexpr int kSettle = 720;

void BM_ResultScreenFrame(benchmark::State& state) {
  app::AppHost host(Options());
  host.prefs().SetString("LevelCompletion", "LevelCompleted");
  host.Start(std::string("Complete_Failed"));
  for (int i = 0; i < kSettle; ++i) host.Frame();
  TimedFrames(state, host);
}
BENCHMARK(BM_ResultScreenFrame)->Unit(benchmark::kMicrosecond);

constexpr std::array<const char*, 3> kMenus = {"Main", "VehicleSelection", "LevelSelection"};

void BM_MenuFrame(benchmark::State& state) {
  app::AppHost host(Options());
  host.Start(std::string(kMenus[static_cast<std::size_t>(state.range(0))]));
  for (int i = 0; i < kSettle; ++i) host.Frame();
  TimedFrames(state, host);
}
BENCHMARK(BM_MenuFrame)->ArgName("main0_garage1_levels2")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
