// The per-frame cost of a running mission (the game's behaviours with the physics world the app
// installs), beside an idle result-screen frame measured the same way.
#include <benchmark/benchmark.h>

#include "app/AppHost.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Selectable.h"
#include "game/mission/OrderManager.h"
#include "game/mission/gamePlayScript.h"

namespace {

app::AppOptions Options() {
  app::AppOptions o;
  o.scripted = true;
  return o;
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
  for (auto _ : state) host.Frame();
  state.counters["behaviours"] = static_cast<double>(host.engine().behaviours().size());
}
BENCHMARK(BM_MissionFrame)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_ResultScreenFrame(benchmark::State& state) {
  app::AppHost host(Options());
  host.prefs().SetString("LevelCompletion", "LevelCompleted");
  host.Start(std::string("Complete_Failed"));
  for (int i = 0; i < 10; ++i) host.Frame();
  for (auto _ : state) host.Frame();
}
BENCHMARK(BM_ResultScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
