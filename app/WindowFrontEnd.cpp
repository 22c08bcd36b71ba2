#include "app/WindowFrontEnd.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/AppHost.h"
#include "app/scenario/Runner.h"
#include "engine/render/Window.h"

namespace app {

bool WindowAvailable() { return render::Window::DisplayAvailable(); }

namespace {

int RunScenarioInWindow(const CommandLine& cl, render::Window& window) {
  scenario::RunnerOptions ro;
  ro.dataDir = cl.dataDir;
  ro.fps = cl.fps;
  ro.seed = cl.seed;
  ro.trace = cl.trace;
  ro.headless = false;
  scenario::WindowHooks hooks;
  hooks.onStart = [&window](AppHost& host) { window.Attach(host.engine()); };
  hooks.afterFrame = [&window](AppHost& host) {
    window.PumpEvents(host.engine());
    window.Present();
  };
  hooks.capture = [&window](AppHost&, const std::filesystem::path& path) {
    return window.SaveLastFrame(path.string());
  };
  scenario::Runner runner(cl.scenario, ro, hooks);
  return runner.Run();
}

}  // namespace

int RunWindow(const CommandLine& cl) {
  render::Window window;
  render::WindowOptions wo;
  if (!window.Open(wo)) {
    std::fprintf(stderr, "towtruck: the window could not be opened\n");
    return 1;
  }
  if (!cl.scenario.empty()) return RunScenarioInWindow(cl, window);

  AppOptions o;
  o.scripted = false;
  o.headless = false;
  o.dataDir = cl.dataDir;
  o.fps = cl.fps;
  o.seed = cl.seed;
  o.trace = cl.trace;
  o.platform = cl.platform;
  AppHost host(o);
  for (auto& [k, v] : cl.settings) host.settings().Override(k, v);
  if (!host.Start()) return 1;
  window.Attach(host.engine());

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!host.hasQuit() && window.PumpEvents(host.engine())) {
    auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    host.Frame(std::min(dt, 0.1));
    window.Present();
  }
  host.Quit();
  return 0;
}

}  // namespace app
