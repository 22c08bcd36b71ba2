#include "app/WindowFrontEnd.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/AppHost.h"
#include "app/scenario/Runner.h"
#include "engine/render/Window.h"

#include <SDL.h>
#include <vector>

namespace app {

bool WindowAvailable() { return render::Window::DisplayAvailable(); }

namespace {

/// The mixer's output on the default SDL audio device, queued from the main thread a little
/// ahead of playback each frame.
class AudioOutput {
 public:
  AudioOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = engine::AudioMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
  }
  ~AudioOutput() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
  }
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool open() const { return device_ != 0; }

  /// Tops the device's queue up to about 70 ms of sound.
  void Feed(engine::AudioMixer& mixer) {
    if (device_ == 0) return;
    constexpr std::size_t kTargetFrames = engine::AudioMixer::kSampleRate * 7 / 100;
    std::size_t queued = SDL_GetQueuedAudioSize(device_) / (2 * sizeof(float));
    if (queued >= kTargetFrames) return;
    buffer_.resize((kTargetFrames - queued) * 2);
    mixer.Mix(buffer_);
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
  }

 private:
  SDL_AudioDeviceID device_ = 0;
  std::vector<float> buffer_;
};

int RunScenarioInWindow(const CommandLine& cl, render::Window& window) {
  scenario::RunnerOptions ro = RunnerOptionsFrom(cl);
  ro.headless = false;
  scenario::WindowHooks hooks;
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
  if (!window.Open(wo)) {
    std::fprintf(stderr, "towtruck: the window could not be opened\n");
    return 1;
  }
  if (!cl.scenario.empty()) return RunScenarioInWindow(cl, window);

  AppOptions o = AppOptionsFrom(cl, false);
  o.headless = false;
  AudioOutput audio;
  o.audioDevice = audio.open();
  AppHost host(o);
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
    audio.Feed(host.audio());
  }
  host.Quit();
  return 0;
}

}  // namespace app
