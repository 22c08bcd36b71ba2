// Loading the game's own scenes headless, as the app host runs them: the scene is built,
// the one before it is torn down and the new one wakes (Awake, OnEnable). The frame that
// follows each load (the first Start and Update, what the torn-down scene left to destroy)
// runs outside the timing, so that every load meets the state a load in play meets.
#include <array>
#include <string_view>

#include <benchmark/benchmark.h>

#include "app/AppHost.h"
#include "game/shell/SceneNames.h"

namespace {

namespace names = game::scene_names;
constexpr std::array<std::string_view, 5> kScenes = {names::GamePlay, names::Main, names::VehicleSelection,
                                                     names::LevelSelection, names::Complete_Failed};

void BM_LoadGameScene(benchmark::State& state) {
  const std::string scene(kScenes[static_cast<std::size_t>(state.range(0))]);
  state.SetLabel(scene);
  app::AppOptions options;
  options.scripted = true;
  app::AppHost host(options);
  host.prefs().SetInt("CurrentLevel", 1);
  host.prefs().SetInt("tutorial", 1);
  host.prefs().SetString("LevelCompletion", "LevelCompleted");
  host.Start(scene);
  host.Frame();
  engine::SceneManager& scenes = host.engine().scenes();
  for (auto _ : state) {
    if (!scenes.LoadImmediately(scene)) {
      state.SkipWithError("the scene did not load");
      break;
    }
    state.PauseTiming();
    host.Frame();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(scenes.activeScene()->objectCount());
  state.counters["behaviours"] = static_cast<double>(host.engine().behaviours().size());
}
BENCHMARK(BM_LoadGameScene)->DenseRange(0, static_cast<int>(kScenes.size()) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
