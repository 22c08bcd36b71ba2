#include "engine/audio/SdlAudioDevice.h"

#include <cstddef>

#include "engine/audio/AudioMixer.h"

namespace engine {

SdlAudioDevice::SdlAudioDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = AudioMixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  SDL_AudioSpec got{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void SdlAudioDevice::Feed(AudioMixer& mixer) {
  if (device_ == 0) return;
  constexpr std::size_t kTargetFrames = AudioMixer::kSampleRate * 7 / 100;
  std::size_t queued = SDL_GetQueuedAudioSize(device_) / (2 * sizeof(float));
  if (queued >= kTargetFrames) return;
  buffer_.resize((kTargetFrames - queued) * 2);
  mixer.Mix(buffer_);
  SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

}  // namespace engine
