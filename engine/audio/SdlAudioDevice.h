#pragma once
// The mixer's output on the default SDL audio device (window build only), queued from the
// main thread a little ahead of playback each frame. Headless builds have no device: the
// engine then advances the mixer itself (InstallAudio).

#include <vector>

#include <SDL.h>

namespace engine {

class AudioMixer;

class SdlAudioDevice {
 public:
  /// Opens the default output device at the mixer's rate; open() says whether it worked.
  SdlAudioDevice();
  ~SdlAudioDevice();
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  bool open() const { return device_ != 0; }

  /// Tops the device's queue up to about 70 ms of sound mixed by `mixer`. Main thread only.
  void Feed(AudioMixer& mixer);

 private:
  SDL_AudioDeviceID device_ = 0;
  std::vector<float> buffer_;
};

}  // namespace engine
