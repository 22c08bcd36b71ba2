/*
 * Keeps a small playback model (playing, paused, seconds into the clip) and passes starts, stops
 * and seeks on to the engine's mixer when there is one. Update advances the model by real frame
 * time and ends or wraps it at the clip's length, which is known only through the mixer's clip
 * library. The sample position reported outside comes from the mixer's voice first and from the
 * model as fallback.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"

namespace engine {

TT_REGISTER(AudioSource, Behaviour, t) {
  t.field("clip", &AudioSource::clip)
      .field("mixerGroup", &AudioSource::mixerGroup)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("mute", &AudioSource::mute)
      .op("Play", &AudioSource::Play)
      .op("Stop", &AudioSource::Stop)
      .op("isPlaying", &AudioSource::isPlaying)
      .op("playCount", &AudioSource::playCount)
      .op("lastOneShot", &AudioSource::lastOneShot);
}

void AudioSource::Play() {
  playing_ = true;
  paused_ = false;
  time_ = 0;
  ++playCount_;
  if (AudioMixer* mixer = AudioMixer::Of(engine())) mixer->Play(*this, clip, false);
}

void AudioSource::Stop() {
  playing_ = false;
  time_ = 0;
  if (AudioMixer* mixer = AudioMixer::Of(engine())) mixer->Stop(*this, false);
}

float AudioSource::playbackRate() const {
  // The finite test must come first, as clamping lets NaN through. An infinite pitch also gives 1,
  // not kMaxPitch.
  return std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
  lastOneShot_ = clipName;
  ++playCount_;
  if (AudioMixer* mixer = AudioMixer::Of(engine())) mixer->Play(*this, clipName, true, volumeScale);
}

long long AudioSource::timeSamples() const {
  if (!isPlaying()) return 0;
  if (AudioMixer* mixer = AudioMixer::Of(engine())) {
    // A negative position means the mixer holds no main voice, so the model's clock answers
    // instead.
    if (long long at = mixer->Position(*this); at >= 0) return at;
  }
  return std::llround(time_ * AudioClipLibrary::kSampleRate);
}

void AudioSource::set_timeSamples(long long position) {
  if (!playing_) return;
  AudioMixer* mixer = AudioMixer::Of(engine());
  if (mixer) mixer->Seek(*this, position);
  const double length = mixer ? mixer->clips().Length(clip) : 0.0;
  time_ = static_cast<double>(position) / AudioClipLibrary::kSampleRate;
  if (length > 0) time_ = std::fmod(time_, length);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  playing_ = false;
  // One-shots end here too, unlike in Stop().
  if (AudioMixer* mixer = AudioMixer::Of(engine())) mixer->Stop(*this, true);
}

void AudioSource::OnDestroy() {
  if (AudioMixer* mixer = AudioMixer::Of(engine())) mixer->Stop(*this, true);
}

void AudioSource::Update() {
  if (!isPlaying()) return;
  // A 0.02 s frame at rate 2 moves the clock 0.04 s.
  time_ += engine().time().unscaledDeltaTime() * playbackRate();
  AudioMixer* mixer = AudioMixer::Of(engine());
  const double length = mixer ? mixer->clips().Length(clip) : 0.0;
  if (length <= 0) return;  // without a mixer or a known clip, only the model runs
  if (time_ < length) return;
  if (loop) {
    // The remainder keeps the overshoot: 2.03 s into a 2 s clip becomes 0.03 s, so loops don't
    // drift.
    time_ = std::fmod(time_, length);
  } else {
    playing_ = false;
    time_ = 0;
  }
}

}  // namespace engine
