/*
 * Shows the game in a window under one of two loops: in ordinary play RunWindow paces the frames
 * by the wall clock, and in a scenario the runner owns the loop and reaches the window through
 * hooks. In both, the window is opened first and later attached to the host's engine, and closing
 * it ends the run.
 */
#include "app/WindowFrontEnd.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/AppHost.h"
#include "app/scenario/Runner.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/render/Window.h"

namespace app {

bool WindowAvailable() { return render::Window::DisplayAvailable(); }

namespace {

int RunScenarioInWindow(const CommandLine& cl, render::Window& window) {
  scenario::RunnerOptions ro = RunnerOptionsFrom(cl);
  ro.headless = false;
  scenario::WindowHooks hooks;
  // The hooks hold the window by reference; that works because the runner lives only within this
  // call, while RunWindow owns the window.
  hooks.onStart = [&window](AppHost& host) { window.Attach(host.engine()); };
  hooks.afterFrame = [&window](AppHost& host) {
    if (!window.PumpEvents(host.engine())) host.Quit();  // the window was closed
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
  wo.width = cl.windowWidth;
  wo.height = cl.windowHeight;
  if (!window.Open(wo)) {
    std::fprintf(stderr, "towtruck: the window could not be opened\n");
    return 1;
  }
  if (!cl.scenario.empty()) return RunScenarioInWindow(cl, window);

  AppOptions o = AppOptionsFrom(cl, false);
  o.headless = false;
  // Declared before the host so that it is destroyed after it, since the host is given its device.
  engine::SdlAudioDevice audio;
  o.audioDevice = audio.open();
  AppHost host(o);
  if (!host.Start()) return 1;
  window.Attach(host.engine());

  using Clock = std::chrono::steady_clock;
  // Taken after Start, so the boot time is not part of the first step.
  auto last = Clock::now();
  while (!host.hasQuit() && window.PumpEvents(host.engine())) {
    auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    // A stall advances the game by 0.1 s at most: after a 2 s pause, one frame covers 0.1 s and
    // the rest is dropped.
    host.Frame(std::min(dt, 0.1));
    window.Present();
    audio.Feed(host.audio());
  }
  host.Quit();
  return 0;
}

}  // namespace app
