// Frame times of the window build during a mission at 1280 x 720 (Mesa's software renderer
// under a virtual X server in CI): median, 99th percentile and the longest frame, per quality
// level. Skipped without a display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "app/AppHost.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/render/Window.h"
#include "game/mission/OrderManager.h"
#include "game/mission/gamePlayScript.h"

namespace {

// 300 frames per quality level; TT_BENCH_ITERATIONS sets fewer for a quick check that the
// benchmark still runs (the frames of the software renderer are slow).
int FramesPerRun() {
  const char* text = std::getenv("TT_BENCH_ITERATIONS");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 300;
}

void BM_WindowMissionFrame(benchmark::State& state) {
  if (!render::Window::DisplayAvailable()) {
    state.SkipWithError("no display");
    return;
  }
  render::Window window;
  if (!window.Open({})) {
    state.SkipWithError("the window could not be opened");
    return;
  }
  app::AppOptions o;
  o.scripted = true;
  o.headless = false;
  app::AppHost host(o);
  host.prefs().SetInt("CurrentLevel", 1);
  host.prefs().SetInt("tutorial", 1);
  host.prefs().SetInt("Quality", static_cast<int>(state.range(0)));
  host.Start(std::string("GamePlay"));
  window.Attach(host.engine());
  // The window follows the device's level, which the settings set from "Quality" in the
  // menu; the mission is started here without the menu, so the level is set as they would.
  const int quality = static_cast<int>(state.range(0));
  engine::Device* device = engine::Platform::Of(host.engine()).device;
  if (device) device->SetQualityLevel(quality);
  window.SetQuality(quality);
  auto frame = [&] {
    window.PumpEvents(host.engine());
    host.Frame();
    window.Present();
  };
  frame();
  if (auto* order = host.engine().scenes().FindObjectOfType<game::OrderManager>()) order->SkipCall();
  if (game::gamePlayScript::instance) game::gamePlayScript::instance->OKObjectiveDialouge();
  for (int i = 0; i < 20; ++i) frame();

  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    frame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  if (window.quality() != quality) {
    state.SkipWithError("the window did not draw at the level asked for");
    return;
  }
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))]; };
  state.counters["median_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_WindowMissionFrame)->Arg(0)->Arg(1)->Arg(2)->Iterations(FramesPerRun())->Unit(benchmark::kMillisecond);

}  // namespace
