#include "engine/audio/AudioSource.h"

#include "engine/core/Engine.h"

namespace engine {

TT_REGISTER(AudioSource, Behaviour, t) {
  t.field("clip", &AudioSource::clip)
      .field("mixerGroup", &AudioSource::mixerGroup)
      .field("volume", &AudioSource::volume)
      .field("loop", &AudioSource::loop)
      .field("mute", &AudioSource::mute)
      .op("Play", &AudioSource::Play)
      .op("Stop", &AudioSource::Stop)
      .op("isPlaying", &AudioSource::isPlaying)
      .op("playCount", &AudioSource::playCount);
}

void AudioSource::Play() {
  playing_ = true;
  paused_ = false;
  time_ = 0;
  ++playCount_;
}

void AudioSource::Stop() {
  playing_ = false;
  time_ = 0;
}

void AudioSource::PlayOneShot(const std::string& clipName) {
  lastOneShot_ = clipName;
  ++playCount_;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { playing_ = false; }

void AudioSource::Update() {
  if (isPlaying()) time_ += Engine::current().time().unscaledDeltaTime();
}

}  // namespace engine
