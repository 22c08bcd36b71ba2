/*
 * Binds SDL's audio calls at run time, opens a stereo float output and keeps its queue filled from
 * the mixer. Feed measures what is still queued and mixes only the shortfall, so the device's
 * consumption sets the pace at which voices advance.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <cstddef>

#include "engine/audio/AudioMixer.h"
#include "engine/core/SharedLibrary.h"

namespace engine {

namespace {

/// SDL's audio functions, loaded with SDL by the first device opened (SDL is not linked, so
/// that a run without a window does not load it).
struct SdlAudio {
  decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&::SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&::SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
  decltype(&::SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
  decltype(&::SDL_GetQueuedAudioSize) GetQueuedAudioSize = nullptr;
  decltype(&::SDL_QueueAudio) QueueAudio = nullptr;
  bool ok = false;
};

const SdlAudio& Sdl() {
  static const SdlAudio loaded = [] {
    SdlAudio a;
    // Static, so the library object outlives this lambda along with the function pointers taken
    // from it.
    static const SharedLibrary lib({"libSDL2-2.0.so.0"});
    a.ok = lib.Bind(a.InitSubSystem, "SDL_InitSubSystem") && lib.Bind(a.OpenAudioDevice, "SDL_OpenAudioDevice") &&
           lib.Bind(a.PauseAudioDevice, "SDL_PauseAudioDevice") &&
           lib.Bind(a.CloseAudioDevice, "SDL_CloseAudioDevice") &&
           lib.Bind(a.GetQueuedAudioSize, "SDL_GetQueuedAudioSize") && lib.Bind(a.QueueAudio, "SDL_QueueAudio");
    return a;
  }();
  return loaded;
}

}  // namespace

SdlAudioDevice::SdlAudioDevice() {
  // On failure device_ stays 0, which turns Feed and the destructor into no-ops.
  if (!Sdl().ok || Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = AudioMixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  SDL_AudioSpec got{};
  // No callback is set, which selects SDL's queue mode; the final 0 makes SDL convert if the
  // hardware's format differs.
  device_ = Sdl().OpenAudioDevice(nullptr, 0, &want, &got, 0);
  // SDL opens devices paused.
  if (device_ != 0) Sdl().PauseAudioDevice(device_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_ != 0) Sdl().CloseAudioDevice(device_);
}

void SdlAudioDevice::Feed(AudioMixer& mixer) {
  if (device_ == 0) return;
  constexpr std::size_t kTargetFrames = AudioMixer::kSampleRate * 7 / 100;
  std::size_t queued = Sdl().GetQueuedAudioSize(device_) / (2 * sizeof(float));
  // Returning here also keeps the unsigned subtraction below from wrapping.
  if (queued >= kTargetFrames) return;
  buffer_.resize((kTargetFrames - queued) * 2);
  mixer.Mix(buffer_);
  // SDL copies the samples, so buffer_ can be reused next time.
  Sdl().QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

}  // namespace engine
