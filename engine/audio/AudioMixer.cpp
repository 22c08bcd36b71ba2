/*
 * Plays clips for audio sources by keeping a list of voices and summing them into interleaved
 * output. Play appends a voice and Stop only marks it to fade; Run then moves the voices on and
 * drops the finished ones. Run has two modes that must keep positions in step: rendering reads
 * samples, while the silent mode uses Skip and needs only clip lengths, so no samples get made. A
 * null clip marks a voice as ended, and a negative fadeOut means it is not fading. InstallAudio
 * ties the mixer to an engine and, unless a device drives it, advances it at the end of each
 * frame.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

/// Leaves quiet sums alone and bends loud ones smoothly under 1.
float Limit(float x) {
  // The bend has slope 1 at the knee, so there is no audible corner. An input of 1.0 gives 0.8 +
  // 0.2 * tanh(1), about 0.952.
  constexpr float knee = 0.8f;
  const float a = std::abs(x);
  if (a <= knee) return x;
  const float bent = knee + (1.0f - knee) * std::tanh((a - knee) / (1.0f - knee));
  return x < 0 ? -bent : bent;
}
}  // namespace

AudioMixer::~AudioMixer() {
  // A mixer that dies before its engine leaves it; sources then keep only their model.
  if (engine_ && Engine::running() && &Engine::current() == engine_ && Of(*engine_) == this) {
    // Reached only once the stored pointer is known to be the running engine, and only if this
    // mixer is still the attached one, so a successor is not detached.
    engine_->Detach<AudioMixer>();
  }
}

AudioMixer* AudioMixer::Of(const Engine& engine) { return engine.Find<AudioMixer>(); }

void AudioMixer::AddGroup(std::string name, float volume) { groups_[std::move(name)] = std::clamp(volume, 0.0f, 1.0f); }

bool AudioMixer::HasGroup(std::string_view name) const { return groups_.find(name) != groups_.end(); }

// An unknown group counts as full volume, so a source naming no known group is still heard.
float AudioMixer::GetVolume(std::string_view group) const {
  auto it = groups_.find(group);
  return it == groups_.end() ? 1.0f : it->second;
}

bool AudioMixer::SetVolume(std::string_view group, float volume) {
  auto it = groups_.find(group);
  if (it == groups_.end()) {
    log().Warning("Audio mixer has no group '" + std::string(group) + "'");
    return false;
  }
  // std::clamp would let a NaN through, so non-finite volumes become silence.
  it->second = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  return true;
}

std::vector<std::string> AudioMixer::Groups() const {
  std::vector<std::string> out;
  for (const auto& [name, v] : groups_) out.push_back(name);
  return out;
}

bool AudioMixer::Play(AudioSource& source, std::string_view clipName, bool oneShot, float volumeScale) {
  auto clip = clipName.empty() ? nullptr : clips_.Find(clipName);
  if (!clip) {
    // The insert succeeds once per name, so a missing clip played every frame warns a single time.
    if (!clipName.empty() && warned_.insert(std::string(clipName)).second)
      log().Warning("Audio clip '" + std::string(clipName) + "' is not in the clip library; nothing plays");
    return false;
  }
  // Must come before the new voice is added, or that voice would be faded as well. One-shots skip
  // this and overlap what already plays.
  if (!oneShot) Stop(source, false);
  Voice v;
  v.source = &source;
  v.clip = std::move(clip);
  v.oneShot = oneShot;
  v.scale = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.0f, 1.0f) : 0.0f;
  const float scale = v.scale;
  voices_.push_back(std::move(v));

  Played p;
  p.clip = std::string(clipName);
  p.group = source.mixerGroup;
  // The source's own volume and the scale only; group, master and mute are left out of the
  // history.
  p.volume = source.volume * scale;
  p.pitch = source.playbackRate();
  p.oneShot = oneShot;
  p.at = mixedSeconds();
  history_.push_back(std::move(p));
  if (history_.size() > kHistory) history_.pop_front();
  ++playCount_;
  return true;
}

// The voice stays in the list until Run has played its fade. One already fading is skipped, so a
// repeated stop does not restart the fade.
void AudioMixer::Stop(const AudioSource& source, bool oneShots) {
  for (Voice& v : voices_) {
    if (v.source.Get() != &source || v.fadeOut >= 0) continue;
    if (!v.oneShot || oneShots) v.fadeOut = kFadeFrames;
  }
}

namespace {
bool IsMain(const Ref<AudioSource>& owner, const AudioSource& source, bool oneShot, int fadeOut) {
  return owner.Get() == &source && !oneShot && fadeOut < 0;
}
}  // namespace

// One-shots count here, unlike in Position and Seek; fading voices do not.
bool AudioMixer::IsSounding(const AudioSource& source) const {
  if (source.isPaused()) return false;
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return v.source.Get() == &source && v.clip && v.fadeOut < 0; });
}

float AudioMixer::EffectiveVolume(const AudioSource& source) const {
  const float own = source.mute ? 0.0f : std::clamp(std::isfinite(source.volume) ? source.volume : 0.0f, 0.0f, 1.0f);
  return own * GetVolume(source.mixerGroup) * std::clamp(masterVolume, 0.0f, 1.0f);
}

// Returns -1 without a main voice. The value can equal the clip's length when a run stopped
// exactly at the end, since wrapping waits for the next run.
long long AudioMixer::Position(const AudioSource& source) const {
  for (const Voice& v : voices_) {
    if (v.clip && IsMain(v.source, source, v.oneShot, v.fadeOut)) return static_cast<long long>(std::floor(v.position));
  }
  return -1;
}

bool AudioMixer::Seek(const AudioSource& source, long long frame) {
  for (Voice& v : voices_) {
    if (!v.clip || !IsMain(v.source, source, v.oneShot, v.fadeOut)) continue;
    const auto length = static_cast<long long>(v.clip->frames());
    if (length == 0) return false;
    // Wraps both ways: with 100 frames, 250 becomes 50, and -30 stays -30 until the next line
    // makes it 70.
    frame %= length;
    if (frame < 0) frame += length;
    v.position = static_cast<double>(frame);
    return true;
  }
  return false;
}

bool AudioMixer::FadeStep(Voice& v, float& g) {
  if (v.fadeOut < 0) return true;
  if (v.fadeOut == 0) {
    v.clip = nullptr;
    return false;
  }
  // The first fading frame keeps its full gain and the last has 1/kFadeFrames of it; the call
  // after that ends the voice.
  g *= static_cast<float>(v.fadeOut) / kFadeFrames;
  --v.fadeOut;
  return true;
}

void AudioMixer::Skip(Voice& v, std::size_t frames, bool loop, float rateFrom, float rateTarget) {
  const std::size_t length = v.clip->frames();
  if (rateFrom == 1.0f && rateTarget == 1.0f && v.position == std::floor(v.position)) {
    // One frame a frame: in runs up to the clip's end or the fade's, whichever comes first.
    auto at = static_cast<std::size_t>(v.position);
    std::size_t left = frames;
    while (left > 0) {
      if (at >= length) {
        if (!loop || length == 0) {
          v.clip = nullptr;
          break;
        }
        at = 0;
      }
      // With 100 frames, at 90 and 30 left, this runs 10, wraps to 0, then runs 20.
      std::size_t run = std::min(left, length - at);
      if (v.fadeOut >= 0) {
        if (v.fadeOut == 0) {
          v.clip = nullptr;
          break;
        }
        run = std::min(run, static_cast<std::size_t>(v.fadeOut));
        v.fadeOut -= static_cast<int>(run);
      }
      at += run;
      left -= run;
    }
    v.position = static_cast<double>(at);
    return;
  }
  // At another rate the position moves by the same sums as the mix's, frame by frame, in runs
  // that surely stay inside the clip (each frame moves it by at most the larger rate; one frame
  // to spare for rounding) and inside the fade.
  const auto len = static_cast<double>(length);
  const double stepRate = static_cast<double>(rateTarget - rateFrom) / static_cast<double>(frames);
  const double fastest = static_cast<double>(std::max(rateFrom, rateTarget));
  double position = v.position;
  for (std::size_t f = 0; f < frames;) {
    if (position >= len) {
      if (!loop || length == 0) {
        v.clip = nullptr;
        return;
      }
      position = std::fmod(position, len);
    }
    std::size_t run = frames - f;
    const double room = (len - position) / fastest;
    // With 100 frames, position 90 and a top rate of 2, room is 5 and the run 4, reaching at most
    // 98. With less room it goes frame by frame, so the end test above sees each step.
    run = room >= 2.0 ? std::min(run, static_cast<std::size_t>(room) - 1) : 1;
    if (v.fadeOut >= 0) {
      if (v.fadeOut == 0) {
        v.position = position;
        v.clip = nullptr;
        return;
      }
      run = std::min(run, static_cast<std::size_t>(v.fadeOut));
      v.fadeOut -= static_cast<int>(run);
    }
    for (const std::size_t end = f + run; f < end; ++f)
      position += static_cast<double>(rateFrom) + stepRate * static_cast<double>(f + 1);
  }
  v.position = position;
}

void AudioMixer::Mix(std::span<float> out) { Run(out, out.size() / kChannels, true); }

void AudioMixer::Run(std::span<float> out, std::size_t frames, bool render) {
  if (render) std::fill(out.begin(), out.end(), 0.0f);
  for (Voice& v : voices_) {
    AudioSource* src = v.source.Get();
    if (!src || !v.clip) {
      v.clip = nullptr;  // its source is gone: the voice ends
      continue;
    }
    // A paused voice keeps its position, gain and any unfinished fade.
    if (src->isPaused()) continue;
    const float target = EffectiveVolume(*src) * v.scale;
    // A negative gain or rate means no earlier block to ramp from, so the voice starts at the
    // target.
    const float from = v.gain < 0 ? target : v.gain;
    const float rateTarget = src->playbackRate();
    const float rateFrom = v.rate < 0 ? rateTarget : v.rate;
    const bool loop = !v.oneShot && src->loop;
    if (!render) {
      Skip(v, frames, loop, rateFrom, rateTarget);
      v.gain = target;
      v.rate = rateTarget;
      continue;
    }
    const auto& samples = v.clip->Samples();
    // Spreads a volume change over the block to avoid a click. Using f + 1 below makes the last
    // frame land on the target: 0.2 to 0.6 over 4 frames gives 0.3, 0.4, 0.5, 0.6.
    const float stepGain = (target - from) / static_cast<float>(frames);
    if (rateFrom == 1.0f && rateTarget == 1.0f && v.position == std::floor(v.position)) {
      // As made: one sample a frame, no interpolation (the music and most effects).
      auto at = static_cast<std::size_t>(v.position);
      for (std::size_t f = 0; f < frames; ++f) {
        if (at >= samples.size()) {
          if (!loop || samples.empty()) {
            v.clip = nullptr;
            break;
          }
          at = 0;
        }
        float g = from + stepGain * static_cast<float>(f + 1);
        if (!FadeStep(v, g)) break;
        const float sample = samples[at++] * g;
        out[f * kChannels] += sample;
        out[f * kChannels + 1] += sample;
      }
      v.position = static_cast<double>(at);
    } else {
      const auto length = static_cast<double>(samples.size());
      const double stepRate = static_cast<double>(rateTarget - rateFrom) / static_cast<double>(frames);
      for (std::size_t f = 0; f < frames; ++f) {
        if (v.position >= length) {
          if (!loop || samples.empty()) {
            v.clip = nullptr;
            break;
          }
          // Keeps the overshoot, so 100.5 in a 100-frame loop continues at 0.5 and the pitch stays
          // even.
          v.position = std::fmod(v.position, length);
        }
        float g = from + stepGain * static_cast<float>(f + 1);
        if (!FadeStep(v, g)) break;
        // Between two samples by the distance from the first; past the last one a loop reads
        // its first sample again.
        const auto at = static_cast<std::size_t>(v.position);
        const auto frac = static_cast<float>(v.position - static_cast<double>(at));
        const float next = at + 1 < samples.size() ? samples[at + 1] : (loop ? samples[0] : 0.0f);
        const float sample = (samples[at] + (next - samples[at]) * frac) * g;
        out[f * kChannels] += sample;
        out[f * kChannels + 1] += sample;
        v.position += static_cast<double>(rateFrom) + stepRate * static_cast<double>(f + 1);
      }
    }
    v.gain = target;
    v.rate = rateTarget;
  }
  // Ended voices are removed only now, because erasing inside the loop would invalidate its
  // iteration.
  std::erase_if(voices_, [](const Voice& v) { return v.clip == nullptr; });
  mixedFrames_ += static_cast<long long>(frames);
  if (!render) {
    lastPeak_ = 0.0f;
    return;
  }

  float peak = 0.0f;
  for (float& s : out) {
    // Limits the sum of the voices, so the peak and the recording hold what is actually output.
    s = Limit(s);
    peak = std::max(peak, std::abs(s));
  }
  lastPeak_ = peak;
  if (recording_) recorded_.insert(recorded_.end(), out.begin(), out.end());
}

void AudioMixer::Record(bool on) {
  recording_ = on;
  if (!on) {
    recorded_.clear();
    recorded_.shrink_to_fit();
  }
}

void AudioMixer::Advance(double seconds) {
  if (!(seconds > 0)) return;
  // Carries the fraction of a frame between calls: 0.6 left over plus 100.7 gives 101 frames now
  // and 0.3 for later.
  pendingFrames_ += seconds * kSampleRate;
  const auto frames = static_cast<std::size_t>(pendingFrames_);
  pendingFrames_ -= static_cast<double>(frames);
  if (frames == 0) return;
  if (!rendering()) {
    Run({}, frames, false);
    return;
  }
  scratch_.resize(frames * kChannels);
  Mix(scratch_);
}

void InstallAudio(Engine& engine, AudioMixer& mixer, bool deviceDriven) {
  if (AudioMixer::Of(engine)) engine.Detach<AudioMixer>();
  engine.AttachUnowned(mixer);
  mixer.engine_ = &engine;
  // With a device pulling the sound, the hook below would move the voices a second time.
  if (deviceDriven) return;
  AudioMixer* m = &mixer;
  Engine* e = &engine;
  engine.AddHook(FrameStage::EndOfFrame, [m, e] {
    // A mixer that was replaced or destroyed since is left alone.
    if (AudioMixer::Of(*e) == m) m->Advance(e->time().unscaledDeltaTime());
  });
}

}  // namespace engine
